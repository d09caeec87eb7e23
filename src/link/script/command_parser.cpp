/*
 * Feeds tokens from the lexer to an LR parser driven by tables, and runs an action when a rule
 * that has one is reduced. Actions for MEMORY and SECTIONS call the two directive objects, while
 * expressions and assignments become nodes and records that the link owns. File names and options
 * go to the host in the middle of the parse. After a syntax error the error rules report what is
 * given up, drop some input and let the parser go on.
 */
#include "link/script/command_parser.h"

#include "common/lr/actions.h"
#include "common/lr/parser.h"
#include "link/rules.h"
#include "link/script/directives.h"
#include "link/script/lexer.h"

namespace kavrin::link {
namespace {

using enum coff::SectionFlag;

// The included text is the initializer of this constant.
const lr::Tables tables
#include "link/grammar.inc"
    ;

constexpr std::size_t parser_stack_depth = 150;

// A copy section is a dummy as far as memory goes.
constexpr SectionFlags copy_type{STYP_COPY, STYP_DSECT};

// The value of a grammar symbol.
struct Value : Token {
    // Set by the expression rules; a fresh token has null here, because next_token builds the
    // whole value anew.
    const ExprNode* node = nullptr;
    const ExprNode* target = nullptr; // of an assignment, whose right side is `node`
};

using Values = std::span<Value>;

// The parser is itself the source of an option's operands: the host receives this object and pulls
// them out of the same lexer, past the parser's tables.
class CommandParser final : public lr::Parser<Value>, public OptionOperands {
public:
    CommandParser(Link& link, CommandHost& host, Source source);

private:
    int next_token(Value& value) override;
    Value run_rule_action(int rule, Values right_side) override;
    void parse_error(std::string_view message) override;
    std::string_view token_name(int token) const override;

    std::optional<std::string_view> next_name() override;
    std::optional<Token> next_number() override;
    Position position() const override { return lexer_.position(); }

    void error(std::string_view message) { link_.report.error(position(), "%s", message); }
    // Passing null turns the trace off again, so the setting can change in the middle of a file.
    void follow_trace_option() {
        set_trace(link_.settings.parser_trace ? &link_.console : nullptr);
    }
    void resume();
    void resume_on_next_line();
    void ignore_statement();
    void ignore_fill();
    void add_input_file(std::string_view name);
    void add_library(std::string_view option);

    const ExprNode* make_node(ExprOp op, const ExprNode* left, const ExprNode* right = nullptr);
    const ExprNode* make_leaf(ExprOp op, std::uint32_t payload = 0);
    const ExprNode* make_name_node(std::string_view name);
    void make_assignment(Values v);
    Assignment& add_assignment(const Value& value);

    Link& link_;
    CommandHost& host_;
    // Must stay declared ahead of memory_ and sections_, because members are built in this order
    // and both are given the lexer's position.
    Lexer lexer_;
    MemoryDirective memory_;
    SectionsDirective sections_;
};

// The base class is built before link_ is set, so it starts with a null trace, and the body
// switches the trace on if the settings ask for it.
CommandParser::CommandParser(Link& link, CommandHost& host, Source source)
    : Parser(tables, parser_stack_depth, nullptr, lr::ErrorStates::report_first), link_(link),
      host_(host), lexer_(source, link.report), memory_(link, lexer_.position()),
      sections_(link, lexer_.position()) {
    follow_trace_option();
}

// An option's number comes straight from the lexer, and the option names it when it is too large.
int CommandParser::next_token(Value& value) {
    value = {lexer_.next_token()};
    // The error does not stop the parse: the token is still passed on, so further mistakes in the
    // file are found too.
    if (value.kind == TokenKind::LONGINT && !value.fits)
        link_.report.error(position(), "number %s does not fit in 32 bits", value.name);
    return static_cast<int>(value.kind);
}

// An action finds the right side in `v`, and leaves the value of the left side, if that has one, in
// v[0].
// clang-format off
#define ACTION []([[maybe_unused]] CommandParser& p, [[maybe_unused]] Values v)
// The result is whatever the action left in the first element. A rule without an action thus
// passes its first value up unchanged, and one with an empty right side yields an empty value.
Value CommandParser::run_rule_action(int rule, Values right_side) {
    using Action = void (*)(CommandParser&, Values);
    using enum Rule;
    // For `a + 4`, v[0] holds the node of a, v[1] the operator and v[2] the node of 4; the new
    // node replaces that of a and becomes the value of the sum.
    static constexpr Action binary = ACTION {
        v[0].node = p.make_node(*v[1].op, v[0].node, v[2].node); };
    // The order of rows is free, since each names its rule. A row that refers to v[n] depends on
    // the rule's right side in the grammar, so the two must change together. memory_begin and
    // memory_end switch the lexer's mode as a pair, and the former also returns to page 0.
    static constexpr lr::RuleAction<Rule, Action> actions[] = {
        {top_level_assignment,   ACTION { p.add_assignment(v[0]); }},
        {input_file,             ACTION { p.host_.open_input_file(v[0].name, p.position()); }},
        {command_error,          ACTION { p.resume_on_next_line(); }},
        {option,                 ACTION { p.host_.handle_option(v[1].name, p); }},
        {parenthesized_constant, ACTION { v[0] = v[1]; }},

        {memory_begin,           ACTION { p.lexer_.set_inside_memory(true);
                                          p.memory_.set_current_page(0); }},
        {memory_end,             ACTION { p.lexer_.set_inside_memory(false); }},
        {memory_page,            ACTION { p.memory_.set_current_page(v[1].number); }},
        {memory_area_name,       ACTION { p.memory_.begin_memory_area(v[0].name); }},
        {memory_area,            ACTION { p.memory_.end_memory_area(); }},
        {memory_area_error,      ACTION { p.memory_.abandon_memory_area(); }},
        {memory_origin,          ACTION { p.memory_.set_memory_origin(v[2].number); }},
        {memory_length,          ACTION { p.memory_.set_memory_length(v[2].number); }},
        {memory_fill,            ACTION { p.memory_.set_memory_fill(v[2].number); }},
        {memory_attributes,      ACTION { p.memory_.set_memory_attributes(v[1].name); }},

        {group_begin,            ACTION { p.sections_.begin_group(SectionKind::group); }},
        {union_begin,            ACTION { p.sections_.begin_group(SectionKind::overlay); }},
        {output_section_name,    ACTION { p.sections_.begin_output_section(v[0].name); }},
        {group,                  ACTION { p.sections_.end_output_section(); }},
        {output_section,         ACTION { p.sections_.end_output_section(); }},
        {output_section_error,   ACTION { p.sections_.abandon_output_section(); }},
        {load_prefix,            ACTION { p.sections_.select_load_record(); }},
        {run_prefix,             ACTION { p.sections_.select_run_record(); }},
        {binding_address,        ACTION { p.sections_.set_binding_address(v[0].number); }},
        {address,                ACTION { p.sections_.set_binding_address(v[0].number); }},
        {memory_area_location,   ACTION { p.sections_.set_memory_area_name(v[0].name); }},
        {alignment,              ACTION { p.sections_.set_alignment(v[2].number); }},
        {blocking,               ACTION { p.sections_.set_blocking(v[2].number); }},
        {page,                   ACTION { p.sections_.set_page(v[2].number); }},
        {dummy_section_type,     ACTION { p.sections_.set_section_type_flags(STYP_DSECT); }},
        {copy_section_type,      ACTION { p.sections_.set_section_type_flags(copy_type); }},
        {noload_section_type,    ACTION { p.sections_.set_section_type_flags(STYP_NOLOAD); }},
        {section_fill,           ACTION { p.sections_.set_section_fill(v[2].number); }},
        {fill_after_braces,      ACTION { p.sections_.set_section_fill(v[1].number); }},

        {section_assignment,     ACTION { p.sections_.add_assignment(p.add_assignment(v[0])); }},
        {statement_error,        ACTION { p.ignore_statement(); }},
        {section_input_file,     ACTION { p.add_input_file(v[0].name); }},
        {section_library,        ACTION { p.add_library(v[1].name); }},
        {all_input_files,        ACTION { p.sections_.add_input_file_spec(std::nullopt); }},
        {first_input_section,    ACTION { p.sections_.add_input_section_spec(v[0].name); }},
        {further_input_section,  ACTION { p.sections_.add_input_section_spec(v[2].name); }},
        {input_fill,             ACTION { p.sections_.set_input_fill(v[1].number); }},
        {input_fill_error,       ACTION { p.ignore_fill(); }},

        {assignment,        ACTION { p.make_assignment(v); }},
        {missing_semicolon, ACTION { p.error("semicolon required after assignment"); }},
        {symbol_name,       ACTION { v[0].node = p.make_name_node(v[0].name); }},
        {dot,               ACTION { v[0].node = p.make_leaf(ExprOp::dot); }},
        {addition,         binary}, {subtraction,    binary}, {multiplication,   binary},
        {division,         binary}, {remainder,      binary}, {right_shift,      binary},
        {left_shift,       binary}, {bitwise_and,    binary}, {bitwise_or,       binary},
        {less,             binary}, {greater,        binary}, {greater_or_equal, binary},
        {less_or_equal,    binary}, {inequality,     binary}, {equality,         binary},
        {logical_and,      binary}, {logical_or,     binary},
        {constant,          ACTION { v[0].node = p.make_leaf(ExprOp::constant, v[0].number); }},
        {negation,          ACTION { v[0].node = p.make_node(ExprOp::negate, v[1].node); }},
        {logical_not,       ACTION { v[0].node = p.make_node(ExprOp::logical_not, v[1].node); }},
        {complement,        ACTION { v[0].node = p.make_node(ExprOp::complement, v[1].node); }},
        {align,             ACTION { v[0].node = p.make_node(ExprOp::align, v[2].node); }},
        {phy,               ACTION { v[0].node = p.make_node(ExprOp::phy, v[2].node); }},
        {parentheses,       ACTION { v[0] = v[1]; }},
    };
    // Turns the rows into an array indexed by rule number, with null for a rule that has no
    // action.
    static constexpr auto action_of_rule = lr::bind_actions<actions, named_rules>();

    if (const Action action = action_of_rule[rule])
        action(*this, right_side);
    // The action may have handled an option that changes the trace setting, so the parser takes it
    // over before its next step.
    follow_trace_option();
    return right_side.empty() ? Value() : right_side.front();
}
#undef ACTION
// clang-format on

void CommandParser::parse_error(std::string_view message) {
    // Shows how far into the line the lexer has read, so the message below it can be placed.
    link_.console.print("%s\n", lexer_.line_so_far());
    error(message);
}

std::string_view CommandParser::token_name(int token) const {
    // Tokens are numbered apart from grammar symbols, so the name takes two lookups.
    return tables.symbol_names[tables.token_symbol[token]];
}

// An option is reduced without a look at the next token, so its operand is still in the lexer.
std::optional<std::string_view> CommandParser::next_name() {
    const Token token = lexer_.next_token();
    return token.kind == TokenKind::NAME ? std::optional(token.name) : std::nullopt;
}

std::optional<Token> CommandParser::next_number() {
    const Token token = lexer_.next_token();
    return token.kind == TokenKind::LONGINT ? std::optional(token) : std::nullopt;
}

// Ends the recovery from a syntax error behind the offending token.
void CommandParser::resume() {
    // Without this the parser would meet the offending token again as soon as recovery ends.
    drop_lookahead();
    end_recovery();
}

void CommandParser::resume_on_next_line() {
    // The offending token has already left the lexer and waits as the lookahead. Dropping the rest
    // of the line does not remove it, so resume has to follow.
    lexer_.drop_rest_of_line();
    resume();
}

void CommandParser::ignore_statement() {
    // Reported first, while the lexer is still at the bad statement; afterwards the position would
    // be that of a later line.
    error("statement ignored");
    resume_on_next_line();
    // A statement stands inside braces that still have to be closed, so the end of the file here
    // cannot be recovered from.
    if (!lexer_.skip_blanks())
        link_.report.fatal(position(), "unexpected EOF");
}

void CommandParser::ignore_fill() {
    // Only the bad token is dropped, not the line, so whatever follows the fill value is still
    // parsed.
    error("bad fill value");
    resume();
}

void CommandParser::add_input_file(std::string_view name) {
    // The file is opened on the spot, and the spec records the path that the host used, not the
    // name as written.
    sections_.add_input_file_spec(host_.open_input_file(name, position()));
}

void CommandParser::add_library(std::string_view option) {
    // The option comes without its '-': `lrts.lib` opens `rts.lib`, while a bare `l` would ask for
    // a library with an empty name.
    if (!option.starts_with('l'))
        error("illegal option within SECTIONS");
    else if (option == "l")
        error("missing filename on -l");
    else
        sections_.add_input_file_spec(host_.open_library(option.substr(1), position()));
}

const ExprNode* CommandParser::make_node(ExprOp op, const ExprNode* left, const ExprNode* right) {
    // The mark passes from the leaves to the root, so one look at the root tells whether `.`
    // occurs anywhere in the expression. `left` must not be null; `right` is null for operators
    // with one operand.
    const bool uses_dot = left->uses_dot || (right && right->uses_dot);
    // Parents and assignments keep the returned address, so the container must not move its
    // elements when it grows.
    return &link_.expr_nodes.emplace_back(ExprNode{op, uses_dot, 0, left, right});
}

const ExprNode* CommandParser::make_leaf(ExprOp op, std::uint32_t payload) {
    // The payload is the value of a constant or the id of a symbol, and stays 0 for `.`.
    return &link_.expr_nodes.emplace_back(ExprNode{op, op == ExprOp::dot, payload});
}

// The name is an undefined reference until something defines it, so libraries are searched for it.
const ExprNode* CommandParser::make_name_node(std::string_view name) {
    return make_leaf(ExprOp::name, link_.symbols.request_symbol(name, BasicType::T_INT).id);
}

// x += e  ->  x = x + e
void CommandParser::make_assignment(Values v) {
    const std::optional<ExprOp> op = v[1].op;
    // The target has to be saved before the next line overwrites the node. With `x += 4` the node
    // of x then serves twice, as the target and as the left operand of the sum; with `x = 4` there
    // is no operator and the node is just the constant.
    v[0].target = v[0].node;
    v[0].node = op ? make_node(*op, v[0].target, v[2].node) : v[2].node;
}

Assignment& CommandParser::add_assignment(const Value& value) {
    // An assignment inside SECTIONS is recorded here as well, and the section's statement list
    // keeps the address of this same record. Elements must therefore stay where they are.
    return link_.assignments.emplace_back(Assignment{position(), value.target, value.node});
}

} // namespace

void parse_commands(Link& link, CommandHost& host, Source source) {
    // The parser lives only for this call, so what outlasts the file is what the actions put into
    // the link or handed to the host.
    CommandParser(link, host, source).parse();
}

} // namespace kavrin::link
