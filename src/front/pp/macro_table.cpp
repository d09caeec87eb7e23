/*
 * Keeps the current macro of each name, with the definitions it covers chained behind it. The
 * constructor enters the predefined macros, then those of the options, and carries out the
 * undefines last. create_macro() lays a new definition over the old one, define() puts one in its
 * place, and remove_macro() takes the top one off. The map entry owns the whole chain.
 */
#include "front/pp/macro_table.h"

#include "front/pp/lexer.h"

#include <algorithm>

namespace kavrin::front {
namespace {

// White space counts only as present or absent: "a + b" equals "a  +  b" but not "a+b". Parameters
// in the body are compared by spelling too, so "F(a) a" differs from "F(b) b".
bool same_definition(const Macro& a, const Macro& b) {
    const auto same_token = [&](const Token& in_a, const Token& in_b) {
        return in_a.code == in_b.code && in_a.value == in_b.value &&
               (in_a.lead > 0) == (in_b.lead > 0) && a.body.spelling(in_a) == b.body.spelling(in_b);
    };
    return a.param_count == b.param_count &&
           std::ranges::equal(a.body.tokens, b.body.tokens, same_token);
}

} // namespace

// The tokens point into `list.text`, which must be set beforehand. END is not stored. A 19th token
// is reported, and the list keeps the first 18.
void tokenize_replacement(TokenList& list, Context& context) {
    constexpr std::size_t max_tokens = 18;

    // An empty reader, so that the text cannot run on into lines of the source.
    LineReader no_more_lines;
    Lexer lexer(context, list.text, no_more_lines);
    list.tokens.clear();
    for (Token token = lexer.scan_token(); token.code != Tok::END; token = lexer.scan_token()) {
        if (list.tokens.size() == max_tokens)
            return context.diagnostics.report(msg::line_too_long);
        list.tokens.push_back(token);
    }
}

// Quotes and backslashes are escaped, so a file name such as C:\x.c becomes "C:\\x.c".
std::string quoted_literal(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal + '"';
}

MacroTable::MacroTable(Context& context) : context_(context) {
    define_standard_macros();
    define_target_macros();
    for (const std::string& text : context.options.defines)
        define_from_option(text);
    // Each undefine takes off one layer. After the defines X=1 and X=2, a single undefine of X
    // leaves X=1.
    for (const std::string& name : context.options.undefines)
        remove_macro(context.names.intern(name));
}

void MacroTable::define(Macro macro) {
    account_for(macro);
    std::unique_ptr<Macro>& slot = macros_[macro.name];
    if (slot) {
        if (!same_definition(*slot, macro))
            context_.diagnostics.report(msg::macro_redefined, macro.name->text);
        else if (slot->is_standard())
            context_.diagnostics.report(msg::standard_macro_defined, macro.name->text);
        // The new macro inherits what the old one covered. This must happen before the slot is
        // assigned, which destroys the old macro and anything it still owns.
        macro.hidden = std::move(slot->hidden);
    }
    slot = std::make_unique<Macro>(std::move(macro));
}

// The covered definition moves up; if there is none, the slot becomes null and lookup_macro()
// finds nothing.
void MacroTable::remove_macro(const Name* name) {
    if (std::unique_ptr<Macro>& slot = macros_[name])
        slot = std::move(slot->hidden);
}

void MacroTable::define_standard_macros() {
    using enum Macro::Kind;
    // Serves as a map of date_text(): the place of a field here is its place there. "Mmm dd" is 6
    // characters from 4, " yyyy" is 5 from 19, and "hh:mm:ss" is 8 from 11. The resize makes these
    // ranges valid whatever the length of the text.
    constexpr std::string_view layout = "Www Mmm dd hh:mm:ss yyyy";
    std::string now = date_text();
    now.resize(layout.size(), ' ');
    const auto part = [&](std::string_view fields) {
        return now.substr(layout.find(fields), fields.size());
    };

    create_macro("__DATE__", quoted_literal(part("Mmm dd") + part(" yyyy")), standard);
    create_macro("__TIME__", quoted_literal(part("hh:mm:ss")), standard);
    create_macro("__FILE__", quoted_literal(context_.position.file), current_file);
    create_macro("__LINE__", "0", current_line);
    create_macro("__STDC__", "1", standard);
}

void MacroTable::define_target_macros() {
    constexpr int second_generation = 71;
    const Options& options = context_.options;
    if (options.register_args)
        create_macro("_REGPARM", "1");
    if (options.inline_enabled)
        create_macro("_INLINE", "1");
    // Any model other than 71 gets the second name, so one of the two is always created.
    create_macro(options.target_model == second_generation ? "_KAVRINM71" : "_KAVRINM61", "1");
    if (options.big_model)
        create_macro("_BIGMODEL", "1");
}

// NAME, NAME=text or NAME:text
void MacroTable::define_from_option(std::string_view text) {
    // A colon separates only if there is no "=". "X" alone means 1, while "X=" gives an empty
    // body.
    std::size_t separator = text.find('=');
    if (separator == text.npos)
        separator = text.find(':');
    create_macro(text.substr(0, separator),
                 separator == text.npos ? "1" : text.substr(separator + 1));
}

// Unlike define(), this covers an earlier macro without a message and keeps it in `hidden`.
void MacroTable::create_macro(std::string_view name, std::string_view text, Macro::Kind kind) {
    Macro macro{.name = context_.names.intern(name), .kind = kind, .body = {std::string(text)}};
    tokenize_replacement(macro.body, context_);
    account_for(macro);
    std::unique_ptr<Macro>& slot = macros_[macro.name];
    macro.hidden = std::move(slot);
    slot = std::make_unique<Macro>(std::move(macro));
}

// Needs the finished tokens and text. Nothing is subtracted when a macro goes, so the totals cover
// all definitions made, not just those still in force.
void MacroTable::account_for(const Macro& macro) {
    context_.memory.add(MemoryTag::macros, sizeof(Macro));
    context_.memory.add(MemoryTag::macro_tokens, macro.body.tokens.size() * sizeof(Token));
    context_.memory.add(MemoryTag::macro_texts, macro.body.text.size());
}

} // namespace kavrin::front
