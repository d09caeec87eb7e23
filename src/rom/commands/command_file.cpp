#include "rom/commands/command_file.h"

#include "common/lr/actions.h"
#include "common/lr/parser.h"
#include "rom/commands/options.h"
#include "rom/rules.h"

namespace kavrin::rom {
namespace {

const lr::Tables tables
#include "rom/grammar.inc"
    ;

constexpr std::size_t max_depth = 150;

class CommandParser final : public lr::Parser<Token> {
public:
    CommandParser(std::string_view text, const CommandTargets& targets)
        : Parser(tables, max_depth, nullptr), lexer_(text, targets.reporter), targets_(targets) {}

private:
    // An option's number comes straight from the lexer, and the option names it when it is too
    // large.
    int next_token(Token& token) override {
        token = lexer_.next_token();
        if (token.kind == TokenKind::NUMBER && !token.fits)
            targets_.reporter.error("number %s does not fit in 32 bits", token.text);
        return static_cast<int>(token.kind);
    }

    Token run_rule_action(int rule, std::span<Token> right) override;

    void parse_error(std::string_view message) override {
        targets_.reporter.console().print("%s\n", lexer_.line_so_far());
        targets_.reporter.error("%s", message);
    }

    std::string_view token_name(int /*token*/) const override { return {}; }

    void option(std::string_view text) {
        handle_option(
            text, [this](Parameter) { return lexer_.next_token(); }, targets_.settings,
            targets_.reporter);
    }

    Directives& directives() const { return targets_.directives; }

    void resume_on_next_line() {
        lexer_.skip_rest_of_line();
        drop_lookahead();
        end_recovery();
    }

    Lexer lexer_;
    const CommandTargets& targets_;
};

// An action finds the right side in `v`, and leaves the value of the left side in v[0].
// clang-format off
#define ACTION []([[maybe_unused]] CommandParser& p, [[maybe_unused]] std::span<Token> v)
Token CommandParser::run_rule_action(int rule, std::span<Token> right) {
    using Action = void (*)(CommandParser&, std::span<Token>);
    using enum Rule;
    static constexpr lr::RuleAction<Rule, Action> actions[] = {
        {option,              ACTION { p.option(v[1].text); }},
        {double_dash_option,  ACTION { p.option("-" + std::string(v[2].text)); }},
        {input_file,          ACTION { p.targets_.handle_file(v[0].text); }},
        {bad_item,            ACTION { p.resume_on_next_line(); }},
        {roms_keyword,        ACTION { p.lexer_.enter_block(); p.directives().start_roms(); }},
        {roms,                ACTION { p.lexer_.leave_block(); }},
        {range_name,          ACTION { p.directives().open_range(v[0].text); }},
        {page,                ACTION { p.directives().set_page(v[1].value); }},
        {range,               ACTION { p.directives().close_range(); }},
        {origin,              ACTION { p.directives().set_origin(v[2].value); }},
        {length,              ACTION { p.directives().set_length(v[2].value); }},
        {width,               ACTION { p.directives().set_width(v[2].value); }},
        {fill,                ACTION { p.directives().set_fill(v[2].value); }},
        {files_keyword,       ACTION { p.lexer_.leave_block(); }},
        {file_name,           ACTION { p.directives().add_range_file(v[0].text); }},
        {files,               ACTION { p.lexer_.enter_block(); }},
        {parenthesized_value, ACTION { v[0] = v[1]; }},
        {sections_keyword,    ACTION { p.lexer_.enter_block(); p.directives().start_sections(); }},
        {sections,            ACTION { p.lexer_.leave_block(); }},
        {section,             ACTION { p.directives().add_section_entry(v[0].text, false); }},
        {section_with_colon,  ACTION { p.directives().add_section_entry(v[0].text, false); }},
        {boot_section,        ACTION { p.directives().add_section_entry(v[0].text, true); }},
    };
    static constexpr auto action_of_rule = lr::bind_actions<actions, named_rules>();

    if (const Action action = action_of_rule[rule])
        action(*this, right);
    return right.empty() ? Token() : right[0];
}
#undef ACTION
// clang-format on

} // namespace

void parse_command_file(std::string_view text, const CommandTargets& targets) {
    CommandParser(text, targets).parse();
}

} // namespace kavrin::rom
