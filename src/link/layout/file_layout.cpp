/*
 * Assigns file positions in the order headers, section data, relocation entries, line numbers,
 * symbol table. One running offset passes through all the steps, so their order is the order in
 * the file. The section list must be final, since its length decides where the data begins.
 */
#include "link/layout/file_layout.h"

#include <utility>

namespace kavrin::link {
namespace {

using enum coff::SectionFlag;

// A copy section was a dummy only so that it would get no memory; it may still have data.
void settle_whether_written(OutputSection& section) {
    if (section.flags.has(STYP_COPY))
        section.flags.clear(STYP_DSECT);
    else if (section.flags.has({STYP_DSECT, STYP_NOLOAD}))
        section.initialized = false;
}

// Relocation entries and line numbers go with the data that they describe.
void count_entries(OutputSection& section, const Settings& settings) {
    for (InputSection* input : section.contents) {
        if (!is_copied(*input))
            continue;
        // Inputs with 5 and 3 line numbers get 0 and 5 here, and the section ends with 8.
        input->lines_before = section.line_count;
        if (settings.relocatable)
            section.reloc_count += input->header.s_nreloc;
        if (!settings.strip)
            section.line_count += input->header.s_nlnno;
    }
}

} // namespace

void set_file_offsets(Link& link) {
    std::uint64_t offset = coff::FileHeader::size + coff::OptionalHeader::size +
                           coff::SectionHeader::size * link.sections.size();
    const auto reserve = [&offset](std::uint64_t bytes) {
        return std::exchange(offset, offset + bytes);
    };

    int number = 0;
    for (OutputSection* section : link.sections) {
        section->number = ++number;
        // Must precede the test of `initialized`, which it may clear; otherwise a section that is
        // not written would take up file space.
        settle_whether_written(*section);
        if (section->initialized)
            section->data_offset = reserve(coff::word_bytes * section->size);
        count_entries(*section, link.settings);
    }
    // Needs the counts from the whole first pass, as relocation entries start behind the data of
    // the last section.
    for (OutputSection* section : link.sections) {
        if (section->reloc_count != 0)
            section->reloc_offset = reserve(coff::Relocation::size * section->reloc_count);
    }
    for (OutputSection* section : link.sections) {
        if (section->line_count != 0)
            section->line_offset = reserve(coff::LineNumber::size * section->line_count);
    }
    link.symbol_table_offset = offset;
}

} // namespace kavrin::link
