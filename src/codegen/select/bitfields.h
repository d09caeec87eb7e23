// Bit fields: a value that is part of a word is cut out with shifts, a mask or one of model 71's
// byte loads, and put back by reading, changing and storing the whole word.
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

// The value becomes a register that holds the field, extended to a word.
void load_field(Context& ctx, Value& value, const Request& request);

// Gives what the field holds afterwards, which is `value` cut to its width.
Value store_bit_field(Context& ctx, Value place, Value value, const Request& request,
                      Result result);

} // namespace kavrin::codegen
