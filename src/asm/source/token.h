// The words of the assembly language.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavrin::assembler {

enum class TokenKind : std::uint8_t {
    end, // of the statement
    identifier,
    local_label, // $0 to $9
    dollar,
    builtin,
    number, // character constants too
    floating,
    string,

    less,
    greater,
    less_equal,
    greater_equal,
    equal,
    not_equal,
    plus,
    minus,
    ampersand,
    bar,
    caret,
    star,
    slash,
    percent,
    shift_left,
    shift_right,
    tilde,

    increment,
    decrement,
    at_sign,
    parallel,
    comma,
    open_paren,
    close_paren,
    open_bracket,
    close_bracket,
    invalid,
};

enum class Builtin : std::uint8_t {
    symlen,
    symcmp,
    firstch,
    lastch,
    isdefed,
    ismember,
    iscons,
    isname,
    isreg,
    ispreg,
    isrreg,
};

struct Token {
    TokenKind kind = TokenKind::end;
    Builtin builtin{};
    std::uint32_t number = 0; // also the digit of a local label
    std::string_view text;    // of a name, string or floating constant; valid until the next token
};

} // namespace kavrin::assembler
