#include "link/script/command_parser.h"

#include "common/lr/parser.h"
#include "link/script/directives.h"
#include "link/script/lexer.h"

namespace kavrin::link {
namespace {

using enum coff::SectionFlag;

const lr::Tables tables
#include "link/grammar.inc"
    ;

constexpr std::size_t parser_stack_depth = 150;

// A copy section is a dummy as far as memory goes.
constexpr SectionFlags copy_type{STYP_COPY, STYP_DSECT};

// The value of a grammar symbol.
struct Value : Token {
    const ExprNode* node = nullptr;
    const ExprNode* target = nullptr; // of an assignment, whose right side is `node`
};

using Values = std::span<Value>;

class CommandParser final : public lr::Parser<Value>, public OptionOperands {
public:
    CommandParser(Link& link, CommandHost& host, Source source);

private:
    // An action belongs to each rule whose text begins with `rule`. It finds the right side in
    // `v`, and leaves the value of the left side, if that has one, in v[0].
    struct RuleAction {
        std::string_view rule;
        void (*action)(CommandParser& p, Values v);
    };
    static const RuleAction rule_actions[];

    int next_token(Value& value) override;
    Value run_rule_action(int rule, Values right_side) override;
    void parse_error(std::string_view message) override;
    std::string_view token_name(int token) const override;

    std::optional<std::string_view> next_name() override;
    std::optional<std::uint32_t> next_number() override;
    Position position() const override { return lexer_.position(); }

    void error(std::string_view message) { link_.report.error(position(), "%s", message); }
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
    Lexer lexer_;
    MemoryDirective memory_;
    SectionsDirective sections_;
    std::vector<const RuleAction*> action_by_rule_;
};

// clang-format off
#define ACTION []([[maybe_unused]] CommandParser& p, [[maybe_unused]] Values v)
const CommandParser::RuleAction CommandParser::rule_actions[] = {
    {"cmd : assnment",      ACTION { p.add_assignment(v[0]); }},
    {"cmd : filename",      ACTION { p.host_.open_input_file(v[0].name, p.position()); }},
    {"cmd : error",         ACTION { p.resume_on_next_line(); }},
    {"flagstmt :",          ACTION { p.host_.handle_option(v[1].name, p); }},
    {"const_expr : LPAREN", ACTION { v[0] = v[1]; }},

    {"memkey :",            ACTION { p.lexer_.set_inside_memory(true);
                                     p.memory_.set_current_page(0); }},
    {"memspecs :",          ACTION { p.lexer_.set_inside_memory(false); }},
    {"memspc : PAGE",       ACTION { p.memory_.set_current_page(v[1].number); }},
    {"mem_prfx :",          ACTION { p.memory_.begin_memory_area(v[0].name); }},
    {"memspc : mem_prfx",   ACTION { p.memory_.end_memory_area(); }},
    {"memspc : error",      ACTION { p.memory_.abandon_memory_area(); }},
    {"mem_org :",           ACTION { p.memory_.set_memory_origin(v[2].number); }},
    {"mem_len :",           ACTION { p.memory_.set_memory_length(v[2].number); }},
    {"mem_fill :",          ACTION { p.memory_.set_memory_fill(v[2].number); }},
    {"attr_id :",           ACTION { p.memory_.set_memory_attributes(v[1].name); }},

    {"group_prefix : GROUP", ACTION { p.sections_.begin_group(SectionKind::group); }},
    {"group_prefix : UNION", ACTION { p.sections_.begin_group(SectionKind::overlay); }},
    {"scn_prefix :",        ACTION { p.sections_.begin_output_section(v[0].name); }},
    {"groupspc :",          ACTION { p.sections_.end_output_section(); }},
    {"scnspc : scn_prefix", ACTION { p.sections_.end_output_section(); }},
    {"scnspc : error",      ACTION { p.sections_.abandon_output_section(); }},
    {"load_prefix :",       ACTION { p.sections_.select_load_record(); }},
    {"run_prefix :",        ACTION { p.sections_.select_run_record(); }},
    {"opt_org : LONGINT",   ACTION { p.sections_.set_binding_address(v[0].number); }},
    {"location : LONGINT",  ACTION { p.sections_.set_binding_address(v[0].number); }},
    {"location : NAME",     ACTION { p.sections_.set_memory_area_name(v[0].name); }},
    {"alignment :",         ACTION { p.sections_.set_alignment(v[2].number); }},
    {"blocking :",          ACTION { p.sections_.set_blocking(v[2].number); }},
    {"page :",              ACTION { p.sections_.set_page(v[2].number); }},
    {"stype : DSECT",       ACTION { p.sections_.set_section_type_flags(STYP_DSECT); }},
    {"stype : COPY",        ACTION { p.sections_.set_section_type_flags(copy_type); }},
    {"stype : NOLOAD",      ACTION { p.sections_.set_section_type_flags(STYP_NOLOAD); }},
    {"fill :",              ACTION { p.sections_.set_section_fill(v[2].number); }},
    {"opt_fill : EQ",       ACTION { p.sections_.set_section_fill(v[1].number); }},

    {"scnstmt : assnment",  ACTION { p.sections_.add_assignment(p.add_assignment(v[0])); }},
    {"scnstmt : error",     ACTION { p.ignore_statement(); }},
    {"fname : filename",    ACTION { p.add_input_file(v[0].name); }},
    {"fname : MINUS",       ACTION { p.add_library(v[1].name); }},
    {"star :",              ACTION { p.sections_.add_input_file_spec(std::nullopt); }},
    {"insectlist :",        ACTION { p.sections_.add_input_section_spec(v.back().name); }},
    {"fillspc : EQ LONGINT", ACTION { p.sections_.set_input_fill(v[1].number); }},
    {"fillspc : EQ error",  ACTION { p.ignore_fill(); }},

    {"assnment :",          ACTION { p.make_assignment(v); }},
    {"exend : error",       ACTION { p.error("semicolon required after assignment"); }},
    {"ename : NAME",        ACTION { v[0].node = p.make_name_node(v[0].name); }},
    {"ename : DOT",         ACTION { v[0].node = p.make_leaf(ExprOp::dot); }},
    {"expr : expr",         ACTION { v[0].node = p.make_node(*v[1].op, v[0].node, v[2].node); }},
    {"term : LONGINT",      ACTION { v[0].node = p.make_leaf(ExprOp::constant, v[0].number); }},
    {"term : MINUS",        ACTION { v[0].node = p.make_node(ExprOp::negate, v[1].node); }},
    {"term : NOT",          ACTION { v[0].node = p.make_node(ExprOp::logical_not, v[1].node); }},
    {"term : BNOT",         ACTION { v[0].node = p.make_node(ExprOp::complement, v[1].node); }},
    {"term : ALIGN",        ACTION { v[0].node = p.make_node(ExprOp::align, v[2].node); }},
    {"term : PHY",          ACTION { v[0].node = p.make_node(ExprOp::phy, v[2].node); }},
    {"term : LPAREN",       ACTION { v[0] = v[1]; }},
};
#undef ACTION
// clang-format on

CommandParser::CommandParser(Link& link, CommandHost& host, Source source)
    : Parser(tables, parser_stack_depth, nullptr, lr::ErrorStates::report_first), link_(link),
      host_(host), lexer_(source, link.report), memory_(link, lexer_.position()),
      sections_(link, lexer_.position()), action_by_rule_(tables.rule_count() + 1) {
    follow_trace_option();
    for (int rule = 1; rule <= tables.rule_count(); ++rule) {
        const std::string text = tables.text_of(rule);
        for (const RuleAction& row : rule_actions) {
            if (text.starts_with(row.rule))
                action_by_rule_[rule] = &row;
        }
    }
}

int CommandParser::next_token(Value& value) {
    value = {lexer_.next_token()};
    return static_cast<int>(value.kind);
}

Value CommandParser::run_rule_action(int rule, Values right_side) {
    if (const RuleAction* row = action_by_rule_[rule])
        row->action(*this, right_side);
    follow_trace_option();
    return right_side.empty() ? Value() : right_side.front();
}

void CommandParser::parse_error(std::string_view message) {
    link_.console.print("%s\n", lexer_.line_so_far());
    error(message);
}

std::string_view CommandParser::token_name(int token) const {
    return tables.symbol_names[tables.token_symbol[token]];
}

// An option is reduced without a look at the next token, so its operand is still in the lexer.
std::optional<std::string_view> CommandParser::next_name() {
    const Token token = lexer_.next_token();
    return token.kind == TokenKind::NAME ? std::optional(token.name) : std::nullopt;
}

std::optional<std::uint32_t> CommandParser::next_number() {
    const Token token = lexer_.next_token();
    return token.kind == TokenKind::LONGINT ? std::optional(token.number) : std::nullopt;
}

// Ends the recovery from a syntax error behind the offending token.
void CommandParser::resume() {
    drop_lookahead();
    end_recovery();
}

void CommandParser::resume_on_next_line() {
    lexer_.drop_rest_of_line();
    resume();
}

void CommandParser::ignore_statement() {
    error("statement ignored");
    resume_on_next_line();
    if (!lexer_.skip_blanks())
        link_.report.fatal(position(), "unexpected EOF");
}

void CommandParser::ignore_fill() {
    error("bad fill value");
    resume();
}

void CommandParser::add_input_file(std::string_view name) {
    sections_.add_input_file_spec(host_.open_input_file(name, position()));
}

void CommandParser::add_library(std::string_view option) {
    if (!option.starts_with('l'))
        error("illegal option within SECTIONS");
    else if (option == "l")
        error("missing filename on -l");
    else
        sections_.add_input_file_spec(host_.open_library(option.substr(1), position()));
}

const ExprNode* CommandParser::make_node(ExprOp op, const ExprNode* left, const ExprNode* right) {
    const bool uses_dot = left->uses_dot || (right && right->uses_dot);
    return &link_.expr_nodes.emplace_back(ExprNode{op, uses_dot, 0, left, right});
}

const ExprNode* CommandParser::make_leaf(ExprOp op, std::uint32_t payload) {
    return &link_.expr_nodes.emplace_back(ExprNode{op, op == ExprOp::dot, payload});
}

// The name is an undefined reference until something defines it, so libraries are searched for it.
const ExprNode* CommandParser::make_name_node(std::string_view name) {
    return make_leaf(ExprOp::name, link_.symbols.request_symbol(name, BasicType::T_INT).id);
}

// x += e  ->  x = x + e
void CommandParser::make_assignment(Values v) {
    const std::optional<ExprOp> op = v[1].op;
    v[0].target = v[0].node;
    v[0].node = op ? make_node(*op, v[0].target, v[2].node) : v[2].node;
}

Assignment& CommandParser::add_assignment(const Value& value) {
    return link_.assignments.emplace_back(Assignment{position(), value.target, value.node});
}

} // namespace

void parse_commands(Link& link, CommandHost& host, Source source) {
    CommandParser(link, host, source).parse();
}

} // namespace kavrin::link
