// Binds the actions of a language to the rules of its grammar by name. In grammar.y each rule ends
// with its name, or with {} if it has no action; Bison turns down a rule with neither, or with a
// name that another rule has:
//
//     sum : NUMBER        {}
//         | sum '+' sum   { plus }
//
// From that `kavrin_grammar` makes "TARGET/rules.h", with `enum class Rule { plus = 3 }` (the
// rule's number, which the trace shows) and `named_rules`, which lists each enumerator once. The
// language writes a table with a row for each name, and binds it:
//
//     constexpr lr::RuleAction<Rule, Action> actions[] = {{Rule::plus, add}};
//     constexpr auto action_of_rule = lr::bind_actions<actions, named_rules>();
//
// A row for a name that grammar.y lacks does not compile. A name without a row, or with two, fails
// an assertion in `has_one_action`, which the compiler shows with the name. So a rule can be moved:
// that changes the numbers of rules and states that the trace shows, and nothing else, unless the
// move decides a reduce/reduce conflict, which the earlier rule wins.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace kavrin::lr {

template <class Rule, class Action>
struct RuleAction {
    Rule rule;
    Action action;
};

// The action of each rule by its number, or a null one.
template <class Action, std::size_t size>
class ActionsByRule {
public:
    constexpr Action operator[](int rule) const {
        return rule < static_cast<int>(size) ? actions_[rule] : Action();
    }

private:
    template <const auto& actions, const auto& named_rules>
    friend consteval auto bind_actions();

    std::array<Action, size> actions_{};
};

template <const auto& actions, auto rule>
consteval bool has_one_action() {
    constexpr auto rows = std::ranges::count(actions, rule, [](auto row) { return row.rule; });
    static_assert(rows > 0, "the rule named above has no row in the table of actions");
    static_assert(rows < 2, "the rule named above has two rows in the table of actions");
    return true;
}

template <const auto& actions, const auto& named_rules>
consteval auto bind_actions() {
    static_assert([]<std::size_t... i>(std::index_sequence<i...>) {
        return (has_one_action<actions, named_rules[i]>() && ...);
    }(std::make_index_sequence<std::size(named_rules)>()));

    constexpr auto last_rule = static_cast<std::size_t>(std::ranges::max(named_rules));
    ActionsByRule<decltype(actions[0].action), last_rule + 1> by_rule;
    for (const auto& [rule, action] : actions)
        by_rule.actions_[static_cast<std::size_t>(rule)] = action;
    return by_rule;
}

} // namespace kavrin::lr
