/*
 * Splits a line into tokens by their first character and writes the texts of substitution symbols
 * over their names. start() sets the line; next() then reads a token and, while that is an
 * identifier found in the table, lets substitute() replace it and reads again from the same place.
 * Each read begins with begin_token(), which sets the token_start_ that replace_token() measures
 * from and closes the replacements already passed. Open replacements are kept as offsets, since
 * the line changes its length under them. Strings and `name?` are built in token_text_, other
 * token texts are pieces of the line, so both last only until the next read.
 */
#include "asm/source/scanner.h"

#include "common/host/format.h"

#include <algorithm>
#include <array>

namespace kavrin::assembler {
namespace {

constexpr char comment_start = ';';
// Counts the texts that are open inside one another, not the replacements made in a line: a text
// is closed once the scan has passed it, so a row of independent symbols stays at depth one.
constexpr std::size_t max_substitution_depth = 10;

// Texts that each name the next one many times would grow a line beyond any memory.
constexpr std::size_t max_substituted_characters = 64 * 1024;

constexpr std::pair<std::string_view, Builtin> builtin_names[] = {
    {"$SYMLEN", Builtin::symlen}, {"$SYMCMP", Builtin::symcmp},   {"$FIRSTCH", Builtin::firstch},
    {"$LASTCH", Builtin::lastch}, {"$ISDEFED", Builtin::isdefed}, {"$ISMEMBER", Builtin::ismember},
    {"$ISCONS", Builtin::iscons}, {"$ISNAME", Builtin::isname},   {"$ISREG", Builtin::isreg},
    {"$ISPREG", Builtin::ispreg}, {"$ISRREG", Builtin::isrreg},
};

// The first match counts, so a spelling precedes those that begin it.
constexpr std::pair<std::string_view, TokenKind> punctuation[] = {
    {",", TokenKind::comma},       {"*", TokenKind::star},         {"(", TokenKind::open_paren},
    {")", TokenKind::close_paren}, {"++", TokenKind::increment},   {"+", TokenKind::plus},
    {"--", TokenKind::decrement},  {"-", TokenKind::minus},        {"@", TokenKind::at_sign},
    {"||", TokenKind::parallel},   {"|", TokenKind::bar},          {"&", TokenKind::ampersand},
    {"^", TokenKind::caret},       {"~", TokenKind::tilde},        {"/", TokenKind::slash},
    {"%", TokenKind::percent},     {"[", TokenKind::open_bracket}, {"]", TokenKind::close_bracket},
    {"==", TokenKind::equal},      {"=", TokenKind::equal},        {"!=", TokenKind::not_equal},
    {"<>", TokenKind::not_equal},  {"<<", TokenKind::shift_left},  {"<=", TokenKind::less_equal},
    {"<", TokenKind::less},        {">>", TokenKind::shift_right}, {">=", TokenKind::greater_equal},
    {">", TokenKind::greater},
};

// Spellings that begin alike stand together, so the search starts at the first of them.
constexpr std::array<std::uint8_t, 256> first_spelling = [] {
    // The table is filled from the last spelling to the first, so the lowest index stays: '+' gets
    // 5 from "+" and then 4 from "++". An entry that is already set has to be i + 1, or its group
    // is split, and the throw then stops the compilation because this is a constant expression. A
    // character that begins no spelling keeps the size of the list, which ends a search before its
    // first step.
    std::array<std::uint8_t, 256> first{};
    first.fill(std::size(punctuation));
    for (std::size_t i = std::size(punctuation); i-- > 0;) {
        const auto c = static_cast<std::uint8_t>(punctuation[i].first.front());
        if (first[c] != std::size(punctuation) && first[c] != i + 1)
            throw "spellings that begin alike must stand together";
        first[c] = static_cast<std::uint8_t>(i);
    }
    return first;
}();

// The period is allowed in front only, because is_name_char() does not include it: ".word" is one
// name, while in "a.b" the name ends after "a".
constexpr bool begins_name(char c) {
    return is_name_start(c) || c == '.';
}

constexpr bool is_word_char(char c) {
    return !is_space(c) && c != comment_start;
}

// A blank beyond the end.
constexpr char char_at(std::string_view text, std::size_t index) {
    return index < text.size() ? text[index] : ' ';
}

// Returns the index unchanged when no digit stands there. The index may equal the size of the text
// but not exceed it, or substr() throws.
std::size_t skip_digits(std::string_view text, std::size_t index) {
    return index + leading_run(text.substr(index), is_digit).size();
}

} // namespace

// The line is kept as a view, so its characters must outlive the scan. Clearing the token makes
// at_end() true until the first next(). The zero count tells replace_token() that this line has no
// copy yet.
void Scanner::start(std::string_view line, std::uint32_t expansion_number) {
    line_ = line;
    position_ = 0;
    expansion_number_ = expansion_number;
    token_ = {};
    open_replacements_.clear();
    substituted_characters_ = 0;
}

// Tokens from a replaced text count as standing where the outermost replaced name stood. With the
// text " x" for a name in column one, the token x starts at 1 but is still reported as in column
// one.
bool Scanner::token_is_in_column_one() const {
    return (open_replacements_.empty() ? token_start_ : open_replacements_.front().start) == 0;
}

// Names that begin with a period are not looked up, so a directive cannot be replaced. When
// substitute() refuses, the token stays an identifier and the loop ends.
void Scanner::next() {
    do
        next_unsubstituted();
    while (!substitutions_.empty() && at(TokenKind::identifier) && !token_.text.starts_with('.') &&
           substitute(token_.text));
}

void Scanner::next_unsubstituted() {
    const std::string_view text = begin_token();
    if (text.empty() || text.front() == comment_start)
        token_.kind = TokenKind::end;
    else if (begins_name(text.front()))
        scan_name(text);
    else if (is_digit(text.front()))
        scan_number(text);
    else if (text.front() == '"')
        scan_string('"');
    else if (text.front() == '\'')
        scan_character_constant();
    else
        scan_punctuation(text);
}

// Moves by whole tokens, so a comma inside a quoted string does not stop it, while one that comes
// out of a replaced text does.
void Scanner::skip_to_comma() {
    while (!at(TokenKind::comma) && !at_end())
        next();
}

void Scanner::skip_operand() {
    if (!at(TokenKind::comma) && !at_end()) {
        report(Message::syntax_error);
        skip_to_comma();
    }
}

// Without a comma skip_operand() has already reached the end, so one test covers both "a" and
// "a,": each reports the missing operand.
bool Scanner::expect_operand() {
    skip_operand();
    accept(TokenKind::comma);
    return !at_end() || fail(Message::operand_missing);
}

bool Scanner::skip_char(char c) {
    const bool found = rest().starts_with(c);
    position_ += found;
    return found;
}

// A word that is a symbol is replaced and the loop reads again from its start, so the text may
// itself be a quoted string or another symbol. The name is returned as a copy because the token
// text does not last.
std::optional<std::string> Scanner::scan_file_name() {
    std::string_view name;
    do {
        const std::string_view text = begin_token();
        if (text.starts_with('"')) {
            scan_string('"');
            if (token_.text.empty()) {
                report(Message::file_name_missing);
                return std::nullopt;
            }
            return std::string(token_.text);
        }
        name = leading_run(text, is_word_char);
        skip(name.size());
    } while (substitute(name));
    return std::string(name);
}

// Needs a fresh start() and makes no substitutions. In "a:.loop" the one colon ends the label and
// ".loop" is read; a label with no colon or several is passed as a whole word.
std::string_view Scanner::read_opcode_field() {
    if (line_.starts_with('*'))
        return {};
    // One colon ends a label; more belong to a forced substitution in it.
    const std::string_view label = leading_run(line_, is_word_char);
    skip(std::ranges::count(label, ':') == 1 ? label.find(':') + 1 : label.size());
    const std::string_view text = begin_token();
    if (!begins_name(char_at(text, 0)))
        return {};
    scan_name(text);
    return token_.text;
}

// Returns the text that the next token may span.
std::string_view Scanner::begin_token() {
    // Blanks go first, as they may lead past the end of a replaced text. Closing replacements
    // before that could leave one whose end lies behind position_, and the subtraction in
    // rest_of_replacement() would wrap around.
    skip_blanks();
    token_start_ = position_;
    return open_replacements_.empty() ? rest() : rest_of_replacement();
}

// Replacements are nested, so the last one ends first and it is enough to look at the back of the
// list.
std::string_view Scanner::rest_of_replacement() {
    while (!open_replacements_.empty() && open_replacements_.back().end <= position_)
        open_replacements_.pop_back();
    if (open_replacements_.empty())
        return rest();
    return rest().substr(0, open_replacements_.back().end - position_);
}

// The question mark is sought in `text`, so one that follows a replaced text is not taken into its
// last name. The length is checked after made_unique(), so the added number counts toward the
// limit; the scan passes the whole name even when the token keeps just its beginning.
void Scanner::scan_name(std::string_view text) {
    std::string_view name = text.substr(0, 1 + leading_run(text.substr(1), is_name_char).size());
    skip(name.size());
    if (char_at(text, name.size()) == '?' && name.front() != '.')
        name = made_unique(name);
    if (name.size() > max_name_length)
        report(Message::symbol_truncated);
    token_.kind = TokenKind::identifier;
    token_.text = name.substr(0, max_name_length);
    if (name.front() == '$')
        classify_dollar_name();
}

// name? -> name.N, where N counts the macro expansions
std::string_view Scanner::made_unique(std::string_view name) {
    skip(1);
    token_text_ = format("%s.%u", name, expansion_number_);
    return token_text_;
}

// A name that gets another kind here is no longer an identifier, so next() does not look it up as
// a symbol. "$5" becomes local label 5, while "$10" is too long for that and stays an identifier.
void Scanner::classify_dollar_name() {
    if (token_.text.size() == 1) {
        token_.kind = TokenKind::dollar;
    } else if (token_.text.size() == 2 && is_digit(token_.text[1])) {
        token_.kind = TokenKind::local_label;
        token_.number = digit_value(token_.text[1]);
    }
    for (const auto& [name, builtin] : builtin_names) {
        if (equals_ignoring_case(token_.text, name)) {
            token_.kind = TokenKind::builtin;
            token_.builtin = builtin;
        }
    }
}

// The radix is told by a suffix: 0FFh, 17q, 101b.
void Scanner::scan_number(std::string_view text) {
    const std::string_view digits = leading_run(text, [](char c) { return digit_value(c) >= 0; });
    const char suffix = to_upper(char_at(text, digits.size()));
    if (suffix == '.')
        return scan_float_text(text, digits.size());

    skip(digits.size());
    token_.kind = TokenKind::number;
    // The H has to be tested before the B. B is a hexadecimal digit and so lies inside the run of
    // digits: 10Bh is 267, while 10b is 2.
    if (suffix == 'H') {
        skip(1);
        token_.number = digits_value(digits, 16, Message::syntax_error);
    } else if (suffix == 'Q') {
        skip(1);
        token_.number = digits_value(digits, 8, Message::invalid_octal);
    } else if (to_upper(digits.back()) == 'B') {
        // Stops at the first character that is not 0 or 1. For 101b that leaves just the suffix;
        // for 121b it leaves more, which is reported, and the value is that of the leading "1".
        const std::string_view bits = leading_run(digits, [](char c) { return c <= '1'; });
        if (bits.size() + 1 < digits.size())
            report(Message::invalid_binary);
        token_.number = digits_value(bits, 2, Message::invalid_binary);
    } else if (is_digit(digits.back())) {
        token_.number = digits_value(digits, 10, Message::invalid_decimal);
    } else {
        report(Message::syntax_error);
        token_.number = 0;
    }
}

// Each digit too large for the radix is reported and still added in: 19q gives 1 * 8 + 9 = 17. The
// value is kept modulo 2^32.
std::uint32_t Scanner::digits_value(std::string_view digits, int radix, Message invalid) {
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = digit_value(c);
        if (digit >= radix)
            report(invalid);
        value = value * radix + digit;
    }
    return value;
}

// `point` is the index of the period, and hexadecimal digits before it are an error. In "1.5E-3"
// the digits end at 3, the sign stands at 4 and the length becomes 6. The text is kept
// unconverted. Only a blank, a comma, a comment or the end may follow directly.
void Scanner::scan_float_text(std::string_view text, std::size_t point) {
    if (skip_digits(text, 0) != point)
        report(Message::invalid_float);
    std::size_t length = skip_digits(text, point + 1);
    if (to_upper(char_at(text, length)) == 'E') {
        const char sign = char_at(text, ++length);
        length = skip_digits(text, length + (sign == '+' || sign == '-'));
    }
    if (const char following = char_at(text, length); is_word_char(following) && following != ',')
        report(Message::syntax_error);
    skip(length);
    token_.kind = TokenKind::floating;
    token_.text = text.substr(0, length);
}

// A doubled quote stands for one.
void Scanner::scan_string(char quote) {
    token_text_.clear();
    skip(1);
    for (;;) {
        // Without a closing quote find() gives npos and the piece is the rest of the line; both
        // skip_char() calls then fail, so the loop ends after the report.
        const std::string_view piece = rest().substr(0, rest().find(quote));
        token_text_ += piece;
        skip(piece.size());
        if (!skip_char(quote))
            report(Message::close_quote_missing);
        if (!skip_char(quote))
            break;
        token_text_ += quote;
    }
    token_.kind = TokenKind::string;
    token_.text = token_text_;
}

// The first character goes to the lowest byte: 'AB' is 4241h.
void Scanner::scan_character_constant() {
    scan_string('\'');
    if (token_.text.size() > sizeof token_.number)
        report(Message::character_constant_overflow);
    // At most four characters fit. Further ones are reported and left out, and an empty constant
    // is 0.
    token_.kind = TokenKind::number;
    token_.number = 0;
    for (std::size_t i = std::min(token_.text.size(), sizeof token_.number); i-- > 0;)
        token_.number = token_.number << 8 | static_cast<std::uint8_t>(token_.text[i]);
}

void Scanner::scan_punctuation(std::string_view text) {
    const char c = text.front();
    for (std::size_t i = first_spelling[static_cast<std::uint8_t>(c)];
         i < std::size(punctuation) && punctuation[i].first.front() == c; ++i) {
        const auto& [spelling, kind] = punctuation[i];
        if (text.starts_with(spelling)) {
            skip(spelling.size());
            token_.kind = kind;
            return;
        }
    }
    // One character is passed even when nothing matches, such as a lone '!', so that a caller
    // looping over tokens gets on.
    skip(1);
    token_.kind = TokenKind::invalid;
}

// Replaces the name just read, if it stands for a text, and steps back to where it began.
bool Scanner::substitute(std::string_view name) {
    const SubstitutionTable::Text* symbol = substitutions_.find(name);
    if (!symbol || !enter_substitution(symbol))
        return false;
    const std::string& text = **symbol;
    // The qualifier is read before the replacement, so that position_ lies behind it and `P.L` is
    // replaced as a whole.
    if (read_symbol_qualifier() == SymbolQualifier::length)
        replace_token(symbol, format("%d", text.size()));
    else
        replace_token(symbol, text);
    return true;
}

// A symbol that is already open is refused without a report, which leaves its name in its own text
// as a plain identifier. The size is tested before the new text is added, so the last text may go
// past the limit.
bool Scanner::enter_substitution(const SubstitutionTable::Text* symbol) {
    if (open_replacements_.size() == max_substitution_depth)
        return fail(Message::substitution_stack_overflow);
    if (substituted_characters_ > max_substituted_characters)
        return fail(Message::substitution_too_long);
    return std::ranges::none_of(open_replacements_,
                                [&](const Replacement& open) { return open.symbol == symbol; });
}

SymbolQualifier Scanner::read_symbol_qualifier() {
    const std::size_t end =
        open_replacements_.empty() ? line_.size() : open_replacements_.back().end;
    // Outside macros the period is left alone. A name at the very end of a replaced text does not
    // take a period that follows that text. A period with no letters after it is passed and means
    // the plain text.
    if (expansion_number_ == 0 || position_ == end || !skip_char('.'))
        return SymbolQualifier::text;
    const std::string_view letters = leading_run(
        rest().substr(0, end - position_), [](char c) { return is_letter(c) || is_digit(c); });
    skip(letters.size());
    const std::optional<SymbolQualifier> qualifier = find_qualifier(letters);
    if (!qualifier && !letters.empty())
        report(Message::invalid_qualifier);
    return qualifier.value_or(SymbolQualifier::text);
}

void Scanner::replace_token(const SubstitutionTable::Text* symbol, std::string_view text) {
    if (substituted_characters_ == 0)
        substituted_line_ = line_;
    // The extra one keeps the count above zero after an empty text, so the line is copied just
    // once, and lets empty texts count toward the limit too.
    substituted_characters_ += text.size() + 1;

    const std::size_t replaced = position_ - token_start_;
    // With "12" for `P.L` at index 4, three characters give way to two: the new text ends at 6,
    // and an enclosing text that ended at 10 now ends at 9. Enclosing starts lie at or before this
    // place and need no change.
    line_ = substituted_line_.replace(token_start_, replaced, text);
    for (Replacement& open : open_replacements_)
        open.end = open.end - replaced + text.size();
    open_replacements_.push_back({symbol, token_start_, token_start_ + text.size()});
    position_ = token_start_;
}

} // namespace kavrin::assembler
