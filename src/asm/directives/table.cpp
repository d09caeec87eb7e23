/*
 * Binds the names of the assembler's directives to what each pass runs for them. A row holds the
 * spellings of one directive, its pass 1 handler, its pass 2 handler and its role, which falls
 * back to Role::other where the row gives none. Where a row names one function twice, that
 * function runs in both passes and has only the Pass it is given to tell them apart. Rows that
 * only matter to the listing, to user messages or to debug records have nullptr for pass 1. The
 * table is constant, so whatever a directive changes lives in the Pass and not here.
 */
#include "asm/directives/table.h"

#include "asm/directives/handlers.h"

namespace kavrin::assembler {
namespace {

using Settings = ListingSettings;

// Mind that BSS, TEXT and DATA without their periods are data directives.
// clang-format off
constexpr Directive directives[] = {
    {".TEXT",                 text_directive,      text_directive},
    {".DATA",                 data_directive,      data_directive},
    {".SECT",                 sect_directive,      sect_directive},
    {".ASECT",                asect_directive,     asect_directive},
    {".BSS",                  bss_directive,       bss_directive},
    {".USECT",                usect_directive,     usect_directive},
    {".SBLOCK",               nullptr,             sblock_directive},
    {".SETSECT",              setsect_directive,   setsect_directive},
    {".EVEN EVEN",            even_directive,      even_directive,       Role::even},
    {".ALIGN ALIGN",          align_directive,     align_directive},
    {".SPACE BSS",            space_directive,     space_directive,      Role::word_member},
    {".BES BES",              space_directive,     space_directive},

    {".BYTE BYTE",            count_integers,      byte_directive,       Role::word_member},
    {".HWORD HWORD DATA",     count_integers,      hword_directive,      Role::word_member},
    {".WORD .INT .LONG LONG", count_integers,      word_directive,       Role::word_member},
    {".FLOAT .DOUBLE",        count_floats,        float_directive,      Role::word_member},
    {".IEEE",                 count_floats,        ieee_directive},
    {".STRING TEXT",          count_string,        string_directive,     Role::string_member},
    {".FIELD FIELD",          field_directive,     field_directive,      Role::field_member},

    {".GLOBAL .GLOBL",        declare_globals,     global_directive},
    {".DEF DEF",              declare_globals,     def_directive},
    {".REF REF",              declare_globals,     ref_directive},
    {".SET .EQU EQU",         define_equate,       set_directive},
    {".LABEL",                define_load_label,   label_directive},
    {".SETSYM",               setsym_directive,    setsym_directive},
    {".NEWBLOCK",             newblock_directive,  newblock_directive},
    {".ASG $ASG",             asg_directive,       asg_directive,        Role::assignment},
    {".EVAL",                 eval_directive,      eval_directive,       Role::assignment},

    {".STRUCT",               struct_directive,    struct_directive},
    {".ENDSTRUCT",            nullptr,             endstruct_directive,  Role::endstruct},
    {".TAG",                  attach_tag,          struct_tag_directive, Role::tag_member},

    {".IF $IF",               if_directive,        if_directive,         Role::if_},
    {".ELSEIF",               elseif_directive,    elseif_directive,     Role::elseif},
    {".ELSE $ELSE",           else_directive,      else_directive,       Role::else_},
    {".ENDIF $ENDIF",         endif_directive,     endif_directive,      Role::endif},
    {".LOOP $LOOP",           loop_directive,      loop_directive,       Role::loop},
    {".BREAK",                break_directive,     break_directive,      Role::break_},
    {".ENDLOOP $ENDLOOP",     endloop_directive,   endloop_directive,    Role::endloop},

    {".MACRO $MACRO",         macro_directive,     macro_directive,      Role::macro},
    {".ENDM $ENDM",           endm_directive,      endm_directive,       Role::endm},
    {".MEXIT",                mexit_directive,     mexit_directive},
    {".VAR $VAR",             var_directive,       var_directive},
    {".MLIB",                 mlib_directive,      mlib_directive},

    {".COPY COPY",            copy_directive,      copy_directive},
    {".INCLUDE INCLUDE",      include_directive,   include_directive},
    {".END END",              end_directive,       end_directive,        Role::end},
    {".VERSION",              version_directive,   version_directive},
    {".EMSG",                 nullptr,             user_error_directive},
    {".WMSG",                 nullptr,             user_warning_directive},
    {".MMSG",                 nullptr,             user_message_directive},

    {".OPTION OPTION",        option_directive,    option_directive},
    {".LIST LIST",            nullptr,             list_directive},
    {".NOLIST UNL",           nullptr,             nolist_directive},
    {".PAGE PAGE",            nullptr,             page_directive},
    {".TITLE TITL",           nullptr,             title_directive},
    {".LENGTH",               nullptr,             length_directive},
    {".WIDTH",                nullptr,             width_directive},
    {".TAB",                  nullptr,             tab_directive},
    {".MLIST",                nullptr,             list_switch_directive<&Settings::expansions, true>},
    {".MNOLIST",              nullptr,             list_switch_directive<&Settings::expansions, false>},
    {".FCLIST",               nullptr,             list_switch_directive<&Settings::conditionals, true>},
    {".FCNOLIST",             nullptr,             list_switch_directive<&Settings::conditionals, false>},
    {".SSLIST",               nullptr,             list_switch_directive<&Settings::substitutions, true>},
    {".SSNOLIST",             nullptr,             list_switch_directive<&Settings::substitutions, false>},

    {".FILE IDT",             note_file_directive, file_directive},
    {".SYM",                  nullptr,             sym_directive},
    {".STAG",                 nullptr,             stag_directive},
    {".UTAG",                 nullptr,             utag_directive},
    {".ETAG",                 nullptr,             etag_directive},
    {".MEMBER",               nullptr,             member_directive},
    {".EOS",                  nullptr,             eos_directive},
    {".FUNC",                 nullptr,             func_directive},
    {".ENDFUNC",              nullptr,             endfunc_directive},
    {".BLOCK",                nullptr,             block_directive},
    {".ENDBLOCK",             nullptr,             endblock_directive},
    {".LINE",                 nullptr,             line_directive},
};
// clang-format on

} // namespace

std::span<const Directive> directive_table() {
    // The span takes its length from the array's type, so a new row needs no count elsewhere. The
    // array has static storage and its names view string literals, so a caller may keep the span
    // or a pointer to a row for the whole run. The pass 1 pointer must be tested before a call,
    // while pass 2 has a handler in each row. A Handler is a plain function pointer with no room
    // for data, which is why the listing switches carry theirs as template arguments: .MLIST and
    // .MNOLIST share one template and differ only in the bool.
    return directives;
}

} // namespace kavrin::assembler
