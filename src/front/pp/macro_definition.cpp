/*
 * Turns the scanned tokens of a #define line into a Macro. The reader consumes one span from the
 * front, so name, parameters and body must be read in that order. A failure in the name or the
 * parameters yields no macro, only the code of the token where reading stopped. A bad "#" or "##"
 * in the body is reported, but the macro is still delivered. The body gets its own copy of the
 * text, with offsets to match, and so outlives the line.
 */
#include "front/pp/macro_definition.h"

#include <algorithm>
#include <span>

namespace kavrin::front {
namespace {

class DefinitionReader {
public:
    DefinitionReader(const TokenList& line, Diagnostics& diagnostics)
        : line_(line), rest_(std::span(line.tokens).subspan(SourceLine::first_operand)),
          diagnostics_(diagnostics) {}

    MacroDefinition read() {
        if (!read_name() || !read_parameters())
            return {std::nullopt, next().code};
        read_body();
        prepare_operators();
        return {std::move(macro_)};
    }

private:
    const Token& next() const { return rest_.front(); }
    void advance() { rest_ = rest_.subspan(1); }

    // Consumes the token only if it matches. No caller asks for END, so END is never consumed and
    // next() always has a token to return.
    bool take(Tok code) {
        const bool found = next().code == code;
        if (found)
            advance();
        return found;
    }

    bool read_name() {
        macro_.name = next().name;
        if (!macro_.name)
            diagnostics_.report(msg::missing_macro_name);
        else if (macro_.name->text == "defined")
            diagnostics_.report(msg::standard_macro_defined, macro_.name->text);
        else
            return take(Tok::NAME);
        return false;
    }

    // An object-like macro leaves `param_count` unset, while "F()" sets it to 0. The "(" must
    // touch the name: in "F (x)" it has white space in front and belongs to the body.
    bool read_parameters() {
        constexpr std::size_t max_parameters = 31;

        if (next().lead > 0 || !take(Tok::LPAREN))
            return true;
        for (bool closed = take(Tok::RPAREN); !closed;) {
            const Name* name = next().name;
            if (name && parameters_.size() == max_parameters) {
                diagnostics_.report(msg::too_many_macro_parameters, macro_.name->text);
                return false;
            }
            // A repeated name is reported but still takes a place in the list. In "F(a, a)" the
            // count is 2, and each `a` in the body means parameter 0, the first one found.
            if (parameter_number(name))
                diagnostics_.report(msg::duplicate_macro_parameter, name->text);
            parameters_.push_back(name);
            // A name must follow "(" and each comma, so "(a,)" fails here on the ")".
            if (!take(Tok::NAME) || !((closed = take(Tok::RPAREN)) || take(Tok::COMMA))) {
                diagnostics_.report(msg::bad_macro_parameters, macro_.name->text);
                return false;
            }
        }
        macro_.param_count = parameters_.size();
        return true;
    }

    // Names are compared by address. A token without a name gives null, which matches nothing in
    // the body, because read_parameters() fails once it has stored a null.
    std::optional<std::uint32_t> parameter_number(const Name* name) const {
        const auto found = std::ranges::find(parameters_, name);
        if (found == parameters_.end())
            return std::nullopt;
        return found - parameters_.begin();
    }

    // Leaves out END and moves the offsets to the start of the body. In "#define F(a) a+1" the
    // body starts at 13, so its text is "a+1" and its offsets 13, 14 and 15 become 0, 1 and 2.
    void read_body() {
        const std::span<const Token> source = rest_.first(rest_.size() - 1);
        if (source.empty())
            return;
        const std::uint32_t start = source.front().offset;
        TokenList& body = macro_.body;
        body.text = line_.text.substr(start, source.back().offset + source.back().length - start);
        body.tokens.assign(source.begin(), source.end());
        // The copied text starts at this token, so a lead would make space_before() point in front
        // of the text.
        body.tokens.front().lead = 0;
        for (Token& token : body.tokens) {
            token.offset -= start;
            if (const auto number = parameter_number(token.name)) {
                token.code = Tok::MACPARAM;
                token.value = *number;
            }
        }
    }

    // Runs after read_body(), since the check of "#" relies on parameters being MACPARAM already.
    // Moving a "##" leaves its left operand at index i, so the loop goes on with the right one. "a
    // ## b ## c" ends as "## a ## b c".
    void prepare_operators() {
        std::vector<Token>& tokens = macro_.body.tokens;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const bool is_last = i + 1 == tokens.size();
            if (tokens[i].code == Tok::HASH && (is_last || tokens[i + 1].code != Tok::MACPARAM))
                diagnostics_.report(msg::bad_stringize_operand);
            else if (tokens[i].code == Tok::PASTE && (i == 0 || is_last))
                diagnostics_.report(msg::missing_paste_operand);
            else if (tokens[i].code == Tok::PASTE)
                move_before_operand(i);
        }
    }

    // a ## b  ->  ## a b, so that the expander knows in time not to expand `a`
    void move_before_operand(std::size_t paste) {
        std::vector<Token>& tokens = macro_.body.tokens;
        // A left operand "# a" is two tokens, and "##" must go in front of both: "# a ## b"
        // becomes "## # a b".
        const bool is_stringized = paste >= 2 && tokens[paste - 2].code == Tok::HASH;
        const auto operand = tokens.begin() + paste - (is_stringized ? 2 : 1);
        // Read before the rotation moves the token. It is kept as the operator's value, through
        // which same_definition() tells "a ## b" from "a## b".
        const std::uint32_t space_between = tokens[paste].lead;
        std::rotate(operand, tokens.begin() + paste, tokens.begin() + paste + 1);

        // The operator takes over the operand's place in the text, and the space in front of it.
        operand[0] = {.code = Tok::PASTE,
                      .offset = operand[1].offset,
                      .lead = operand[1].lead,
                      .value = space_between > 0};
    }

    const TokenList& line_;
    std::span<const Token> rest_; // ends in END
    Diagnostics& diagnostics_;
    std::vector<const Name*> parameters_;
    Macro macro_;
};

} // namespace

MacroDefinition read_macro_definition(SourceLine& line, Context& context) {
    // DefinitionReader walks a finished list and relies on the END that closes it.
    line.scan_all();
    return DefinitionReader(line.list(), context.diagnostics).read();
}

} // namespace kavrin::front
