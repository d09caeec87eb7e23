// The values of numbers, character constants and string literals.
#pragma once

#include "front/base/context.h"
#include "front/pp/token.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrin::front {

struct Number {
    Tok code = Tok::PPNUM;
    std::uint32_t value = 0; // of an integer, modulo 2^32
    bool overflowed = false;
};

// What a preprocessing number, which may be anything like "1.e+x", turns out to be.
Number classify_number(std::string_view text);

// These take a literal as it is spelt, with or without its "L" and its closing quote.

// The value of the last character, or 0.
std::uint32_t character_value(std::string_view literal, Context& context);

// Appends the low byte of each character.
void append_string_bytes(std::string& out, std::string_view literal, Context& context);

} // namespace kavrin::front
