// Calls of functions, and of the support routines that stand in for missing instructions.
//
// The caller pushes the arguments, the last one first, and takes them off again; with register
// arguments only those that get no register. The result comes back in R0, and a structure is
// copied to the address passed in AR0. Support routines take R0 and R1 and answer in R0.
#pragma once

#include "codegen/select/context.h"

#include <optional>

namespace kavrin::codegen {

// `destination` is the address for a structure result, or 0 if it is not wanted.
Value gen_call(Context& ctx, const Node& node, std::optional<Value> destination = std::nullopt);

// `op` is MULT, DIV or MOD.
Value gen_runtime_call(Context& ctx, Op op, TypeWord type, Value left, Value right);
Value gen_recip(Context& ctx, const Node& node);

} // namespace kavrin::codegen
