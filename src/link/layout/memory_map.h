// The configured memory, cut into free and used pieces. Pieces are only ever split, and only ever
// turn from free to used.
#pragma once

#include "link/model/link.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace kavrin::link {

struct MemoryPiece {
    Address address = 0;
    Address end = 0;
    const OutputSection* owner = nullptr; // none: free
};

// What decides whether a section fits into a gap: its size, alignment and blocking.
using Shape = std::tuple<Address, std::uint32_t, std::uint32_t>;

// The pieces of one memory area.
class AreaMap {
public:
    explicit AreaMap(const MemoryArea& area);

    const MemoryArea& area() const { return *area_; }
    Address end() const { return end_; }

    // The piece that holds `address`, which must lie in the area.
    MemoryPiece piece_at(Address address) const;
    // All pieces in address order.
    std::vector<MemoryPiece> pieces() const;

    // Makes a piece start at `address`, if that lies inside a free one.
    void split_piece(Address address);
    // Marks the free words from `start` up to `end` as used.
    void take(Address start, Address end, const OutputSection& owner);

    // The lowest address at which `size` words fit into free memory as the record asks. Two free
    // pieces are adjacent only where a binding has failed; only a record that names its memory
    // spans them.
    std::optional<Address> find_fit(const AllocationRecord& record, Address size);

private:
    using Pieces = std::map<Address, MemoryPiece>;

    Address end_of_free_run(Pieces::const_iterator piece) const;
    Address first_suitable(const AllocationRecord& record, Address size, Address from);

    const MemoryArea* area_;
    Address end_;
    Pieces free_;
    Pieces used_;
    // Free memory only shrinks, so a search need not return to the gaps that the last search for
    // the same shape has passed.
    std::map<Shape, Address> searched_up_to_;
};

// In ascending order of origin.
using MemoryMap = std::vector<AreaMap>;

// Sorts the areas, supplies the default one, and drops those that overlap an earlier one.
void check_memory(Link& link);

// Covers what is left of each area that has a fill value with a section of that value.
// Returns whether it made any.
bool add_fill_sections(SectionList& sections, const MemoryMap& memory, Reporter& report);

} // namespace kavrin::link
