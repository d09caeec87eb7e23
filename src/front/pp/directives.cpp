/*
 * Carries out one directive line at a time and keeps the stack of open conditionals.
 * execute_directive classifies the current line and passes it to a handler, which reads its
 * operands from the line itself or has them expanded first. When a group is not taken, skip_group
 * reads further lines on its own and returns with the line that ended the skipping as the current
 * one, or with the input used up. The caller then simply goes on behind that line.
 */
#include "front/pp/directives.h"

#include "common/host/text.h"
#include "front/pp/if_expression.h"
#include "front/pp/macro_definition.h"

#include <utility>

namespace kavrin::front {
namespace {

enum class Directive : std::uint8_t {
    none,
    unknown,
    IF,
    IFDEF,
    IFNDEF,
    ELIF,
    ELSE,
    ENDIF,
    INCLUDE,
    DEFINE,
    UNDEF,
    LINE,
    ERROR,
    WARN,
    PRAGMA,
};

constexpr std::pair<std::string_view, Directive> directive_names[] = {
    {"if", Directive::IF},           {"ifdef", Directive::IFDEF},   {"ifndef", Directive::IFNDEF},
    {"elif", Directive::ELIF},       {"else", Directive::ELSE},     {"endif", Directive::ENDIF},
    {"include", Directive::INCLUDE}, {"define", Directive::DEFINE}, {"undef", Directive::UNDEF},
    {"line", Directive::LINE},       {"error", Directive::ERROR},   {"warn", Directive::WARN},
    {"pragma", Directive::PRAGMA},
};

Directive classify_directive(SourceLine& line, Lexer::Mode mode) {
    if (line.token(0, mode).code != Tok::HASH)
        return Directive::none;
    const Token& token = line.token(SourceLine::directive_name, mode);
    for (const auto& [name, directive] : directive_names)
        if (token.name && token.name->text == name)
            return directive;
    // A lone "#" is a directive without effect. Whatever else gets here has no known name, such as
    // the number in `# 12`.
    return token.code == Tok::END ? Directive::none : Directive::unknown;
}

bool is_enclosed(std::string_view text, char opening, char closing) {
    // The size check keeps a single quotation mark from passing as both ends.
    return text.size() >= 2 && text.front() == opening && text.back() == closing;
}

bool is_include_name(std::string_view text) {
    return is_enclosed(text, '"', '"') || is_enclosed(text, '<', '>');
}

} // namespace

void Directives::execute_directive() {
    using enum Directive;
    Diagnostics& diagnostics = context_.diagnostics;
    const Directive directive = classify_directive(line_, Lexer::Mode::reporting);
    // An unknown directive is not scanned further: its text is quoted in the message and then
    // dropped.
    if (directive != unknown)
        line_.scan_all();

    switch (directive) {
    case none:
    case PRAGMA: break;
    case unknown:
        diagnostics.report(msg::invalid_directive, line_.text_from(SourceLine::directive_name));
        line_.skip_rest();
        break;
    case IF:
    case IFDEF:
    case IFNDEF:
        begin_conditional();
        // If X is defined, names_macro() is true: for #ifdef, true != true is false and the group
        // is read; for #ifndef, true != false skips it.
        if (directive == IF ? !condition_holds() : names_macro() != (directive == IFDEF))
            skip_group();
        break;
    case ELIF:
    case ELSE: end_taken_group(directive == ELSE); break;
    case ENDIF: end_conditional(); break;
    case INCLUDE: do_include(); break;
    case DEFINE: do_define(); break;
    case UNDEF: do_undef(); break;
    case LINE: do_line(); break;
    // There is no break, so abort must not return: control would run on into WARN.
    case ERROR: diagnostics.abort(msg::error_directive, line_.text_from(SourceLine::first_operand));
    case WARN: diagnostics.report(msg::warn_directive, line_.text_from(SourceLine::first_operand));
    }
}

const Token& Directives::operand(std::size_t number) {
    return line_.token(SourceLine::first_operand + number);
}

void Directives::check_end(Tok stopped_at) {
    // `stopped_at` is the first token that the directive had no use for; END means that the line
    // was used up.
    if (stopped_at != Tok::END && !context_.options.kr_mode)
        context_.diagnostics.report(msg::extra_text);
}

// What the expander has left of the line, with nothing between the tokens.
std::string Directives::expanded_operands() {
    std::string text;
    for (Lexeme token = expander_.next(); token.code != Tok::END; token = expander_.next())
        text += token.text;
    return text;
}

// Conditionals

void Directives::begin_conditional() {
    // Conditionals inside a skipped group do not count towards this limit, as skip_group keeps its
    // own count of them.
    constexpr std::size_t max_nesting = 32;
    if (conditionals_.size() == max_nesting)
        context_.diagnostics.abort(msg::conditionals_too_deep);
    // Has to be pushed before the condition is looked at, because skip_group reads this entry and
    // may pop it.
    conditionals_.push_back(Chain::open);
}

bool Directives::condition_holds() {
    const Condition condition = eval_if_expression(expander_, macros_, context_.diagnostics);
    check_end(condition.stopped_at);
    return condition.holds;
}

bool Directives::names_macro() {
    const Name* name = operand().name;
    if (!name)
        context_.diagnostics.report(msg::missing_ifdef_name);
    check_end(operand(1).code);
    // A missing name counts as undefined: #ifdef then skips its group, and #ifndef reads it.
    return name && macros_.lookup_macro(name);
}

// An #elif or #else behind a group that was taken.
void Directives::end_taken_group(bool is_else) {
    // After an #else the chain is finished, so a second #else or a late #elif is reported and
    // otherwise ignored; no group is skipped for it.
    const bool matches = !conditionals_.empty() && conditionals_.back() == Chain::open;
    if (!matches)
        context_.diagnostics.report(msg::unmatched_conditional);
    // What follows a matching #elif is a condition. It is neither evaluated nor reported as extra
    // text, since a group was already taken.
    if (is_else || !matches)
        check_end(operand().code);
    if (matches) {
        // Has to be set before the call, or skip_group would take a later #elif or #else group as
        // well.
        conditionals_.back() = Chain::finished;
        skip_group();
    }
}

void Directives::end_conditional() {
    if (conditionals_.empty())
        context_.diagnostics.report(msg::unmatched_conditional);
    else
        conditionals_.pop_back();
    check_end(operand().code);
}

// Reads up to the next group that is taken, or past the #endif.
void Directives::skip_group() {
    using enum Directive;
    // Kept for the message at the end, since reading on moves the position.
    const std::uint32_t start = context_.position.line;
    // One look is enough: the loop is left as soon as a group is taken.
    const bool may_take_group = conditionals_.back() == Chain::open;

    // Inner conditionals are counted here and not pushed. An #else at nesting 1 belongs to an
    // inner #if and is passed over.
    for (std::size_t nesting = 0; line_.read();) {
        const Directive directive = classify_directive(line_, Lexer::Mode::quiet);
        const bool is_candidate = nesting == 0 && may_take_group;
        if (directive == ELIF && is_candidate) {
            line_.scan_all();
            const Condition condition =
                eval_if_expression(expander_, macros_, context_.diagnostics);
            // The chain stays open, so that end_taken_group can match the next #elif or #else of
            // this chain.
            if (condition.holds)
                return check_end(condition.stopped_at);
        }
        line_.skip_rest();
        if (directive == ELSE && is_candidate) {
            conditionals_.back() = Chain::finished;
            return;
        }
        // With `#if 0`, `#if X`, `#endif`, `#endif`, nesting goes from 0 to 1 and back to 0; the
        // second #endif then finds 0 and closes the chain being skipped.
        if (directive == IF || directive == IFDEF || directive == IFNDEF)
            ++nesting;
        else if (directive == ENDIF && nesting-- == 0)
            return conditionals_.pop_back();
    }
    context_.diagnostics.report(msg::unclosed_conditional, start);
    // No line is left that could close the outer chains either, so one message stands for all of
    // them.
    conditionals_.clear();
}

// The other directives

void Directives::do_define() {
    MacroDefinition definition = read_macro_definition(line_, context_);
    // Moving the macro out leaves `stopped_at` intact for the check below.
    if (definition.macro)
        macros_.define(std::move(*definition.macro));
    check_end(definition.stopped_at);
}

void Directives::do_undef() {
    if (const Name* name = operand().name) {
        const Macro* macro = macros_.lookup_macro(name);
        // "defined" is recognized by its spelling, whether or not the table has such a macro. The
        // message does not keep remove_macro from being called.
        if (name->text == "defined" || (macro && macro->is_standard()))
            context_.diagnostics.report(msg::standard_macro_undefined, name->text);
        macros_.remove_macro(name);
    } else {
        context_.diagnostics.report(msg::missing_undef_name);
    }
    check_end(operand(1).code);
}

void Directives::do_include() {
    // White space at the end has to go, or the closing quotation mark or ">" would not be the last
    // character. A name written out in full is used as it stands, without expansion.
    std::string name(trim_back(line_.text_from(SourceLine::first_operand)));
    if (!is_include_name(name)) {
        expander_.begin_directive();
        // With H defined as <a.h>, `#include H` gives the tokens of that body, which are joined to
        // "<a.h>" again.
        name = expanded_operands();
    }
    if (is_include_name(name))
        files_.include(name);
    else
        context_.diagnostics.report(msg::bad_include_name);
}

// #line number ["file"]. Macros can only help: neither a number nor a string is one. A name with
// a NUL would be cut short wherever it is written.
void Directives::do_line() {
    expander_.begin_directive();
    const Lexeme number = expander_.next();
    const std::string name = expanded_operands();
    // What follows the number, once joined, has to be empty or begin and end with a quotation
    // mark.
    if (!is_integer_constant(number.code) || !(name.empty() || is_enclosed(name, '"', '"')) ||
        name.find('\0') != name.npos)
        return context_.diagnostics.report(msg::bad_line_directive);

    context_.position.line = number.value - 1;
    // Two characters are just the quotation marks, so `""` leaves the file name alone, as does a
    // missing name.
    if (name.size() > 2)
        context_.position.enter(name.substr(1, name.size() - 2), context_.position.line);
}

} // namespace kavrin::front
