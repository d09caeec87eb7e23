/*
 * Runs the table-driven LR parser on a small grammar of sums and checks its reductions, error
 * recovery and rule texts. Sums supplies single-character tokens and the rule actions; parse calls
 * back into it, and both statement values and errors are appended to events, so one string shows
 * their order.
 */
#include "common/host/text.h"
#include "common/lr/actions.h"
#include "common/lr/parser.h"
#include "common_tests/rules.h"

#include <gtest/gtest.h>

namespace kavrin::lr {
namespace {

using common_tests::Rule;

// The included file supplies the initializer, which is why the semicolon stands alone after it.
const Tables tables
#include "common_tests/grammar.inc"
    ;

// Notes the value of each statement, and each error.
class Sums final : public Parser<int> {
public:
    // The limit of 10 is low enough for the nested parentheses in the last row of
    // ReducesAndRecovers to overflow the stack.
    explicit Sums(std::string_view input) : Parser(tables, 10, nullptr), input_(input) {}

    std::string events;

private:
    // Must match the number that the tables give NUMBER. Other characters stand for themselves, so
    // named tokens lie above the character codes.
    static constexpr int number = 257;

    int next_token(int& value) override {
        if (input_.empty())
            return end_of_input;
        const char c = input_.front();
        input_.remove_prefix(1);
        // Set for every character but meaningful only for digits. Each digit is a token of its
        // own, so "12" would be two numbers.
        value = c - '0';
        return is_digit(c) ? number : c;
    }

    // An action leaves its result in v[0], which is returned; a rule without one passes on its
    // first value, and an empty rule gives 0. For 2+3, v is {2, -5, 3}, the middle being '+' -
    // '0', and v[0] becomes 5.
    int run_rule_action(int rule, std::span<int> right) override {
        using Action = void (*)(Sums & sums, std::span<int> v);
        // Static storage lets the array serve as a template argument below. The lambdas capture
        // nothing, so they convert to plain function pointers and receive the parser as a
        // parameter.
        static constexpr RuleAction<Rule, Action> actions[] = {
            {Rule::statement,
             [](Sums& sums, std::span<int> v) { format_to(sums.events, "%d, ", v[0]); }},
            {Rule::plus, [](Sums&, std::span<int> v) { v[0] += v[2]; }},
            {Rule::parentheses, [](Sums&, std::span<int> v) { v[0] = v[1]; }},
        };
        static constexpr auto action_of_rule = bind_actions<actions, common_tests::named_rules>();
        if (const Action action = action_of_rule[rule])
            action(*this, right);
        return right.empty() ? 0 : right[0];
    }

    void parse_error(std::string_view message) override { format_to(events, "%s, ", message); }
    std::string_view token_name(int /*token*/) const override { return {}; }

    std::string_view input_;
};

TEST(Parser, ReducesAndRecovers) {
    // After an error, reports stay silent until three tokens have been shifted. In the fourth row
    // the first ')' comes after only ';' and goes unreported; the second comes after ';', '5' and
    // ';', so it is reported. An error at the end of input leaves nothing to skip to, so the
    // parser gives up.
    const char* const cases[][2] = {
        {"", "accepted"},
        {"1+(2+3);4;", "6, 4, accepted"},
        {"1<2<3;4;", "syntax error, 4, accepted"},
        {"1+?+;);5;);", "syntax error, 5, syntax error, accepted"},
        {"1;2+", "1, syntax error, given up"},
        {"((((((((((1", "yacc stack overflow, given up"},
    };
    for (const auto& [input, events] : cases) {
        Sums parser(input);
        const bool accepted = parser.parse();
        EXPECT_EQ(parser.events + (accepted ? "accepted" : "given up"), events) << input;
    }
    EXPECT_EQ(tables.text_of(1), "statements : /* empty */");
    EXPECT_EQ(tables.text_of(4), "statement : error ';'");
    EXPECT_EQ(tables.text_of(5), "sum : NUMBER");
}

// A name stands for the rule that it ends in sums.y.
TEST(Parser, NamesRules) {
    const std::pair<Rule, std::string_view> cases[] = {
        {Rule::statement, "statement : sum ';'"},
        {Rule::plus, "sum : sum '+' sum"},
        {Rule::parentheses, "sum : '(' sum ')'"},
    };
    for (const auto& [rule, text] : cases)
        EXPECT_EQ(tables.text_of(static_cast<int>(rule)), text);
}

} // namespace
} // namespace kavrin::lr
