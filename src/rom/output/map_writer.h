// The map: the conversion's parameters, then each range's files and contents as it is completed.
#pragma once

#include "common/host/text_output.h"
#include "rom/input/selection.h"

namespace kavrin::rom {

// A stretch of one range that one section fills, gaps between its own data included.
struct Placement {
    SectionEntry* entry;
    Place first;
    Address last;
};

class MapWriter {
public:
    MapWriter(TextOutput& out, const Settings& settings) : out_(out), settings_(settings) {}

    void write_map_header(const Executable& executable, const Selection& selection);
    void write_map_range(const RomRange& range, std::span<const Placement> placements);

private:
    void write_boot_parameters(const Executable& executable, const Selection& selection);
    void write_files(const RomRange& range);
    void write_contents(const RomRange& range, std::span<const Placement> placements);
    void write_boot_table(std::span<const Placement> placements);
    void write_item(Address first, Address last, std::string_view what);
    void write_fill(const RomRange& range, Address first, Address end);

    TextOutput& out_;
    const Settings& settings_;
    bool has_title_ = false;
    bool has_items_ = false; // of the present range
};

} // namespace kavrin::rom
