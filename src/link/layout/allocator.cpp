/*
 * Places the output sections in configured memory and leaves a flat list of plain sections. Memory
 * areas are filed once by what a record can ask for; each round of records then looks up its areas
 * there and takes memory from one shared map, so earlier rounds narrow what later ones find. The
 * outcome goes through the record into its section, and a failure counts as an outcome too. Group
 * members get their addresses only after their group has one, and fill sections come after that.
 */
#include "link/layout/allocator.h"

#include "common/coff/records.h"
#include "link/layout/dumps.h"
#include "link/layout/memory_map.h"
#include "link/layout/padding.h"

#include <algorithm>
#include <bit>
#include <span>

namespace kavrin::link {
namespace {

// A dummy section may have a size and still take no memory, so both tests are needed.
bool needs_memory(const OutputSection& section) {
    return !section.is_dummy() && section.size != 0;
}

// A missing page counts as page 0 here, while a lookup in the candidates keeps it missing and so
// accepts areas on any page.
std::uint16_t page_of(const AllocationRecord& record) {
    return record.page.value_or(0);
}

// A load record leaves the run address alone, and a run record leaves the load address alone;
// other types set both. The page goes with the load address, so a separate run allocation does not
// change it.
void set_record_address(AllocationRecord& record, Address address, std::uint16_t page) {
    OutputSection& section = *record.owner;
    if (record.type != AllocationRecord::Type::load)
        section.run_address = low_word(address);
    if (record.type != AllocationRecord::Type::run) {
        section.load_address = low_word(address);
        section.page = page;
    }
    // Set for a failed request as well, which keeps the last round from trying it again.
    record.done = true;
}

// What a record asks of an area: a page, and a name or attributes. Only the load record of a UNION
// member can be without a page; any page will do for it.
using Demand =
    std::tuple<std::optional<std::uint16_t>, std::optional<std::string>, MemoryAttributes>;

// The areas that meet one demand, in ascending order.
class Candidates {
public:
    void add(AreaMap& map) { areas_.push_back(&map); }
    std::span<AreaMap* const> areas() const { return areas_; }

    // Null when none has room. Searches twice for the same reason as AreaMap::find_fit.
    AreaMap* first_with_room(const AllocationRecord& record) {
        // For a size of 0x180 the first search asks for 0x100, and its result serves all sizes
        // from 0x100 to 0x1ff with the same alignment and blocking. An area without room for 0x100
        // has none for 0x180 either, so the second search starts where the first one stopped.
        const Address size = record.owner->size;
        const std::size_t found = search(record, size, search(record, std::bit_floor(size), 0));
        return found < areas_.size() ? areas_[found] : nullptr;
    }

private:
    std::size_t search(const AllocationRecord& record, Address size, std::size_t from) {
        // This count only grows, which is right as long as memory is taken and not given back: an
        // area once found full is not asked again for the same shape.
        std::size_t& full = full_areas_[{size, record.alignment, record.blocking}];
        full = std::max(full, from);
        while (full < areas_.size() && !areas_[full]->find_fit(record, size))
            ++full;
        return full;
    }

    std::vector<AreaMap*> areas_;
    std::map<Shape, std::size_t> full_areas_; // how many, from the first on, have no room for it
};

// The candidates point into the MemoryMap, so the map must outlive the allocator and its areas
// must not move meanwhile.
class Allocator {
public:
    Allocator(Link& link, MemoryMap& memory);

    void allocate_bound(AllocationRecord& record);
    void allocate_by_name(AllocationRecord& record);
    void allocate_by_attributes(AllocationRecord& record);
    void allocate_anywhere(AllocationRecord& record);

private:
    using Areas = std::span<AreaMap* const>;

    void check_binding(const AllocationRecord& record);
    void reserve_at_binding(const AllocationRecord& record);
    void reserve_run(const AllocationRecord& record, Areas areas);
    bool allocate_first_fit(AllocationRecord& record);
    const MemoryArea* area_alike_in_part(const AllocationRecord& record);
    void report_failed_by_name(const AllocationRecord& record);

    const Settings& settings_;
    Reporter& report_;
    std::map<Demand, Candidates> candidates_;
};

Allocator::Allocator(Link& link, MemoryMap& memory)
    : settings_(link.settings), report_(link.report) {
    for (AreaMap& map : memory) {
        const MemoryArea& area = map.area();
        // Filed both with its page and without one, so that a record without a page finds areas on
        // every page. A lookup needs an equal key: the attributes asked for must be exactly those
        // of the area.
        for (const auto page : {std::optional(area.page), std::optional<std::uint16_t>()}) {
            candidates_[{page, std::nullopt, 0}].add(map);
            candidates_[{page, area.name, 0}].add(map);
            candidates_[{page, std::nullopt, area.attributes}].add(map);
        }
    }
}

// Needs a record with a binding. The section gets that address even if reserving it failed, and a
// section that takes no memory gets it without a look at the map.
void Allocator::allocate_bound(AllocationRecord& record) {
    if (!settings_.keep_alignment_off)
        check_binding(record);
    if (needs_memory(*record.owner))
        reserve_at_binding(record);
    set_record_address(record, *record.binding, page_of(record));
}

void Allocator::check_binding(const AllocationRecord& record) {
    const OutputSection& section = *record.owner;
    const Address address = *record.binding;
    // Padding would move the section, and a bound section does not move, so a misfit only earns a
    // warning.
    if (align_padding(record.alignment, address) != 0) {
        report_.warning("binding address %02x incompatible with alignment for %s", address,
                        section.name);
    }
    if (block_padding(record.blocking, section.size, address) != 0) {
        report_.warning("binding address %02x incompatible with blocking for %s", address,
                        section.name);
    }
}

void Allocator::reserve_at_binding(const AllocationRecord& record) {
    const std::string& name = record.owner->name;
    const Address address = *record.binding;
    const Areas areas = candidates_[{page_of(record), std::nullopt, 0}].areas();

    // Relies on the ascending order of the areas. Ends are exclusive: with areas from 0 to 0x100
    // and from 0x200 to 0x300, address 0x100 passes over the first and finds the second, whose
    // origin lies beyond it, so the address is outside all memory.
    const auto first = std::partition_point(
        areas.begin(), areas.end(), [&](const AreaMap* map) { return map->end() <= address; });
    if (first == areas.end() || (*first)->area().origin > address) {
        report_.error("binding address %02x for %s is outside all memory on page %d", address, name,
                      page_of(record));
        return;
    }
    if (const MemoryPiece piece = (*first)->piece_at(address); piece.owner) {
        report_.error("binding address %02x for %s overlays %s at %02x", address, name,
                      piece.owner->name, piece.address);
        return;
    }
    (*first)->split_piece(address);
    // The split lets a free piece begin at the binding address itself, as reserve_run expects of
    // its first piece.
    reserve_run(record, Areas(first, areas.end()));
}

// Gathers adjacent free pieces, from the binding address in the first of `areas` on, until the
// section is covered.
void Allocator::reserve_run(const AllocationRecord& record, Areas areas) {
    const OutputSection& section = *record.owner;
    const Address start = *record.binding;
    const Address need = start + section.size;

    // Index of the last area that the run has entered. With a binding of 0x80, a size of 0x100 and
    // two free areas that meet at 0x100, the first step moves `end` to 0x100 and the second enters
    // area 1, which must cover the rest up to 0x180.
    std::size_t last = 0;
    Address end = start;
    std::optional<MemoryPiece> obstacle;
    while (end < need && !obstacle) {
        if (end == areas[last]->end() && last + 1 == areas.size())
            break;
        const std::size_t next = end == areas[last]->end() ? last + 1 : last;
        const AreaMap& map = *areas[next];
        const MemoryPiece piece = map.piece_at(next == last ? end : map.area().origin);
        // A piece that does not start at `end` means a gap between two areas, which stops the run
        // just as an occupied piece does.
        if (piece.owner || piece.address != end) {
            obstacle = piece;
        } else {
            last = next;
            end = piece.end;
        }
    }

    // A section that would run past the address space gets the message below instead, whatever
    // stands in its way. An obstacle within the space ends the call with nothing taken.
    if (obstacle && need <= address_space_size) {
        if (obstacle->owner) {
            report_.error("%s at %02x overlays %s at %02x", section.name, start,
                          obstacle->owner->name, obstacle->address);
        } else {
            report_.error("%s enters unconfigured memory at %02x", section.name, low_word(end));
        }
        return;
    }
    if (end < need) {
        report_.error("%s won't fit into configured memory at %02x (page %d)", section.name, start,
                      page_of(record));
    }
    // If the section did not fit, the part that was covered is still taken, which keeps later
    // sections out of it. If it did, `need` leaves the rest of the last piece free.
    for (AreaMap* map : areas.first(last + 1))
        map->take(start, std::min(end, need), section);
}

// Without success the section gets address 0. One that needs no memory fits into any area.
bool Allocator::allocate_first_fit(AllocationRecord& record) {
    const OutputSection& section = *record.owner;
    Candidates& candidates = candidates_[{record.page, record.area_name, record.attributes}];
    // Nothing is reserved, so several such sections may share the padded start of the first area.
    // Without a candidate area, the search below finds nothing and the request fails.
    if (!needs_memory(section) && !candidates.areas().empty()) {
        const MemoryArea& area = candidates.areas().front()->area();
        set_record_address(
            record, padded_start(area.origin, section.size, record.alignment, record.blocking),
            area.page);
        return true;
    }
    AreaMap* map = candidates.first_with_room(record);
    // The search only tells which area has room; the start comes from asking that area again with
    // the full size.
    const std::optional<Address> start = map ? map->find_fit(record, section.size) : std::nullopt;
    if (!start) {
        set_record_address(record, 0, page_of(record));
        return false;
    }
    map->take(*start, *start + section.size, section);
    // The area's page, not the record's: a record without a page learns only here where it landed.
    set_record_address(record, *start, map->area().page);
    return true;
}

// Only the characters of a short COFF name count: a longer one must still name the area as written.
const MemoryArea* Allocator::area_alike_in_part(const AllocationRecord& record) {
    for (const AreaMap* map : candidates_[{record.page, record.area_name, 0}].areas()) {
        // Areas whose names agree in the characters that count share one key. One that is written
        // differently is enough to refuse the request, even if the area that was meant is listed
        // too.
        if (map->area().written_name != record.written_area_name)
            return &map->area();
    }
    return nullptr;
}

// The look-alike check comes first, since a first fit could quietly settle in the wrong area.
void Allocator::allocate_by_name(AllocationRecord& record) {
    if (const MemoryArea* alike = area_alike_in_part(record)) {
        report_.error(record.area_named_at,
                      "memory area %s for %s cannot be told from %s: only %d characters count",
                      record.written_area_name, record.owner->name, alike->written_name,
                      coff::short_name_length);
        set_record_address(record, 0, page_of(record));
    } else if (!allocate_first_fit(record)) {
        report_failed_by_name(record);
    }
}

// A section takes its page from its own `page`, or page 0, never from the area that it names: the
// message says so when the area is elsewhere, as `> IO` for an IO on page 1 needs `page = 1`.
void Allocator::report_failed_by_name(const AllocationRecord& record) {
    const std::string& name = *record.area_name;
    // The lookups below may add entries to the map, but std::map leaves its nodes in place, so
    // this span stays valid.
    const Areas on_any_page = candidates_[{std::nullopt, name, 0}].areas();
    if (on_any_page.empty()) {
        report_.error("cannot allocate %s in %s: no memory area is named %s", record.owner->name,
                      name, name);
    } else if (candidates_[{record.page, name, 0}].areas().empty()) {
        report_.error("cannot allocate %s in %s: %s is on page %d, not on page %d",
                      record.owner->name, name, name, on_any_page.front()->area().page,
                      page_of(record));
    } else {
        report_.error("cannot allocate %s in %s (page %d)", record.owner->name, name,
                      page_of(record));
    }
}

void Allocator::allocate_by_attributes(AllocationRecord& record) {
    if (!allocate_first_fit(record))
        report_.error("cannot allocate %s (page %d)", record.owner->name, page_of(record));
}

void Allocator::allocate_anywhere(AllocationRecord& record) {
    const OutputSection& section = *record.owner;
    // Tested before the first fit, which would give such a section the start of an area instead of
    // 0.
    if (!needs_memory(section)) {
        set_record_address(record, 0, page_of(record));
    } else if (!allocate_first_fit(record)) {
        report_.error("can't allocate %s, size %08x (page %d)", section.name, section.size,
                      page_of(record));
    }
}

// The members of a GROUP follow one another; those of a UNION all start at its address.
void place_members(const OutputSection& group) {
    Address offset = 0;
    for (OutputSection* member : group.members) {
        // A member with a load allocation of its own keeps that address and page, yet its run
        // address still comes from the group.
        if (!member->load.done) {
            member->load_address = low_word(group.load_address + offset);
            member->page = group.page;
        }
        member->run_address = low_word(group.run_address + offset);
        // In a GROUP at 0x100 whose members have sizes 0x20 and 0x10, the second starts at 0x120;
        // a dummy between them would add nothing. For a UNION the offset stays 0.
        if (group.kind == SectionKind::group && !member->is_dummy())
            offset += member->size;
    }
}

// Areas may lie on any page of 16 bits, but a section header has 8 bits for the page of its
// section: wherever the page came from (the section, its area, its group), it must fit there.
void check_section_pages(const SectionList& sections, Reporter& report) {
    for (const OutputSection* section : sections) {
        if (section->page > UINT8_MAX)
            report.error("page %d of section %s does not fit in 8 bits", section->page,
                         section->name);
    }
}

// Returns whether there was any GROUP or UNION.
bool flatten_groups(SectionList& sections) {
    bool found = false;
    for (const OutputSection* section : sections) {
        place_members(*section);
        found |= section->kind != SectionKind::plain;
    }
    sections.flatten();
    return found;
}

void allocate_records(Allocator allocator, const AllocationList& records) {
    // The first three rounds pick records by what they ask for, the last by what is still open.
    // Fixed addresses go first because they cannot give way to a section that was placed by first
    // fit.
    for (AllocationRecord* record : records) {
        if (record->binding)
            allocator.allocate_bound(*record);
    }
    for (AllocationRecord* record : records) {
        if (record->area_name)
            allocator.allocate_by_name(*record);
    }
    for (AllocationRecord* record : records) {
        if (record->attributes != 0)
            allocator.allocate_by_attributes(*record);
    }
    for (AllocationRecord* record : records) {
        if (!record->done)
            allocator.allocate_anywhere(*record);
    }
}

} // namespace

void allocate_memory(Link& link, const AllocationList& records) {
    // The allocator marks its pieces in this map and add_fill_sections works from the result, so
    // one map has to serve both.
    MemoryMap memory(link.memory.begin(), link.memory.end());
    dump_output_sections(link, 1, "");
    dump_allocation_records(link.trace, 1, records);
    dump_memory_pieces(link.trace, 1, memory);

    allocate_records(Allocator(link, memory), records);
    dump_output_sections(link, 2, "\n>>> DONE ALLOC");
    if (flatten_groups(link.sections))
        dump_output_sections(link, 1, "\n>>> FLATTEN GROUPS/UNIONS");
    if (add_fill_sections(link.sections, memory, link.report))
        dump_output_sections(link, 2, "\n>>> ADD FILL SECTIONS");
    // Comes last so that pages passed down to group members, and those of fill sections, are
    // checked too.
    check_section_pages(link.sections, link.report);
}

} // namespace kavrin::link
