// Floating constants travel through kvgen as decimal text; the assembler converts them.
#pragma once

#include <string>
#include <string_view>

namespace kavrin::codegen {

// One spelling for each value, so that equal constants share a word: 0.00125 -> 1.25e-3,
// 120 -> 1.2e2, 5. -> 5.0.
std::string float_canonical_text(std::string_view text);

// Whether an instruction's 16-bit immediate holds the constant as exactly as a word of memory.
bool fits_short_float(std::string_view canonical_text);

} // namespace kavrin::codegen
