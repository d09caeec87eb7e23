/*
 * Delivers expanded tokens from a stack of inputs: the line at the bottom, with macro bodies, made
 * texts and arguments above it. next_token looks at the top input's current token; replace either
 * starts on what it stands for or leaves it to be handed out, and inputs that run dry are popped.
 * Arguments are not copied but noted as spans of tokens in other inputs, so an input has to stay
 * in place while spans pointing into it are read. When echoing, the same steps also write the
 * text, white space included.
 */
#include "front/pp/expander.h"

#include <utility>

namespace kavrin::front {

void Expander::restart(std::uint32_t first_token, bool in_directive) {
    in_directive_ = in_directive;
    // Cleared before the push, so that the line gets level 0, by which the code below recognizes
    // it.
    depth_ = 0;
    arguments_.clear();
    spans_.clear();
    Input& line = push_input(Input::Kind::line);
    line.list = &line_.list();
    line.cursor.span.begin = first_token;
}

Lexeme Expander::next_token(bool expand_names) {
    for (;;) {
        const Token* found = current(inputs_[top()]);
        if (!found) {
            pop_input();
            continue;
        }
        // Scanning on may move the line's tokens.
        const Token token = *found;
        // END is not consumed, so a further call meets it again.
        if (token.code == Tok::END) {
            if (is_echoing() && inputs_[top()].cursor.span.begin == 0)
                echo_->write_empty_line(line_.list().space_before(token));
            else
                pass_space(inputs_[top()], token);
            return {};
        }
        if (!replace(token, expand_names))
            return take(inputs_[top()], token);
    }
}

// The stack of inputs

Expander::Input& Expander::push_input(Input::Kind kind) {
    if (depth_ == max_inputs)
        context_.diagnostics.abort(msg::macros_too_deep);
    if (echo_)
        echo_->mark_seam();
    const int level = depth_++;
    // The span is empty at first and names the input's own level. The heights of both stacks are
    // noted for pop_input to cut them back to.
    return inputs_[level] = {.kind = kind,
                             .cursor = {.span = {level, 0, 0}},
                             .first_argument = arguments_.size(),
                             .first_span = spans_.size()};
}

void Expander::pop_input() {
    const Input& ended = inputs_[--depth_];
    if (is_echoing()) {
        const TokenList& list = list_of(ended);
        // The blank before ")" in `f(a )` precedes a token outside the argument, so it is written
        // here, as the argument ends.
        if (ended.kind == Input::Kind::argument && ended.cursor.span.end < list.tokens.size())
            echo_->write(list.space_before(list.tokens[ended.cursor.span.end]));
        echo_->mark_seam();
    }
    arguments_.resize(ended.first_argument);
    spans_.resize(ended.first_span);
}

// Null at the end of a body or an argument.
const Token* Expander::current(Input& input) {
    Cursor& cursor = input.cursor;
    if (input.kind == Input::Kind::line)
        return &line_.token(cursor.span.begin);
    // Looking at an argument may move it on to its next span. A span holds at least one token, so
    // there is one to return after the move.
    if (cursor.span.begin == cursor.span.end) {
        if (cursor.further.first_span == cursor.further.end_span)
            return nullptr;
        cursor.span = spans_[cursor.further.first_span++];
    }
    return &list_of(input).tokens[cursor.span.begin];
}

const TokenList& Expander::list_of(const Input& input) const {
    // Tokens are found at the level that the span names, not at the reader's own. An argument
    // typed on the line is read from level 0, and argument inputs need no list of their own.
    return *inputs_[input.cursor.span.level].list;
}

void Expander::consume(Input& input) {
    ++input.cursor.span.begin;
    input.cursor.at_start = false;
}

// Hands the white space in front of a token to whoever wants it.
void Expander::pass_space(const Input& input, const Token& token) {
    // An argument's first token takes the place of its parameter, whose own white space replace
    // has already passed on; the token's would come on top of it.
    if (token.lead == 0 || input.cursor.at_start)
        return;
    space_in_operand_ = true;
    if (is_echoing())
        echo_->write(list_of(input).space_before(token));
}

Lexeme Expander::take(Input& input, const Token& token) {
    // Has to come before consume, which clears at_start and steps past the token.
    pass_space(input, token);
    consume(input);
    const std::string_view text = list_of(input).spelling(token);
    if (is_echoing())
        echo_->write(text);
    return {token.code, token.value, text, token.name};
}

// Macros and their arguments

// If the top input's current token stands for others, starts on those.
bool Expander::replace(const Token& token, bool expand_names) {
    if (token.code == Tok::NAME) {
        const Macro* macro = expand_names ? macros_.lookup_macro(token.name) : nullptr;
        if (!macro)
            return false;
        // A copy, because begin_expansion moves the cursor and pushes inputs. If the name is not
        // replaced, its white space is left for take to pass on.
        const Input before = inputs_[top()];
        const bool expanded = begin_expansion(*macro);
        if (expanded)
            pass_space(before, token);
        return expanded;
    }
    if (token.code != Tok::MACPARAM && token.code != Tok::HASH && token.code != Tok::PASTE)
        return false;

    Input& input = inputs_[top()];
    pass_space(input, token);
    consume(input);
    // The level tells where a token was written. An operator from the line is reported and
    // dropped, even if it is met by way of an argument.
    if (token.code == Tok::MACPARAM)
        begin_argument(input, token.value);
    else if (input.cursor.span.level == 0)
        context_.diagnostics.report(msg::operator_outside_macro, list_of(input).spelling(token));
    else
        apply_operator(token.code);
    // Also true when nothing was pushed, as for an empty argument: the token is used up, and the
    // caller goes on with the next one.
    return true;
}

bool Expander::begin_expansion(const Macro& macro) {
    if (is_being_expanded(macro, top()))
        return false;
    // The count is also set for a macro with an empty parameter list, so that its name needs
    // parentheses too.
    if (macro.param_count)
        return begin_invocation(macro);

    // Has to come before any push, after which top() means the new input.
    consume(inputs_[top()]);
    if (macro.kind == Macro::Kind::current_line)
        begin_text(format("%u", context_.position.line));
    else if (macro.kind == Macro::Kind::current_file)
        begin_text(quoted_literal(context_.position.file));
    else
        begin_body(macro);
    return true;
}

// A macro is not expanded within its own expansion, but it is within an argument: f(f(1)).
bool Expander::is_being_expanded(const Macro& macro, int from) const {
    // The walk ends at the nearest argument or at the line. A text from begin_text is a body with
    // no macro set, so the walk passes through it to the macros beneath.
    for (int level = from; inputs_[level].kind == Input::Kind::body; --level)
        if (inputs_[level].macro == &macro)
            return true;
    return false;
}

void Expander::begin_body(const Macro& macro) {
    Input& body = push_input(Input::Kind::body);
    body.macro = &macro;
    body.list = &macro.body;
    body.cursor.span.end = macro.body.tokens.size();
}

// Without a whole argument list the name is an ordinary one, and everything is put back.
bool Expander::begin_invocation(const Macro& macro) {
    const int depth = depth_;
    const std::size_t first_argument = arguments_.size();
    const std::size_t first_span = spans_.size();
    // The search for the arguments can move the cursors of lower inputs as well, so all of them
    // are saved.
    std::array<Cursor, max_inputs> cursors;
    for (int level = 0; level < depth; ++level)
        cursors[level] = inputs_[level].cursor;

    consume(inputs_[top()]);
    if (const auto level = find_open_parenthesis(macro);
        level && collect_arguments(macro, *level)) {
        begin_body(macro);
        Input& body = inputs_[top()];
        // The body takes over what was collected for it: parameter n is arguments_[first_argument
        // + n], and popping the body cuts both stacks back to their heights before the invocation.
        body.first_argument = first_argument;
        body.argument_count = arguments_.size() - first_argument;
        body.first_span = first_span;
        return true;
    }

    depth_ = depth;
    arguments_.resize(first_argument);
    spans_.resize(first_span);
    for (int level = 0; level < depth; ++level)
        inputs_[level].cursor = cursors[level];
    return false;
}

// The input whose current token is the "(" behind the macro's name. Inputs that run out on the way
// stay on the stack, where they keep their macros from being expanded again.
std::optional<int> Expander::find_open_parenthesis(const Macro& macro) {
    for (int level = top();;) {
        Input& input = inputs_[level];
        const Token* token = current(input);
        if (!token) {
            // An operand of "#" or "##" must not reach into the rest of its body. Nor does a name
            // at the end of an argument find its "(" in a body where the same macro is already
            // being expanded.
            if (--level == operand_owner_ ||
                (input.kind == Input::Kind::argument && is_being_expanded(macro, level)))
                return std::nullopt;
        } else if (token->code == Tok::MACPARAM) {
            // The "(" may come from a parameter. With `#define h(p) f p`, the text `h((1))` pushes
            // the argument (1) here, and f is called with 1. An empty argument pushes nothing, and
            // the search goes on behind the parameter.
            consume(input);
            if (begin_argument(input, token->value))
                level = top();
        } else if (token->code == Tok::LPAREN) {
            return level;
        } else if (token->code != Tok::END || !line_goes_on_with_parenthesis(macro)) {
            return std::nullopt;
        }
    }
}

bool Expander::line_goes_on_with_parenthesis(const Macro& macro) {
    if (in_directive_)
        return false;
    // Looks past the end of the line without joining the next one, which is left alone unless it
    // supplies the "(".
    const Tok following = line_.peek_beyond();
    if (following == Tok::END)
        context_.diagnostics.report(msg::unclosed_invocation, macro.name->text);
    if (following != Tok::LPAREN)
        return false;
    // Several lines may have to be joined, as the "(" need not be on the very next one.
    while (current(inputs_[0])->code == Tok::END)
        if (!line_.extend())
            return false;
    return true;
}

// Notes where each argument lies. `scanned` is the input whose current token is the "(".
bool Expander::collect_arguments(const Macro& macro, int scanned) {
    constexpr std::size_t max_arguments = 32;
    const auto fail = [&](const Message<msg::Text>& message) {
        context_.diagnostics.report(message, macro.name->text);
        return false;
    };

    consume(inputs_[scanned]);
    std::size_t count = 0;
    std::uint32_t first_span = spans_.size();
    for (int nesting = 1; nesting > 0 && count < max_arguments;) {
        Input& input = inputs_[scanned];
        const Token* token = current(input);
        if (!token) {
            // A list may start in a body and go on below it: with `#define g f(`, the text `g 1)`
            // calls f with 1. A list that starts in an argument has to end there.
            if (input.kind == Input::Kind::argument || --scanned == operand_owner_)
                return fail(msg::bad_macro_arguments);
            continue;
        }
        const Tok code = token->code;
        if (code == Tok::END) {
            if (in_directive_ || !line_.extend())
                return fail(msg::unclosed_invocation);
            continue;
        }

        // In `f(a,(b,c))` the first comma is met at nesting 1 and ends `a`; the second is met at 2
        // and stays in the argument. The inner ")" brings nesting to 1 and is kept too; the last
        // brings it to 0.
        nesting += code == Tok::LPAREN ? 1 : code == Tok::RPAREN ? -1 : 0;
        const bool ends_argument = nesting == 0 || (nesting == 1 && code == Tok::COMMA);
        if (!ends_argument) {
            add_to_argument(input.cursor, first_span);
        } else if (code == Tok::COMMA || first_span < spans_.size()) {
            // A comma ends even an empty argument, but the closing parenthesis needs tokens before
            // it: `f()` has no argument, and `f(a,)` has one.
            const std::uint32_t end_span = spans_.size();
            arguments_.push_back({std::exchange(first_span, end_span), end_span});
            ++count;
        }
        consume(input);
    }
    // Missing arguments are not reported; begin_argument treats them like empty ones.
    if (count > *macro.param_count)
        context_.diagnostics.report(msg::macro_argument_mismatch, macro.name->text);
    return true;
}

void Expander::add_to_argument(const Cursor& cursor, std::uint32_t first_span) {
    const Span& at = cursor.span;
    // In `f(a + b)`, with f as token 0, the span begins as 2 to 3 and grows to 2 to 5, its end
    // being exclusive. The size check keeps spans of earlier arguments from growing and back()
    // from being called on an empty stack.
    if (spans_.size() > first_span && spans_.back().level == at.level &&
        spans_.back().end == at.begin)
        ++spans_.back().end;
    else
        spans_.push_back({at.level, at.begin, at.begin + 1});
}

// A parameter belongs to the body in which it is written, also when it is read there as part of
// another macro's argument. False when its argument is empty or missing.
bool Expander::begin_argument(const Input& reader, std::uint32_t number) {
    const Input& body = inputs_[reader.cursor.span.level];
    if (number >= body.argument_count)
        return false;
    const Argument argument = arguments_[body.first_argument + number];
    if (argument.first_span == argument.end_span)
        return false;
    push_input(Input::Kind::argument).cursor = {
        spans_[argument.first_span], {argument.first_span + 1, argument.end_span}, true};
    return true;
}

// "#" and "##"

void Expander::apply_operator(Tok code) {
    // Saved and put back below, because an operand can contain operators of its own, which a
    // nested call applies.
    const int outer_owner = std::exchange(operand_owner_, top());
    const bool outer_space = space_in_operand_;
    std::string text;
    if (code == Tok::HASH) {
        text += '"';
        append_operand(text, true);
        text += '"';
    } else {
        // Both operands are read onwards from here, so a body holds the "##" token in front of its
        // left operand.
        append_operand(text, false);
        append_operand(text, false);
    }
    operand_owner_ = outer_owner;
    space_in_operand_ = outer_space;
    begin_text(text);
}

// Reads one token of the input that holds the operator, or all that this token stands for. An
// argument is taken as it is written; but a parameter in it was passed on by another macro, and is
// expanded as that macro's parameters always are.
void Expander::append_operand(std::string& text, bool escaping) {
    // The operand is read at operand_owner_, its argument one level above, and a parameter within
    // that argument two levels above. Names are expanded from that last level upwards.
    const int passed_on = operand_owner_ + 2;
    const std::size_t start = text.size();
    do {
        const Token* found = current(inputs_[top()]);
        if (!found) {
            // With nothing to pop, `continue` goes to the loop's condition, which ends the loop: a
            // missing operand adds no text.
            if (top() > operand_owner_)
                pop_input();
            continue;
        }
        const Token token = *found;
        if (replace(token, top() >= passed_on && inputs_[passed_on].kind == Input::Kind::argument))
            continue;

        const Lexeme lexeme = take(inputs_[top()], token);
        // White space shrinks to one blank between tokens and to none in front of the first. With
        // `#x`, the argument `a  +  b` gives "a + b", and `a ## b` gives ab.
        if (std::exchange(space_in_operand_, false) && text.size() > start)
            text += ' ';
        for (const char c : lexeme.text) {
            // Within a literal, quotation marks and backslashes are escaped: `#x` turns "a\n" into
            // "\"a\\n\"".
            if (escaping && is_quoted(lexeme.code) && (c == '"' || c == '\\'))
                text += '\\';
            text += c;
        }
    } while (top() > operand_owner_);
}

void Expander::begin_text(std::string_view text) {
    Input& input = push_input(Input::Kind::body);
    // Each level has a list of its own, chosen after the push, so a text stays intact while inputs
    // above it make theirs.
    TokenList& list = made_texts_[top()];
    list.text = text;
    tokenize_replacement(list, context_);
    input.list = &list;
    input.cursor.span.end = list.tokens.size();
}

} // namespace kavrin::front
