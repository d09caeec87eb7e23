// The macros of one pass. A definition is kept as text, from its header line
//
//     NAME .MACRO parameters
//
// to its .endm, and an expansion reads that text like a source file. The macro file, if there is
// one, gets a copy for the user to look at.
#pragma once

#include "asm/source/names.h"
#include "common/host/text_output.h"

#include <deque>
#include <string>

namespace kavrin::assembler {

struct Macro {
    std::string name;
    std::string_view definition;     // empty until a library's macro is first called
    std::string_view library_member; // where it then comes from
};

// Collects the lines of a definition, those of the definitions nested in it included.
class DefinitionText {
public:
    DefinitionText(std::string_view name, std::string_view parameters);

    // Such a line is a comment that is not even stored.
    static bool is_dropped(std::string_view line) { return line.starts_with('!'); }
    // The parameter list of a header line.
    static std::string_view parameters_of(std::string_view header);

    void add_line(std::string_view line, std::string_view operation);
    bool is_complete() const { return open_definitions_ == 0; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
    std::size_t open_definitions_ = 1;
};

bool is_macro_directive(std::string_view operation);

class MacroTable {
public:
    explicit MacroTable(TextOutput* macro_file) : macro_file_(macro_file) {}

    Macro* find(std::string_view name) { return macros_.empty() ? nullptr : macros_.find(name); }

    // Both replace an earlier macro of that name; one that is being expanded runs on unchanged.
    void define(std::string_view name, std::string definition);
    void enter_library_member(std::string_view name, std::string_view member);

    void copy_to_macro_file(std::string_view text);

private:
    NameMap<Macro> macros_{LetterCase::folded};
    std::deque<std::string> definitions_;
    TextOutput* macro_file_;
};

} // namespace kavrin::assembler
