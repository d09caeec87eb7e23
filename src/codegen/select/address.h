// The operators that name a word of memory or give its address. None of them reads the word: they
// bring its address into one of the processor's addressing modes, and the instruction that takes
// the value as its operand does the access.
//
//     p->m    *+AR0(3)        a[i]    *+AR0(IR0)        *p++    *AR0++
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

Value gen_variable(Context& ctx, const Node& node);
// UMULT and STREF.
Value gen_indirection(Context& ctx, const Node& node);
Value gen_stdot(Context& ctx, const Node& node);
// PREIND and POSTIND.
Value gen_modify_address(Context& ctx, const Node& node);
// The address of the object that the node names.
Value gen_address_of(Context& ctx, const Node& object, const Request& request);

Value word_at(Context& ctx, Value pointer, std::int32_t offset = 0);
Value address_of(Context& ctx, Value place);

} // namespace kavrin::codegen
