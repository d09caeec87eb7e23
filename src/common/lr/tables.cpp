#include "common/lr/tables.h"

namespace kavrin::lr {
namespace {

constexpr int error_symbol = 1;
constexpr int unknown_symbol = 2;

// The rows of all states overlap in one array; an entry belongs to a row if its owner says so.
std::optional<int> packed_entry(const Tables& tables, int base, int key) {
    const int index = base + key;
    if (index < 0 || index >= tables.packed_owner.size() || tables.packed_owner[index] != key)
        return std::nullopt;
    return tables.packed_actions[index];
}

// Bison gives a state that shifts `error` no default reduction; this finds the one it would have.
int only_reduction(const Tables& tables, int state) {
    int rule = 0;
    for (int symbol = 0; symbol < tables.token_count; ++symbol) {
        const int entry = packed_entry(tables, tables.action_base[state], symbol).value_or(0);
        if (entry >= 0 || entry == tables.explicit_error)
            continue;
        if (rule != 0 && rule != -entry)
            return 0;
        rule = -entry;
    }
    return rule;
}

} // namespace

Action Tables::action(int state, int token, ErrorStates error_states) const {
    const int symbol = token < token_symbol.size() ? token_symbol[token] : unknown_symbol;
    const std::optional<int> entry = packed_entry(*this, action_base[state], symbol);
    if (!entry || symbol == error_symbol) {
        const bool reports = error_states == ErrorStates::report_first && shift_error(state);
        return reports ? Action{Action::Kind::error} : default_action(state);
    }
    if (*entry == explicit_error || *entry == 0)
        return {Action::Kind::error};
    if (*entry < 0)
        return {Action::Kind::reduce, -*entry - first_rule};
    return {*entry == final_state ? Action::Kind::accept : Action::Kind::shift, *entry};
}

Action Tables::default_action(int state) const {
    int rule = default_reduction[state];
    if (rule == 0 && shift_error(state))
        rule = only_reduction(*this, state);
    return rule == 0 ? Action{Action::Kind::error}
                     : Action{Action::Kind::reduce, rule - first_rule};
}

std::optional<int> Tables::shift_error(int state) const {
    if (!needs_lookahead(state))
        return std::nullopt;
    const std::optional<int> entry = packed_entry(*this, action_base[state], error_symbol);
    return entry > 0 ? entry : std::nullopt;
}

int Tables::state_after_reduction(int uncovered_state, int rule) const {
    const int nonterminal = rule_lhs[rule + first_rule] - token_count;
    return packed_entry(*this, goto_base[nonterminal], uncovered_state)
        .value_or(default_goto[nonterminal]);
}

std::string Tables::text_of(int rule) const {
    std::string text = std::string(symbol_names[rule_lhs[rule + first_rule]]) + " :";
    for (int i = 0; i < length_of(rule); ++i)
        text.append(" ").append(symbol_names[rule_symbols[rule_start[rule + first_rule] + i]]);
    return length_of(rule) == 0 ? text + " /* empty */" : text;
}

} // namespace kavrin::lr
