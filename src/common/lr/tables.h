// The LALR(1) tables of a grammar, as Bison packs them. A program lists its grammar, whose rules
// end with names in place of actions (actions.h), with `kavrin_grammar(front parse/grammar.y)`,
// and includes what Bison makes of it:
//
//     const lr::Tables tables
//     #include "front/grammar.inc"
//         ;
//
// Tokens are known by the codes that the grammar declares, and rules by their position in it,
// counted from 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace kavrin::lr {

constexpr int end_of_input = 0;

struct Action {
    enum class Kind : std::uint8_t { shift, reduce, accept, error };

    Kind kind;
    int number = 0; // the state to shift to, or the rule to reduce by
};

// What a state that can shift `error` does with a token that it has no use for.
enum class ErrorStates {
    // It reduces if it has just one rule to, so that what was read before a syntax error has been
    // acted on by the time it is reported.
    reduce_first,
    // It reports the error, so that recovery starts in this very state.
    report_first,
};

struct Tables {
    template <class T>
    struct Column {
        std::initializer_list<T> items;

        constexpr int size() const { return static_cast<int>(items.size()); }
        constexpr T operator[](int index) const { return items.begin()[index]; }
    };
    using Numbers = Column<std::int16_t>;

    // A state with nothing to shift and one rule to reduce by does not look at the next token.
    bool needs_lookahead(int state) const { return action_base[state] != no_actions; }

    // The parser asks these at every step, so they are defined below, where it can inline them.
    Action action(int state, int token, ErrorStates error_states) const;
    Action default_action(int state) const;
    std::optional<int> shift_error(int state) const;
    int state_after_reduction(int uncovered_state, int rule) const;

    int rule_count() const { return rule_length.size() - first_rule - 1; }
    int length_of(int rule) const { return rule_length[rule + first_rule]; }

    // "declarator : pointer declarator"
    std::string text_of(int rule) const;

    // Bison counts from 1 and puts a start rule of its own first.
    static constexpr int first_rule = 1;

    Numbers action_base;
    Numbers default_reduction;
    Numbers goto_base;
    Numbers default_goto;
    Numbers packed_actions;
    Numbers packed_owner; // the symbol (of an action) or state (of a goto) that an entry is for
    Numbers rule_lhs;
    Numbers rule_length;
    Numbers rule_start;
    Numbers rule_symbols;
    Numbers token_symbol;
    Column<const char*> symbol_names;
    int no_actions;
    int explicit_error;
    int final_state;
    int token_count;

private:
    static constexpr int error_symbol = 1;
    static constexpr int unknown_symbol = 2;

    // The rows of all states overlap in one array; an entry belongs to a row if its owner says so.
    std::optional<int> packed_entry(int base, int key) const {
        const int index = base + key;
        if (index < 0 || index >= packed_owner.size() || packed_owner[index] != key)
            return std::nullopt;
        return packed_actions[index];
    }

    // Bison gives a state that shifts `error` no default reduction; this finds the one it would
    // have.
    int only_reduction(int state) const;
};

inline Action Tables::action(int state, int token, ErrorStates error_states) const {
    const int symbol = token < token_symbol.size() ? token_symbol[token] : unknown_symbol;
    const std::optional<int> entry = packed_entry(action_base[state], symbol);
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

inline Action Tables::default_action(int state) const {
    int rule = default_reduction[state];
    if (rule == 0 && shift_error(state))
        rule = only_reduction(state);
    return rule == 0 ? Action{Action::Kind::error}
                     : Action{Action::Kind::reduce, rule - first_rule};
}

inline std::optional<int> Tables::shift_error(int state) const {
    if (!needs_lookahead(state))
        return std::nullopt;
    const std::optional<int> entry = packed_entry(action_base[state], error_symbol);
    return entry > 0 ? entry : std::nullopt;
}

inline int Tables::state_after_reduction(int uncovered_state, int rule) const {
    const int nonterminal = rule_lhs[rule + first_rule] - token_count;
    return packed_entry(goto_base[nonterminal], uncovered_state)
        .value_or(default_goto[nonterminal]);
}

} // namespace kavrin::lr
