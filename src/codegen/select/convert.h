// Conversions between integer and floating values. FIX and FLOAT know only signed integers, and
// FIX rounds toward minus infinity where C wants to drop the fraction.
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

Value gen_sconv(Context& ctx, const Node& node, const Request& request);
Value convert(Context& ctx, Value value, TypeWord from, TypeWord to, const Request& request = {});

} // namespace kavrin::codegen
