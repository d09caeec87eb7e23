#include "common/lr/tables.h"

namespace kavrin::lr {

int Tables::only_reduction(int state) const {
    int rule = 0;
    for (int symbol = 0; symbol < token_count; ++symbol) {
        const int entry = packed_entry(action_base[state], symbol).value_or(0);
        if (entry >= 0 || entry == explicit_error)
            continue;
        if (rule != 0 && rule != -entry)
            return 0;
        rule = -entry;
    }
    return rule;
}

std::string Tables::text_of(int rule) const {
    std::string text = std::string(symbol_names[rule_lhs[rule + first_rule]]) + " :";
    for (int i = 0; i < length_of(rule); ++i)
        text.append(" ").append(symbol_names[rule_symbols[rule_start[rule + first_rule] + i]]);
    return length_of(rule) == 0 ? text + " /* empty */" : text;
}

} // namespace kavrin::lr
