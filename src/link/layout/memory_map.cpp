#include "link/layout/memory_map.h"

#include "link/layout/padding.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kavrin::link {
namespace {

constexpr char default_area_name[] = "*dfltmem";

} // namespace

AreaMap::AreaMap(const MemoryArea& area)
    : area_(&area), end_(std::min(area.end(), address_space_size)) {
    free_[area.origin] = {area.origin, end_};
}

MemoryPiece AreaMap::piece_at(Address address) const {
    const auto next_free = free_.upper_bound(address);
    if (next_free != free_.begin() && address < std::prev(next_free)->second.end)
        return std::prev(next_free)->second;
    return std::prev(used_.upper_bound(address))->second;
}

std::vector<MemoryPiece> AreaMap::pieces() const {
    std::vector<MemoryPiece> all;
    for (Address address = area_->origin; address < end_; address = all.back().end)
        all.push_back(piece_at(address));
    return all;
}

void AreaMap::split_piece(Address address) {
    const auto next = free_.lower_bound(address);
    if (next == free_.begin())
        return;
    MemoryPiece& lower = std::prev(next)->second;
    if (address < lower.end)
        free_[address] = {address, std::exchange(lower.end, address)};
}

void AreaMap::take(Address start, Address end, const OutputSection& owner) {
    split_piece(start);
    split_piece(end);
    for (auto piece = free_.lower_bound(start); piece != free_.end() && piece->first < end;) {
        piece->second.owner = &owner;
        used_.insert(free_.extract(piece++));
    }
}

Address AreaMap::end_of_free_run(Pieces::const_iterator piece) const {
    Address end = piece->second.end;
    while (++piece != free_.end() && piece->first == end)
        end = piece->second.end;
    return end;
}

// The address of the first free piece from `from` on that suits `size` words, or the area's end.
Address AreaMap::first_suitable(const AllocationRecord& record, Address size, Address from) {
    Address& searched = searched_up_to_[{size, record.alignment, record.blocking}];
    for (auto piece = free_.lower_bound(std::max(searched, from)); piece != free_.end(); ++piece) {
        const Address start = padded_start(piece->first, size, record.alignment, record.blocking);
        if (start + size <= (record.names_memory() ? end_of_free_run(piece) : piece->second.end))
            return searched = piece->first;
    }
    return searched = end_;
}

// A first search, for the size rounded down to a power of 2, lets sections of many different sizes
// share what is known about the small gaps.
std::optional<Address> AreaMap::find_fit(const AllocationRecord& record, Address size) {
    const Address earliest = first_suitable(record, std::bit_floor(size), 0);
    const Address piece = first_suitable(record, size, earliest);
    if (piece == end_)
        return std::nullopt;
    return padded_start(piece, size, record.alignment, record.blocking);
}

namespace {

// After an overlap the scan starts afresh behind the dropped area.
void drop_overlapping_areas(std::vector<MemoryArea>& areas, Reporter& report) {
    std::vector<MemoryArea*> by_page;
    by_page.reserve(areas.size());
    for (MemoryArea& area : areas)
        by_page.push_back(&area);
    std::stable_sort(by_page.begin(), by_page.end(),
                     [](const auto* a, const auto* b) { return a->page < b->page; });

    for (std::size_t i = 0; i + 1 < by_page.size(); ++i) {
        const MemoryArea& first = *by_page[i];
        MemoryArea& second = *by_page[i + 1];
        if (first.page == second.page && first.end() > second.origin) {
            report.error("memory types %s and %s on page %d overlap", first.name, second.name,
                         first.page);
            second.length = 0;
            ++i;
        }
    }
    std::erase_if(areas, [](const MemoryArea& area) { return area.length == 0; });
}

} // namespace

void check_memory(Link& link) {
    if (link.memory.empty()) {
        link.memory.push_back({.name = default_area_name,
                               .written_name = default_area_name,
                               .length = address_space_size,
                               .attributes = all_memory_attributes});
    }
    std::stable_sort(link.memory.begin(), link.memory.end(),
                     [](const auto& a, const auto& b) { return a.origin < b.origin; });
    drop_overlapping_areas(link.memory, link.report);
}

// From the thousand and first on, the names no longer fit and repeat earlier ones. Each section
// is still written at its own place with its own fill, so only the names suffer.
bool add_fill_sections(SectionList& sections, const MemoryMap& memory, Reporter& report) {
    int count = 0;
    bool cut_reported = false;
    for (const AreaMap& map : memory) {
        const MemoryArea& area = map.area();
        if (!area.fill)
            continue;
        for (const MemoryPiece& piece : map.pieces()) {
            if (piece.owner)
                continue;
            const std::string full_name = format("$fill%03d", count++);
            const std::string name = full_name.substr(0, coff::short_name_length);
            if (name != full_name && !std::exchange(cut_reported, true))
                report.warning("fill section name %s truncated to %s, and so are those after it",
                               full_name, name);
            OutputSection& section = sections.new_output_section(name);
            section.load_address = section.run_address = piece.address;
            section.size = piece.end - piece.address;
            section.page = area.page;
            section.fill = area.fill;
            section.initialized = true;
            section.load.done = section.run.done = true;
        }
    }
    return count != 0;
}

} // namespace kavrin::link
