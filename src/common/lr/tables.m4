# A Bison skeleton that writes nothing but the tables, as the initializer of an lr::Tables.
m4_define([b4_null], [nullptr])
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
