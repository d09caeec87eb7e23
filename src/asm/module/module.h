// What is known of the module being assembled. Pass 1 lays it out; pass 2 fills it in.
#pragma once

#include "asm/module/local_labels.h"
#include "asm/module/remembered_values.h"
#include "asm/module/sections.h"
#include "asm/module/symbol_table.h"
#include "common/target/registers.h"

namespace kavrin::assembler {

struct Module {
    explicit Module(LetterCase letter_case) : symbols(letter_case), setsym_values(letter_case) {}

    void start_pass2(bool absolute_listing) {
        symbols.start_pass2();
        sections.start_pass2(absolute_listing);
        local_labels.start_pass2();
        remembered.start_pass2();
        in_pass2 = true;
    }

    SymbolTable symbols;
    Sections sections;
    LocalLabels local_labels;
    RememberedValues remembered;
    NameMap<std::uint32_t> setsym_values; // linked addresses, for an absolute listing
    target::Model model = target::Model::m61;
    bool in_pass2 = false;
};

} // namespace kavrin::assembler
