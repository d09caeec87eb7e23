/*
 * Evaluates the built-in functions that ask about substitution symbols, strings and symbol names.
 * call_builtin picks the function, and an ArgumentReader takes its arguments off the scanner one
 * by one, from left to right, so the order of the reads is the order of the arguments. The answers
 * are ints, with 0 for no, none or not found. take_member also changes the substitution table, and
 * symbol_is passes its answer through the module's record of pass 1.
 */
#include "asm/expr/builtins.h"

#include <limits>

namespace kavrin::assembler {
namespace {

// Hands out the arguments of a call. Between them the scanner stands on the separator.
class ArgumentReader {
public:
    ArgumentReader(Scanner& scanner, const SubstitutionTable& substitutions)
        : scanner_(scanner), substitutions_(substitutions) {}

    // An argument is a quoted string or the name of a substitution symbol. The scanner advances
    // without substituting, or the name would be replaced by its text before it could be looked
    // up. Anything else is reported and counts as an empty string.
    std::string string() {
        begin_argument(&Scanner::next_unsubstituted);
        const SubstitutionTable::Text* symbol = scanner_.at(TokenKind::identifier)
                                                    ? substitutions_.find(scanner_.token().text)
                                                    : nullptr;
        std::string text;
        if (scanner_.at(TokenKind::string))
            text = scanner_.token().text;
        else if (symbol)
            text = **symbol;
        else
            scanner_.report(Message::undefined_substitution);
        scanner_.next_unsubstituted();
        return text;
    }

    std::optional<std::string> name() {
        begin_argument(&Scanner::next_unsubstituted);
        std::optional<std::string> name;
        if (scanner_.at(TokenKind::identifier))
            name = scanner_.token().text;
        else
            scanner_.report(Message::symbol_required);
        scanner_.next_unsubstituted();
        return name;
    }

    std::optional<char> character() {
        begin_argument(&Scanner::next);
        const std::uint32_t code = scanner_.token().number;
        if (!scanner_.expect(TokenKind::number, Message::character_constant_required))
            return std::nullopt;
        // A code above 255 is reported and cut to its low byte: 321 becomes 65.
        if (code > std::numeric_limits<std::uint8_t>::max())
            scanner_.report(Message::value_truncated);
        return static_cast<char>(code);
    }

private:
    void begin_argument(void (Scanner::*advance)()) {
        // The first argument needs no comma before it. When a later one lacks its comma, the
        // scanner stays put and the current token is read as the argument.
        if (std::exchange(first_, false) || scanner_.at(TokenKind::comma))
            (scanner_.*advance)();
        else
            scanner_.report(Message::comma_missing);
    }

    Scanner& scanner_;
    const SubstitutionTable& substitutions_;
    bool first_ = true;
};

int compare_strings(ArgumentReader& arguments) {
    const std::string first = arguments.string();
    const std::string second = arguments.string();
    // The difference of the two tests is 1, 0 or -1: "a" against "b" gives 0 - 1 = -1.
    return (first > second) - (first < second);
}

// Counts from 1; 0 is for a character that does not occur.
int find_character(ArgumentReader& arguments, bool last) {
    const std::string text = arguments.string();
    const std::optional<char> c = arguments.character();
    // In "abca" the character a is found at index 0 from the front and 3 from the back, so the
    // answers are 1 and 4.
    const std::size_t index = !c ? text.npos : last ? text.rfind(*c) : text.find(*c);
    return index == text.npos ? 0 : static_cast<int>(index) + 1;
}

// Moves the first item of a comma-separated list into a symbol of its own.
bool take_member(ArgumentReader& arguments, SubstitutionTable& substitutions) {
    const std::optional<std::string> member = arguments.name();
    const std::optional<std::string> list = arguments.name();
    const SubstitutionTable::Text* list_symbol = list ? substitutions.find(*list) : nullptr;
    // An empty list gives false and assigns nothing, which lets a loop over the members end.
    if (!member || !list_symbol || (*list_symbol)->empty())
        return false;

    // This is a copy, so assigning the member cannot disturb the list, even if both names are the
    // same symbol. From "x,y,z" the member gets "x" and the list keeps "y,z"; a last item leaves
    // the list empty.
    const std::string items = **list_symbol;
    const std::size_t comma = items.find(',');
    substitutions.assign(*member, std::string(trim_back(items.substr(0, comma))));
    substitutions.assign(*list, comma == items.npos ? "" : items.substr(comma + 1));
    return true;
}

// call_builtin returns these values as numbers, from 0 for none to 5 for decimal, so their order
// is part of the result.
enum class ConstantKind { none, binary, octal, hexadecimal, character, decimal };

bool is_number(std::string_view digits, int radix) {
    const auto is_radix_digit = [radix](char c) {
        return digit_value(c) >= 0 && digit_value(c) < radix;
    };
    return !digits.empty() && leading_run(digits, is_radix_digit) == digits;
}

bool is_character_constant(std::string_view text) {
    if (text.size() < 2 || !text.starts_with('\'') || !text.ends_with('\''))
        return false;
    bool inside_pair = false;
    for (const char c : text.substr(1, text.size() - 2)) {
        if (inside_pair && c != '\'')
            return false;
        // A quote inside the constant must be doubled: the first sets the flag and the second
        // clears it. So '''' passes, while ''' ends with a quote left unpaired and fails.
        inside_pair = !inside_pair && c == '\'';
    }
    return !inside_pair;
}

ConstantKind constant_kind(std::string_view text) {
    if (text.empty())
        return ConstantKind::none;
    const char suffix = to_upper(text.back());
    const std::string_view digits = text.substr(0, text.size() - 1);
    if (suffix == 'B' && is_number(digits, 2))
        return ConstantKind::binary;
    if (suffix == 'Q' && is_number(digits, 8))
        return ConstantKind::octal;
    if (suffix == 'H' && is_number(digits, 16))
        return ConstantKind::hexadecimal;
    if (is_character_constant(text))
        return ConstantKind::character;
    const bool is_signed = text.front() == '+' || text.front() == '-';
    // Only a decimal may have a sign: "-12" is decimal, but "-1FH" is no constant, as its minus is
    // not a hexadecimal digit. A lone sign leaves no digits and gives none.
    return is_number(text.substr(is_signed), 10) ? ConstantKind::decimal : ConstantKind::none;
}

bool is_symbol_name(std::string_view text) {
    return !text.empty() && text.size() <= max_name_length && is_name_start(text.front()) &&
           leading_run(text, is_name_char) == text;
}

// Pass 2 knows the symbols of the whole source, but must answer as pass 1 did at this point.
bool symbol_is(Builtin question, std::string_view name, Module& module) {
    const Symbol* symbol = module.symbols.find(name);
    // In pass 2 a symbol defined further down is already in the table, so it counts only once this
    // pass has reached its definition.
    const bool defined =
        symbol && symbol->is_defined() && (!module.in_pass2 || symbol->defined_this_pass);
    const bool is_register = symbol && symbol->value.is_register() &&
                             (defined || symbol->kind == SymbolKind::cpu_register);
    return module.remembered.pass1_value(question == Builtin::isreg ? is_register : defined) != 0;
}

} // namespace

int call_builtin(Builtin function, Scanner& scanner, SubstitutionTable& substitutions,
                 Module& module) {
    ArgumentReader arguments(scanner, substitutions);
    switch (function) {
    case Builtin::symlen: return static_cast<int>(arguments.string().size());
    case Builtin::symcmp: return compare_strings(arguments);
    case Builtin::firstch:
    case Builtin::lastch: return find_character(arguments, function == Builtin::lastch);
    case Builtin::ismember: return take_member(arguments, substitutions);
    case Builtin::iscons: return static_cast<int>(constant_kind(arguments.string()));
    case Builtin::isname: return is_symbol_name(arguments.string());
    case Builtin::isdefed:
    case Builtin::isreg: return symbol_is(function, arguments.string(), module);
    case Builtin::ispreg:
    case Builtin::isrreg: break; // these processors have no such registers
    }
    scanner.next();
    return 0;
}

} // namespace kavrin::assembler
