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
};

} // namespace kavrin::lr
