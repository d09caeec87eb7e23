#include "rom/commands/command_file.h"

#include "common/lr/parser.h"
#include "rom/commands/options.h"

namespace kavrin::rom {
namespace {

const lr::Tables tables
#include "rom/grammar.inc"
    ;

constexpr std::size_t max_depth = 150;

enum class Rule {
    option = 1,
    double_dash_option,
    input_file,
    bad_item,
    roms,
    sections,
    roms_keyword,
    range_name,
    page,
    range,
    origin,
    length,
    width,
    fill,
    files,
    files_keyword,
    file_name,
    parenthesized_value,
    sections_keyword,
    section,
    section_with_colon,
    boot_section,
};

class CommandParser final : public lr::Parser<Token> {
public:
    CommandParser(std::string_view text, const CommandTargets& targets)
        : Parser(tables, max_depth, nullptr), lexer_(text, targets.reporter), targets_(targets) {}

private:
    int next_token(Token& token) override {
        token = lexer_.next_token();
        return static_cast<int>(token.kind);
    }

    Token run_rule_action(int number, std::span<Token> right) override {
        Directives& directives = targets_.directives;
        switch (static_cast<Rule>(number)) {
        case Rule::option: option(right[1].text); break;
        case Rule::double_dash_option: option("-" + std::string(right[2].text)); break;
        case Rule::input_file: targets_.handle_file(right[0].text); break;
        case Rule::bad_item: resume_on_next_line(); break;
        case Rule::roms_keyword:
            lexer_.enter_block();
            directives.start_roms();
            break;
        case Rule::sections_keyword:
            lexer_.enter_block();
            directives.start_sections();
            break;
        case Rule::roms:
        case Rule::sections:
        case Rule::files_keyword: lexer_.leave_block(); break;
        case Rule::files: lexer_.enter_block(); break;
        case Rule::page: directives.set_page(right[1].value); break;
        case Rule::range_name: directives.open_range(right[0].text); break;
        case Rule::range: directives.close_range(); break;
        case Rule::origin: directives.set_origin(right[2].value); break;
        case Rule::length: directives.set_length(right[2].value); break;
        case Rule::width: directives.set_width(right[2].value); break;
        case Rule::fill: directives.set_fill(right[2].value); break;
        case Rule::file_name: directives.add_range_file(right[0].text); break;
        case Rule::parenthesized_value: return right[1];
        case Rule::section:
        case Rule::section_with_colon: directives.add_section_entry(right[0].text, false); break;
        case Rule::boot_section: directives.add_section_entry(right[0].text, true); break;
        }
        return right.empty() ? Token() : right[0];
    }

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

    void resume_on_next_line() {
        lexer_.skip_rest_of_line();
        drop_lookahead();
        end_recovery();
    }

    Lexer lexer_;
    const CommandTargets& targets_;
};

} // namespace

void parse_command_file(std::string_view text, const CommandTargets& targets) {
    CommandParser(text, targets).parse();
}

} // namespace kavrin::rom
