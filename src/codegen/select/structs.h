// Whole structures: assigned, passed and returned. The value of a structure is the place in memory
// where it begins.
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

inline bool is_struct_call(const Node& node) {
    return node.op == Op::STCALL || node.op == Op::USTCALL;
}

// STASG and ARASG.
Value gen_stasg(Context& ctx, const Node& node, Result result);
// Pushes the structure and gives the number of its words.
std::int32_t gen_starg(Context& ctx, const Node& node);
// A call whose result goes to a temporary.
Value gen_struct_call(Context& ctx, const Node& node);

void gen_struct_return(Context& ctx, const Node& value);
// What the epilogue does for it: copies from *AR1 to *AR0.
void copy_struct_result(Context& ctx, std::int32_t words);

} // namespace kavrin::codegen
