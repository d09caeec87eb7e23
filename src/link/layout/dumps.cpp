/*
 * Prints the state of the layout as tables for tracing and changes nothing in it. Each dump
 * returns at once when the trace does not show its level; otherwise it walks its list and writes a
 * row or two per entry. Small helpers condense optional properties into bit masks and the progress
 * of allocation into words.
 */
#include "link/layout/dumps.h"

namespace kavrin::link {
namespace {

using Type = AllocationRecord::Type;

// The dumps show a row of properties as one mask, in hexadecimal.
constexpr unsigned bit_if(bool condition, unsigned bit) {
    return condition ? bit : 0;
}

unsigned osflags_of(const OutputSection& section) {
    return bit_if(section.fill.has_value(), 0x01) | bit_if(section.initialized, 0x02) |
           bit_if(section.kind == SectionKind::group, 0x04) |
           bit_if(section.kind == SectionKind::overlay, 0x08);
}

// A record that names an area and has an alignment shows 0022. An explicit page 0 still sets 0x40,
// since what counts is whether a page was given, not its number.
unsigned specification_of(const AllocationRecord& record) {
    return bit_if(record.binding.has_value(), 0x01) | bit_if(record.area_name.has_value(), 0x02) |
           bit_if(record.attributes != 0, 0x04) | bit_if(record.alignment != 0, 0x20) |
           bit_if(record.page.has_value(), 0x40) | bit_if(record.blocking != 0, 0x80);
}

std::string_view type_name(const AllocationRecord& record) {
    // Being done hides the type, so the type can be read only from a dump made before the record
    // is allocated.
    if (record.done)
        return "DONE";
    switch (record.type) {
    case Type::run: return "RUN ";
    case Type::load: return "LOAD";
    case Type::both: return "BOTH";
    case Type::none: break;
    }
    return "NULL";
}

// Which addresses are still to be allocated.
std::string_view open_allocations(OutputSection& section) {
    const auto awaits = [](const AllocationRecord& record, Type type) {
        return !record.done && record.type == type;
    };
    // A record for both addresses is looked for only in the load record, and while it is open
    // there is nothing more to tell. With separate records, a finished load and an open run give
    // RUN ONLY.
    if (awaits(section.load_record(), Type::both))
        return "BOTH";
    const bool load = awaits(section.load_record(), Type::load);
    const bool run = awaits(section.run_record(), Type::run);
    if (load)
        return run ? "LOAD+RUN" : "LOAD ONLY";
    return run ? "RUN ONLY" : "NONE";
}

// `digits` is a minimum width filled with zeros: a size of 0x40 prints as 40 with 1 digit and as
// 00000040 with 8.
std::string describe(OutputSection& section, std::string_view indent, int digits) {
    return format("%s%-8s: size %0*x, paddr %0*x, vaddr %0*x\n", indent, section.name, digits,
                  section.size, digits, section.run_address, digits, section.load_address) +
           format("%s          hdr flags %x  osflags %x  altype %s\n", indent, section.flags.bits(),
                  osflags_of(section), open_allocations(section));
}

} // namespace

void dump_configured_memory(Link& link, int level) {
    if (!link.trace.shows(level))
        return;
    link.trace.print(level, "\n\nCONFIGURED MEMORY ************************\n"
                            " addr   page   origin    length  head     tail      attr    name\n");
    constexpr int no_piece = 0; // the areas have not been cut into pieces yet
    int number = 0;
    for (const MemoryArea& area : link.memory) {
        link.trace.print(level, "%-8x %-4d %08x %09x %-8x %-8x  %04x  %s\n", ++number, area.page,
                         area.origin, area.length, no_piece, no_piece, area.attributes, area.name);
    }
}

// Shown before allocation, when each area is one free piece.
void dump_memory_pieces(Trace& trace, int level, const MemoryMap& memory) {
    if (!trace.shows(level))
        return;
    trace.print(level, "\n\nAVLIST ***********************************\n"
                       " addr     prev     next      paddr    size"
                       "    type  memp     regp    outsect\n");
    constexpr int free_type = 1;
    for (std::size_t number = 1; number <= memory.size(); ++number) {
        const MemoryArea& area = memory[number - 1].area();
        // Row numbers stand in for links, and 0 means no neighbour: three areas give 0, 1, 2 for
        // prev and 2, 3, 0 for next.
        const std::size_t next = number < memory.size() ? number + 1 : 0;
        trace.print(level, "%-8x %-8x %-8x %08x %09x   %d  %-8x \n", number, number - 1, next,
                    area.origin, area.length, free_type, number);
    }
}

void dump_output_sections(Link& link, int level, std::string_view occasion) {
    if (!link.trace.shows(level))
        return;
    constexpr int full_width = 8;
    link.trace.print(level, "%s\n\nOUTPUT SECTION LIST **********************\n", occasion);
    for (OutputSection* section : link.sections) {
        // Only a plain section at the top level is printed without leading zeros; groups, unions
        // and their members get the full width. Once the groups are flattened, the inner loop has
        // nothing left to print.
        const bool is_plain = section->kind == SectionKind::plain;
        link.trace.print(level, "%s", describe(*section, "", is_plain ? 1 : full_width));
        for (OutputSection* member : section->members)
            link.trace.print(level, "%s", describe(*member, "  ", full_width));
    }
}

void dump_allocation_records(Trace& trace, int level, const AllocationList& records) {
    if (!trace.shows(level))
        return;
    trace.print(level, "\n\nALLOCATION RECORDS\n");
    for (const AllocationRecord* record : records) {
        // The page appears only as a bit of the mask. The other parts of the request follow with
        // their values, each only if it was given, so rows differ in length.
        trace.print(level, "%-8s (%-5s):   spec=%04x", record->owner->name, type_name(*record),
                    specification_of(*record));
        if (record->binding)
            trace.print(level, "  bind=%08x", *record->binding);
        if (record->area_name)
            trace.print(level, "  own=%s", *record->area_name);
        if (record->attributes != 0)
            trace.print(level, "  attr=%04x", record->attributes);
        if (record->alignment != 0)
            trace.print(level, "  align=%u", record->alignment);
        if (record->blocking != 0)
            trace.print(level, "  block=%u", record->blocking);
        trace.print(level, "\n");
    }
}

} // namespace kavrin::link
