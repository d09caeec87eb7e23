// Assembly source can ask for hours of honest work, which libFuzzer would take for a hang, and so
// can C source whose macros repeat their arguments and are invoked inside their own arguments
// (each level multiplies the text). These are rough guesses at such input; what slips through has
// to be judged by eye.
//
// Loop counts are read as the assembler reads a constant, so that `.loop 'ab'` (25,185 passes),
// `.loop "ab"` (24,930) or `$loop 0FFFH` counts for what it asks. A count that is a symbol or an
// expression counts as the default, unless its text is long. A loop is also judged by the
// statements it carries out in all: 3,000 rounds of a hundred lines that each print an error take
// seconds under the sanitizers. Blocks nest as the assembler nests them: `.endloop` and `.endif`
// close the innermost open block when it is of their kind, and nothing otherwise, so a loop goes on
// past an `.endloop` inside an `.if`. A macro call counts for the statements of its body, and for
// the loops that the body leaves open; a body that calls itself counts for as deep as expansions
// nest, unless it has conditions that may end the calls earlier.
#pragma once

#include "asm/limits.h"
#include "asm/source/names.h"
#include "common/host/text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace kavrin::fuzz {

// What follows the first `name` in the line, without the blanks before it.
inline std::optional<std::string_view> operand_of(std::string_view name, std::string_view line) {
    const std::size_t start = line.find(name);
    if (start == line.npos)
        return std::nullopt;
    return trim_front(line.substr(start + name.size()));
}

inline std::optional<std::string_view> loop_count_of(std::string_view line) {
    if (const auto count = operand_of(".loop", line))
        return count;
    return operand_of("$loop", line);
}

inline std::string_view first_word(std::string_view text) {
    const std::vector<std::string_view> words = split(text, " \t");
    return words.empty() ? "" : words.front();
}

// A quoted constant packs up to four characters: '...' with the first one lowest, "..." with the
// first one highest. Without its closing quote it runs to the end of the line.
inline std::int64_t quoted_constant(std::string_view text) {
    const char quote = text.front();
    std::uint32_t value = 0;
    int count = 0;
    for (std::size_t i = 1; i < text.size() && count < 4; ++i) {
        if (text[i] == quote && (i + 1 == text.size() || text[++i] != quote))
            break;
        const auto c = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
        value = quote == '"' ? value << 8 | c : value | c << (8 * count);
        ++count;
    }
    return static_cast<std::int32_t>(value);
}

// Digits, then H for hexadecimal, Q for octal, a last B for binary, or none for decimal.
inline std::optional<std::int64_t> number(std::string_view text) {
    std::string_view digits = leading_digits(text, 16);
    if (digits.empty() || !is_digit(digits.front()))
        return std::nullopt;
    const char suffix = digits.size() < text.size() ? text[digits.size()] : ' ';
    std::uint32_t base = suffix == 'h' ? 16 : suffix == 'q' ? 8 : 10;
    if (base == 10 && digits.ends_with('b')) {
        base = 2;
        digits.remove_suffix(1);
    }
    std::uint32_t value = 0;
    for (const char c : digits)
        value = value * base + static_cast<std::uint32_t>(digit_value(c));
    return static_cast<std::int32_t>(value);
}

inline std::optional<std::int64_t> leading_constant(std::string_view text) {
    if (text.starts_with('\'') || text.starts_with('"'))
        return quoted_constant(text);
    return number(text);
}

// A directive of the lowered source in either spelling: `.endm` or `$endm`.
inline bool is_directive(std::string_view word, std::string_view name) {
    return (word.starts_with('.') || word.starts_with('$')) && word.substr(1) == name;
}

// The operation field, read as the assembler reads it: a name behind the label that begins the
// line, or behind the label's colon when it has one.
inline std::string_view operation_of(std::string_view line) {
    if (line.starts_with('*'))
        return "";
    const std::string_view label =
        leading_run(line, [](char c) { return !is_space(c) && c != ';'; });
    const bool has_one_colon = std::ranges::count(label, ':') == 1;
    const std::string_view rest =
        trim_front(line.substr(has_one_colon ? label.find(':') + 1 : label.size()));
    if (rest.empty() || !(assembler::is_name_start(rest.front()) || rest.front() == '.'))
        return "";
    return rest.substr(0, 1 + leading_run(rest.substr(1), assembler::is_name_char).size());
}

// What a stretch of source asks for when it runs once: the statements it carries out, and the
// rounds of the loops it leaves open. A macro may end inside a loop, which goes on after each call.
struct LoopWork {
    struct Block {
        enum class Kind : bool { condition, loop } kind;
        std::int64_t repetitions; // of each of its lines
    };

    std::vector<Block> blocks; // open ones, innermost last
    std::int64_t statements = 0;
    // Operations that named no macro yet when the body was read, and the rounds of each.
    std::vector<std::pair<std::string_view, std::int64_t>> later_calls;
    bool has_conditions = false; // which may end its calls of itself early

    // Of a line at the present depth. A condition repeats its lines as often as its own block does.
    std::int64_t repetitions() const { return blocks.empty() ? 1 : blocks.back().repetitions; }

    void open(Block::Kind kind, std::int64_t times) {
        blocks.push_back({kind, repetitions() * times});
    }
    void close(Block::Kind kind) {
        if (!blocks.empty() && blocks.back().kind == kind)
            blocks.pop_back();
    }
};

// Reads lowered source line by line, with the macros defined so far.
class LongWorkGuess {
public:
    // True once the source asks for too much.
    bool asks_too_much(std::string_view line) {
        LoopWork& work = definitions_.empty() ? text_ : definitions_.back().second;
        const std::string_view operation = operation_of(line);
        work.statements += work.repetitions();
        if (reads_definition(line, operation))
            return false;
        work.has_conditions |= is_directive(operation, "if") || is_directive(operation, "mexit");
        add_call(work, operation);
        if (work.statements > most_statements || work.repetitions() > most_repetitions)
            return true;
        if (first_word(operand_of(".space", line).value_or("")).size() > most_space_digits)
            return true;
        return follows_blocks(work, line, operation);
    }

private:
    static constexpr std::size_t most_space_digits = 5;
    static constexpr std::size_t most_loop_digits = 4;
    static constexpr std::int64_t default_repetitions = assembler::default_loop_count;
    static constexpr std::int64_t most_repetitions = 4 * default_repetitions;
    static constexpr std::int64_t most_statements = 16 * most_repetitions; // carried out in a pass
    static constexpr auto most_expansion_depth =
        static_cast<std::int64_t>(assembler::max_macro_depth);

    // A definition's lines are counted for the macro, which is known from its .endm on.
    bool reads_definition(std::string_view line, std::string_view operation) {
        if (is_directive(operation, "macro")) {
            definitions_.emplace_back(first_word(line), LoopWork{});
            return true;
        }
        if (!is_directive(operation, "endm") || definitions_.empty())
            return false;
        macros_.insert_or_assign(definitions_.back().first, std::move(definitions_.back().second));
        definitions_.pop_back();
        return true;
    }

    void add_call(LoopWork& work, std::string_view operation) const {
        const auto macro = macros_.find(operation);
        if (macro == macros_.end()) {
            if (!definitions_.empty())
                work.later_calls.emplace_back(operation, work.repetitions());
            return;
        }
        work.statements += work.repetitions() * statements_of_call(macro->second);
        if (const std::int64_t open = macro->second.repetitions(); open > 1)
            work.open(LoopWork::Block::Kind::loop, open);
    }

    // The statements that a call carries out, those of the calls it makes on the way included, as
    // far as the guess needs to know. A macro that calls itself again, when nothing may stop it,
    // runs its body at each level down to the deepest that expansions nest, where the assembler
    // abandons them all.
    std::int64_t statements_of_call(const LoopWork& body) const {
        std::vector<const LoopWork*> chain{&body};
        return statements_of_call(chain);
    }

    std::int64_t statements_of_call(std::vector<const LoopWork*>& chain) const {
        const LoopWork& body = *chain.back();
        std::int64_t statements = body.statements;
        for (const auto& [operation, rounds] : body.later_calls) {
            const auto macro = macros_.find(operation);
            if (macro == macros_.end())
                continue;
            const LoopWork& callee = macro->second;
            const auto depth = static_cast<std::int64_t>(chain.size());
            if (std::ranges::find(chain, &callee) != chain.end()) {
                const std::int64_t levels = body.has_conditions ? 1 : most_expansion_depth - depth;
                statements += rounds * levels * callee.statements;
            } else if (depth < most_expansion_depth) {
                chain.push_back(&callee);
                statements += rounds * statements_of_call(chain);
                chain.pop_back();
            }
            if (statements > most_statements)
                break;
        }
        return std::min(statements, most_statements + 1);
    }

    // A line that may begin a loop is taken for one, unless its operation is another block's.
    static bool follows_blocks(LoopWork& work, std::string_view line, std::string_view operation) {
        using enum LoopWork::Block::Kind;
        if (is_directive(operation, "if")) {
            work.open(condition, 1);
        } else if (is_directive(operation, "endif")) {
            work.close(condition);
        } else if (is_directive(operation, "endloop")) {
            work.close(loop);
        } else if (const auto count = loop_count_of(line)) {
            const std::int64_t asked = count->empty()
                                           ? default_repetitions
                                           : leading_constant(*count).value_or(default_repetitions);
            work.open(loop, std::max<std::int64_t>(asked, 1));
            return first_word(*count).size() > most_loop_digits ||
                   work.repetitions() > most_repetitions;
        }
        return false;
    }

    LoopWork text_;
    std::vector<std::pair<std::string_view, LoopWork>> definitions_; // being read, innermost last
    std::map<std::string_view, LoopWork, std::less<>> macros_;
};

inline bool has_huge_loop_or_space(std::string_view source) {
    // The assembler ends a line at LF, CR LF or CR, and drops every Ctrl-Z.
    std::string lowered = to_lower(source);
    std::erase(lowered, '\x1A');
    LongWorkGuess guess;
    return std::ranges::any_of(split(lowered, "\r\n"),
                               [&](std::string_view line) { return guess.asks_too_much(line); });
}

constexpr bool is_name_char(char c) {
    return is_letter(c) || is_digit(c) || c == '_';
}

// How often `#define M(a, b) a + a * b` repeats its most repeated parameter (here 2), by name.
inline std::map<std::string_view, std::int64_t> macro_repetitions(std::string_view source) {
    constexpr std::string_view define = "define";
    std::map<std::string_view, std::int64_t> repetitions;
    for (std::string_view rest = source; !rest.empty();) {
        std::string_view line = trim_front(take_line(rest));
        if (!line.starts_with('#') || !trim_front(line.substr(1)).starts_with(define))
            continue;
        line = trim_front(trim_front(line.substr(1)).substr(define.size()));
        const std::string_view name = leading_run(line, is_name_char);
        const std::size_t close = line.find(')');
        if (name.empty() || !line.substr(name.size()).starts_with('(') || close == line.npos)
            continue;
        const std::string_view parameters = line.substr(name.size() + 1, close - name.size() - 1);
        std::int64_t most = 1;
        for (const std::string_view parameter : split(parameters, " \t,")) {
            std::int64_t uses = 0;
            for (const std::string_view word : split(line.substr(close + 1), " \t,;()+-*/#\"'"))
                uses += word == parameter;
            most = std::max(most, uses);
        }
        repetitions[name] = most;
    }
    return repetitions;
}

inline bool has_exploding_macros(std::string_view source) {
    constexpr std::int64_t most_copies = 4096;
    const std::map<std::string_view, std::int64_t> repetitions = macro_repetitions(source);

    struct Invocation {
        int depth; // of parentheses, inside its own
        std::int64_t copies;
    };
    std::vector<Invocation> open{{0, 1}};
    int depth = 0;
    for (std::size_t i = 0; i < source.size();) {
        const std::string_view name = leading_run(source.substr(i), is_name_char);
        if (!name.empty()) {
            i += name.size();
            const auto macro = repetitions.find(name);
            if (macro != repetitions.end() && trim_front(source.substr(i)).starts_with('(')) {
                open.push_back({depth + 1, open.back().copies * macro->second});
                if (open.back().copies > most_copies)
                    return true;
            }
            continue;
        }
        if (source[i] == '(') {
            ++depth;
        } else if (source[i] == ')' && depth > 0) {
            if (open.back().depth == depth)
                open.pop_back();
            --depth;
        }
        ++i;
    }
    return false;
}

} // namespace kavrin::fuzz
