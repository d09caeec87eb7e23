/*
 * Rewrites a line in place, one form per round, until no form is left that can be replaced or the
 * limit is reached. In each round replace_first_form tries every colon from the left as an opening
 * one, and take_form reads the symbol with its qualifier or substring up to the closing colon. An
 * empty optional means that the text is no form and stays. Operands of a substring go through an
 * Evaluator, so they can use the symbols of the module.
 */
#include "asm/expr/forced_substitution.h"

#include "asm/expr/evaluator.h"
#include "asm/source/long_lines.h"
#include "common/host/format.h"

namespace kavrin::assembler {
namespace {

// A replacement is searched again, so a symbol that stands for its own form, as s for ":s:", would
// never come to an end without a limit. Forms beyond the tenth stay in the line.
constexpr int max_replacements = 10;

// Takes "(...)" off the front of `text`, and returns what is inside.
std::optional<std::string_view> take_parenthesized(std::string_view& text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        depth += (text[i] == '(') - (text[i] == ')');
        // `text` must begin with the parenthesis, or the depth is 0 at once. For "(2,3):" the
        // match is at 4, so "2,3" is returned and `text` becomes ":".
        if (depth == 0)
            return std::exchange(text, text.substr(i + 1)).substr(1, i - 1);
    }
    return std::nullopt;
}

class ForcedSubstitution {
public:
    ForcedSubstitution(SubstitutionTable& substitutions, Module& module,
                       std::uint32_t expansion_number)
        : substitutions_(substitutions), module_(module), expansion_number_(expansion_number) {}

    bool replace_first_form(std::string& line) {
        for (std::size_t colon = line.find(':'); colon != line.npos;
             colon = line.find(':', colon + 1)) {
            // Each colon gets a fresh view, because take_form may have consumed part of it before
            // failing. A colon that closed nothing is thus tried again as an opening one.
            std::string_view rest = std::string_view(line).substr(colon + 1);
            const std::optional<std::string> replacement = take_form(rest);
            // The sum is the length of the new line. A form that would make it too long stays, and
            // the search goes on behind its first colon.
            if (replacement && colon + replacement->size() + rest.size() <= max_line_length) {
                // `rest` points into the line and is no longer valid after this, which is why only
                // one form is replaced per call.
                line.replace(colon, line.size() - rest.size() - colon, *replacement);
                return true;
            }
        }
        return false;
    }

private:
    // From behind the opening colon to behind the closing one.
    std::optional<std::string> take_form(std::string_view& text) {
        const std::string_view name = leading_run(text, is_name_char);
        const SubstitutionTable::Text* symbol = substitutions_.find(name);
        if (!symbol)
            return std::nullopt;
        text.remove_prefix(name.size());

        std::optional<std::string> replacement = **symbol;
        if (text.starts_with('.'))
            replacement = take_qualifier(text, *replacement);
        else if (text.starts_with('('))
            replacement = take_substring(text, *replacement);

        text = trim_front(text);
        if (!text.starts_with(':'))
            return std::nullopt;
        text.remove_prefix(1);
        return replacement;
    }

    static std::optional<std::string> take_qualifier(std::string_view& text,
                                                     const std::string& value) {
        const std::string_view letters = leading_run(text.substr(1), is_letter);
        text.remove_prefix(1 + letters.size());
        const std::optional<SymbolQualifier> qualifier = find_qualifier(letters);
        if (!qualifier)
            return std::nullopt;
        // Qualifiers other than length leave the value as it is.
        return qualifier == SymbolQualifier::length ? format("%d", value.size()) : value;
    }

    // (start) or (start, length), counting from 1
    std::optional<std::string> take_substring(std::string_view& text, const std::string& value) {
        const std::optional<std::string_view> operands = take_parenthesized(text);
        if (!operands)
            return std::nullopt;

        // Messages about the operands end here, and do not reach the line being assembled.
        Diagnostics diagnostics;
        Scanner scanner(diagnostics, substitutions_);
        Evaluator evaluator(scanner, diagnostics, module_, substitutions_);
        scanner.start(*operands, expansion_number_);
        scanner.next();
        const Value start = evaluator.evaluate();
        const Value length = scanner.accept(TokenKind::comma) ? evaluator.evaluate() : Value::of(1);
        const auto is_known = [](const Value& v) { return v.is_absolute() && v.defined; };
        // A symbol that is not known yet makes the form stay as it is, just like an error or
        // leftover text.
        if (diagnostics.has_message() || !scanner.at_end() || !is_known(start) || !is_known(length))
            return std::nullopt;

        // Positions outside the value make the whole form vanish, unlike operands that cannot be
        // evaluated.
        if (start.number() < 1 || start.number() > std::ssize(value) || length.number() < 1)
            return "";
        // A length beyond the end is cut by substr: with hello, (4,9) gives "lo".
        return value.substr(start.bits - 1, length.bits);
    }

    SubstitutionTable& substitutions_;
    Module& module_;
    std::uint32_t expansion_number_;
};

} // namespace

void substitute_line(std::string& line, SubstitutionTable& substitutions, Module& module,
                     std::uint32_t expansion_number) {
    ForcedSubstitution forced(substitutions, module, expansion_number);
    for (int replaced = 0; replaced < max_replacements; ++replaced)
        if (!forced.replace_first_form(line))
            break;
}

} // namespace kavrin::assembler
