// Lays words out over the ROM ranges. A cursor sweeps through the ranges once, so that even a huge
// image is written as a stream: gaps are skipped, or filled under -image, and whatever arrives for
// a place that the cursor has passed is dropped with a warning.
#pragma once

#include "rom/output/devices.h"
#include "rom/output/map_writer.h"

namespace kavrin::rom {

class Image {
public:
    // `map` may be null.
    Image(const Settings& settings, Order order, std::uint32_t entry_point, OutputFiles& files,
          MapWriter* map, Reporter& reporter);

    // Returns the address behind the words. Throws Fatal, as does finish_image.
    Address place_data(SectionEntry& entry, Place place, Words words);

    // Makes the next data begin a new record.
    void break_records();

    // A run that makes no image fails, as the earlier files of its names would pass for its result.
    void finish_image();

private:
    const RomRange* range() const;
    Place cursor() const { return {range()->page, cursor_}; }

    std::vector<std::uint32_t> locations_of(Words words) const;
    std::size_t place_at_cursor(SectionEntry& entry, Words locations);
    void fill_to(Address end);
    void emit(Words locations);
    void close_range_if_full();
    void report_dropped(SectionEntry& entry, Place place);
    const SectionEntry* occupant_of(Place place) const;

    const Settings& settings_;
    Order order_;
    std::uint32_t entry_point_;
    OutputFiles& files_;
    MapWriter* map_;
    Reporter& reporter_;

    std::size_t range_number_ = 0;
    std::size_t ranges_made_ = 0; // that had data, and so files
    Address cursor_ = 0;
    std::optional<Devices> devices_;    // of the present range, from its first data on
    std::vector<Placement> placements_; // ascending
    std::size_t first_of_range_ = 0;    // in placements_
};

} // namespace kavrin::rom
