# A Bison skeleton that writes the tables, as the initializer of an lr::Tables, and a header that
# names the rules. Each rule of the grammar ends with its name in braces, or with {} if it has no
# action (common/lr/actions.h); a rule with neither, with other code, or with a name that another
# rule has, is an error.
m4_define([b4_null], [nullptr])

# kv_column(TABLE, INDEX): an entry of one of Bison's tables, which are lists of numbers.
m4_define([kv_column], [m4_argn(m4_eval([$2] + 1), m4_unquote($1))])

# kv_complain(RULE, MESSAGE): an error about a rule, at its line in the grammar. RULE is numbered as
# Bison numbers rules in its tables, from 2.
m4_define([kv_complain],
[kv_make_text([$1])m4_pushdef([kv_at], m4_bpatsubst(b4_file_name, ["])[:]kv_column([b4_rline], [$1])[.1])dnl
b4_complain_at(kv_at, kv_at, [[rule "%s": %s]], m4_dquote(m4_defn([kv_text])), [$2])m4_popdef([kv_at])])

# kv_make_text(RULE): defines kv_text as the rule as the trace shows it.
m4_define([kv_symbol], [m4_indir([b4_symbol(]$1[, tag)])])
m4_define([kv_make_text],
[m4_define([kv_text], kv_symbol(kv_column([b4_r1], [$1]))[ :])dnl
m4_if(kv_column([b4_r2], [$1]), 0, [m4_append([kv_text], [ /* empty */])],
      [m4_for([kv_i], 0, m4_eval(kv_column([b4_r2], [$1]) - 1), 1,
              [m4_append([kv_text],
                         [ ]kv_symbol(kv_column([b4_rhs], m4_eval(kv_column([b4_prhs], [$1]) + kv_i))))])])])

# Bison hands each action to b4_case, its code after a line marker.
m4_define([b4_case],
[m4_define([kv_has_action($1)])dnl
m4_bmatch([$2], [dnl
. *{ *\w* *}.\'], [kv_name_rule([$1], m4_bregexp([$2], [{ *\(\w*\) *}], [[\1]]))],
          [kv_complain([$1], [[the action of a rule is its name, or {} if it has none]])])])
m4_define([kv_name_rule],
[m4_ifval([$2],
[m4_ifdef([kv_rule_named($2)],
          [kv_complain([$1], [[another rule is named $2]])],
          [m4_define([kv_rule_named($2)])dnl
m4_append([kv_numbered_names], [$2 = ]m4_eval([$1] - 1), [,
    ])m4_append([kv_named_rules], [Rule::$2], [,
    ])])])])

b4_actions
m4_for([kv_rule], 2, b4_rules_number, 1,
       [m4_ifdef([kv_has_action(]kv_rule[)], [],
                 [kv_complain(kv_rule, [[it needs its name at the end, or {} if it has no action]])])])

b4_output_begin([b4_parser_file_name])[
// Made by Bison from a grammar file. Do not edit.
{
    .action_base = {{]b4_pact[}},
    .default_reduction = {{]b4_defact[}},
    .goto_base = {{]b4_pgoto[}},
    .default_goto = {{]b4_defgoto[}},
    .packed_actions = {{]b4_table[}},
    .packed_owner = {{]b4_check[}},
    .rule_lhs = {{]b4_r1[}},
    .rule_length = {{]b4_r2[}},
    .rule_start = {{]b4_prhs[}},
    .rule_symbols = {{]b4_rhs[}},
    .token_symbol = {{]b4_translate[}},
    .symbol_names = {{]b4_tname[}},
    .no_actions = ]b4_pact_ninf[,
    .explicit_error = ]b4_table_ninf[,
    .final_state = ]b4_final_state_number[,
    .token_count = ]b4_tokens_number[,
}
]b4_output_end

b4_output_begin([b4_spec_header_file])[
// Made by Bison from a grammar file. Do not edit.
#pragma once

#include <cstdint>

namespace ]b4_percent_define_get([[api.namespace]])[ {

// The rules that have an action, by their names and numbers in the grammar.
enum class Rule : std::int16_t {
    ]m4_defn([kv_numbered_names])[,
};

// Each of them once.
constexpr Rule named_rules[] = {
    ]m4_defn([kv_named_rules])[,
};

} // namespace ]b4_percent_define_get([[api.namespace]])[
]b4_output_end
