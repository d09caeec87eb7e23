// Turns values into operands: from "an instruction can encode it" up to "it is in this register".
// Each step does the least that it must, and takes a value from a register that is known to hold
// it.
#pragma once

#include "codegen/select/context.h"

#include <optional>

namespace kavrin::codegen {

// Brings the address of a word of memory into a form that an instruction can encode.
void make_addressable(Context& ctx, Value& place);

// Makes the value a source operand: a register, a constant or an addressable word.
void prepare_operand(Context& ctx, Value& value, const Request& request = {});
// Any register will do, since the value is only read.
void ensure_register(Context& ctx, Value& value, const Request& request = {});
// A register of the requested kind that may be overwritten.
void load_into_register(Context& ctx, Value& value, const Request& request = {});
// The exact register of the request, whatever is in it now.
void load_exactly(Context& ctx, Value& value, const Request& request);

// Turns the value into a REGVAL if a register holds it.
bool find_in_registers(Context& ctx, Value& value, const Request& request);
std::optional<std::int32_t> known_constant(const Context& ctx, const Location& value);

// Takes the constant part out of a register or a frame address, so that it can be added later.
std::int32_t take_displacement(Value& value);
// Adds base and index of a REGIND into a register of its own.
void fold_index_register(Context& ctx, Value& place);

// Ends a value that nothing uses: a volatile word is read all the same, a pointer advanced.
void discard_value(Context& ctx, Value value);

} // namespace kavrin::codegen
