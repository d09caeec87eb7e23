// Cuts one line into tokens, on demand and with one token in hand.
//
// A substitution symbol is replaced where it stands, in a copy of the line, and scanning goes on
// inside its text. So the copy ends up as the line that the listing shows. No token reaches across
// the end of a replaced text, and a symbol is not replaced again within its own text.
#pragma once

#include "asm/diagnostics.h"
#include "asm/source/substitution.h"
#include "asm/source/token.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::assembler {

class Scanner {
public:
    Scanner(Diagnostics& diagnostics, const SubstitutionTable& substitutions)
        : diagnostics_(diagnostics), substitutions_(substitutions) {}

    // Stands before the first token. `expansion_number` is 0 outside macros.
    void start(std::string_view line, std::uint32_t expansion_number);

    const Token& token() const { return token_; }
    bool at(TokenKind kind) const { return token_.kind == kind; }
    bool at_end() const { return at(TokenKind::end); }
    bool token_is_in_column_one() const;

    void next();
    void next_unsubstituted();

    // Passes the current token if it is of that kind.
    bool accept(TokenKind kind) {
        const bool found = at(kind);
        if (found)
            next();
        return found;
    }
    bool expect(TokenKind kind, Message otherwise) { return accept(kind) || fail(otherwise); }

    void skip_to_comma();
    // Anything between an operand and the next comma is an error, and is passed over.
    void skip_operand();
    // Goes on to an operand that has to follow.
    bool expect_operand();

    // For operands that are not made of tokens: the text after the current token.
    std::string_view rest() const { return line_.substr(position_); }
    void skip(std::size_t characters) { position_ += characters; }
    void skip_blanks() {
        while (position_ < line_.size() && is_space(line_[position_]))
            ++position_;
    }
    void skip_rest() { position_ = line_.size(); }
    bool skip_char(char c);

    // A quoted string, or a word that may be a substitution symbol; the empty word when there is
    // neither. An empty quoted string is an error and gives none.
    std::optional<std::string> scan_file_name();

    // Reads the operation of a line that is not assembled; empty when it has none.
    std::string_view read_opcode_field();

    // The line with the substitutions made so far.
    std::string_view line() const { return line_; }

    void report(Message message) { diagnostics_.report(message); }
    bool fail(Message message) {
        report(message);
        return false;
    }

private:
    // A replaced name: where its text lies in the line.
    struct Replacement {
        const SubstitutionTable::Text* symbol;
        std::size_t start;
        std::size_t end;
    };

    std::string_view begin_token();
    std::string_view rest_of_replacement();
    void scan_name(std::string_view text);
    std::string_view made_unique(std::string_view name);
    void classify_dollar_name();
    void scan_number(std::string_view text);
    std::uint32_t digits_value(std::string_view digits, int radix, Message invalid);
    void scan_float_text(std::string_view text, std::size_t point);
    void scan_string(char quote);
    void scan_character_constant();
    void scan_punctuation(std::string_view text);

    bool substitute(std::string_view name);
    bool enter_substitution(const SubstitutionTable::Text* symbol);
    SymbolQualifier read_symbol_qualifier();
    void replace_token(const SubstitutionTable::Text* symbol, std::string_view text);

    Diagnostics& diagnostics_;
    const SubstitutionTable& substitutions_;

    std::string_view line_;
    std::size_t position_ = 0;
    std::uint32_t expansion_number_ = 0;

    Token token_;
    std::size_t token_start_ = 0;
    std::string token_text_; // when it is not a piece of the line

    std::string substituted_line_;
    std::vector<Replacement> open_replacements_;
    std::size_t substituted_characters_ = 0;
};

} // namespace kavrin::assembler
