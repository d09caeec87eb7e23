// Links the entries of the debugging directives into a structure: a tag points past its members, a
// function and a block past their ends, a function to its line numbers and a variable to its tag.
// What is not known when an entry is stored is filled in when its scope closes, or at the very end.
#pragma once

#include "asm/module/sections.h"
#include "asm/output/symbol_entries.h"

#include <span>

namespace kavrin::assembler {

// What .endfunc tells about a function's frame.
struct FrameInfo {
    std::uint32_t saved_registers = 0;
    std::uint32_t size = 0;
};

class DebugEntries {
public:
    DebugEntries(SymbolEntries& entries, Sections& sections, Diagnostics& diagnostics,
                 LetterCase letter_case)
        : entries_(entries), sections_(sections), diagnostics_(diagnostics),
          tag_indexes_(letter_case) {}

    // Completes the entry as its storage class demands, and stores it.
    Entry& add_symbol_entry(Entry entry, FrameInfo frame = {});

    // The tag may be defined further down.
    void refer_to_tag(Entry& stored, std::string_view tag);

    void add_line_entry(coff::LineNumber line);

    void resolve_debug_references(std::span<const coff::SectionHeader> headers);

    bool inside_tag_definition = false;

private:
    struct Scope {
        Entry* entry;
        bool is_function; // else .bf or .bb
    };
    struct Function {
        Entry* entry;
        const Section* section;
    };
    struct TagFixup {
        Entry* entry;
        std::string tag;
    };

    void open_tag(Entry& tag);
    void close_tag(Entry& end);
    void open_function(Entry& function);
    void link_scope_marker(Entry& marker, FrameInfo frame);
    Entry* close_block();
    void close_function(FrameInfo frame);
    bool innermost_is_function() const { return !scopes_.empty() && scopes_.back().is_function; }

    SymbolEntries& entries_;
    Sections& sections_;
    Diagnostics& diagnostics_;

    std::vector<Scope> scopes_;
    std::vector<Function> functions_;
    std::uint32_t lines_in_function_ = 0;

    NameMap<std::uint32_t> tag_indexes_;
    std::vector<TagFixup> tag_fixups_;
    Entry* last_tag_ = nullptr;
};

} // namespace kavrin::assembler
