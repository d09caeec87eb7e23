// Assignments to scalars: plain, compound, and the increments.
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

Value gen_assign(Context& ctx, const Node& node, const Request& request, Result result);
Value gen_compound_assign(Context& ctx, const Node& node, const Request& request, Result result);
// x++ and x--, whose value is the old one.
Value gen_incdec(Context& ctx, const Node& node, const Request& request, Result result);
// pointer += step, for a register variable and for a word of memory; they give the new pointer.
Value advance_variable(Context& ctx, const Node& pointer, std::int32_t step);
Value advance_pointer(Context& ctx, Value place, std::int32_t step);

// A list of assignments that all read before any of them writes. It moves a function's parameters
// from where they arrive to where they live.
void gen_pcomma(Context& ctx, const Node& node);

} // namespace kavrin::codegen
