// The handlers that the directive table names, by the file that holds them.
#pragma once

#include "asm/labels.h"
#include "asm/pass.h"

namespace kavrin::assembler {

// Warns of anything that is left, from the current token on.
inline void check_trailing_operands(Pass& pass) {
    if (!pass.scanner.at_end())
        pass.report(Message::trailing_operands);
}

// sections.cpp
void text_directive(Pass& pass);
void data_directive(Pass& pass);
void sect_directive(Pass& pass);
void asect_directive(Pass& pass);
void bss_directive(Pass& pass);
void usect_directive(Pass& pass);
void sblock_directive(Pass& pass);
void setsect_directive(Pass& pass);
void even_directive(Pass& pass);
void align_directive(Pass& pass);
void space_directive(Pass& pass);

// data.cpp
void count_integers(Pass& pass);
void count_floats(Pass& pass);
void count_string(Pass& pass);
void byte_directive(Pass& pass);
void hword_directive(Pass& pass);
void word_directive(Pass& pass);
void float_directive(Pass& pass);
void ieee_directive(Pass& pass);
void string_directive(Pass& pass);
void field_directive(Pass& pass);

// symbols.cpp
void declare_globals(Pass& pass);
void global_directive(Pass& pass);
void def_directive(Pass& pass);
void ref_directive(Pass& pass);
void define_equate(Pass& pass);
void set_directive(Pass& pass);
void define_load_label(Pass& pass);
void label_directive(Pass& pass);
void setsym_directive(Pass& pass);
void newblock_directive(Pass& pass);
void asg_directive(Pass& pass);
void eval_directive(Pass& pass);

// structures.cpp
void struct_directive(Pass& pass);
void endstruct_directive(Pass& pass);
void attach_tag(Pass& pass);
void struct_tag_directive(Pass& pass);

// blocks.cpp
void if_directive(Pass& pass);
void elseif_directive(Pass& pass);
void else_directive(Pass& pass);
void endif_directive(Pass& pass);
void loop_directive(Pass& pass);
void break_directive(Pass& pass);
void endloop_directive(Pass& pass);

// macros.cpp
void macro_directive(Pass& pass);
void invoke_macro(Pass& pass, Macro& macro);
void endm_directive(Pass& pass);
void mexit_directive(Pass& pass);
void var_directive(Pass& pass);

// macro_library.cpp
void mlib_directive(Pass& pass);
bool load_library_macro(Pass& pass, const Macro& macro);

// control.cpp
void copy_directive(Pass& pass);
void include_directive(Pass& pass);
void end_directive(Pass& pass);
void version_directive(Pass& pass);
void user_error_directive(Pass& pass);
void user_warning_directive(Pass& pass);
void user_message_directive(Pass& pass);

// listing_control.cpp
void option_directive(Pass& pass);
void list_directive(Pass& pass);
void nolist_directive(Pass& pass);
void page_directive(Pass& pass);
void title_directive(Pass& pass);
void length_directive(Pass& pass);
void width_directive(Pass& pass);
void tab_directive(Pass& pass);

template <bool ListingSettings::*setting, bool on>
void list_switch_directive(Pass& pass) {
    pass.listing.settings.*setting = on;
}

// debug.cpp
void note_file_directive(Pass& pass);
void file_directive(Pass& pass);
void sym_directive(Pass& pass);
void member_directive(Pass& pass);
void stag_directive(Pass& pass);
void utag_directive(Pass& pass);
void etag_directive(Pass& pass);
void eos_directive(Pass& pass);
void func_directive(Pass& pass);
void endfunc_directive(Pass& pass);
void block_directive(Pass& pass);
void endblock_directive(Pass& pass);
void line_directive(Pass& pass);

} // namespace kavrin::assembler
