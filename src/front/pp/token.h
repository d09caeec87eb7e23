// Tokens. A token does not hold its text but points into that of its line or macro, where the white
// space in front of it is to be found too.
#pragma once

#include "common/host/text.h"
#include "front/base/names.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::front {

// The grammar declares the same numbers. A character that is a token by itself is its own code.
// clang-format off
enum class Tok : std::uint8_t {
    END,       // of the line, or of the input
    MACPARAM,  // in a macro: the parameter whose number is the token's value
    HASH = 3, PASTE,
    NAME, TNAME, ICON, UCON, LCON, ULCON, FCON, DCON, LDCON, SCON, CCON, WCON,
    PPNUM,     // a malformed number

    LPAREN = '(', RPAREN = ')', LBRACKET = '[', RBRACKET = ']', LBRACE = '{', RBRACE = '}',
    SCOLON = ';', COMMA = ',', TILDE = '~', QUEST = '?', COLON = ':',

    PLUS = 128, PLUSEQ, INCR, MINUS, MINUSEQ, DECR, MULT, MULTEQ, DIV, DIVEQ, MOD, MODEQ,
    AND, ANDEQ, ANDAND, OR, OREQ, OROR, XOR, XOREQ, GT, GE, RS, RSEQ, LT, LE, LS, LSEQ,
    EQ, EQEQ, EXCLAIM, NE, DOT, STREF, ELLIPSIS,

    ASM = 164, AUTO, BREAK, CASE, CHAR, CONST, CONTINUE, DEFAULT, DO, DOUBLE, ELSE, ENUM, EXTERN,
    FAR, FLOAT, FOR, GOTO, IF, INLINE, INT, LONG, NEAR, REGISTER, RETURN, SHORT, SIGNED, SIZEOF,
    STATIC, STRUCT, SWITCH, TYPEDEF, UNION, UNSIGNED, VOID, VOLATILE, WHILE,
};
// clang-format on

// In the order of their codes, from Tok::ASM on.
constexpr std::string_view keywords[] = {
    "asm",      "auto",   "break",    "case",   "char",   "const",  "continue", "default",
    "do",       "double", "else",     "enum",   "extern", "far",    "float",    "for",
    "goto",     "if",     "inline",   "int",    "long",   "near",   "register", "return",
    "short",    "signed", "sizeof",   "static", "struct", "switch", "typedef",  "union",
    "unsigned", "void",   "volatile", "while",
};

constexpr bool is_word_character(char c) {
    return is_letter(c) || is_digit(c) || c == '_';
}

constexpr bool is_integer_constant(Tok code) {
    return code >= Tok::ICON && code <= Tok::ULCON;
}

// A string literal or a character constant.
constexpr bool is_quoted(Tok code) {
    return code >= Tok::SCON && code <= Tok::WCON;
}

struct Token {
    Tok code = Tok::END;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t lead = 0;  // how many characters of white space precede it
    std::uint32_t value = 0; // of an integer or character constant
    const Name* name = nullptr;
};

struct TokenList {
    std::string text;
    std::vector<Token> tokens;

    std::string_view spelling(const Token& token) const {
        return {text.data() + token.offset, token.length};
    }
    std::string_view space_before(const Token& token) const {
        return {text.data() + token.offset - token.lead, token.lead};
    }
};

// A token as the preprocessor delivers it. The text lasts until the next one is fetched.
struct Lexeme {
    Tok code = Tok::END;
    std::uint32_t value = 0;
    std::string_view text;
    const Name* name = nullptr;
};

} // namespace kavrin::front
