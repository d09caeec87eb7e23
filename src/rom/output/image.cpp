#include "rom/output/image.h"

#include "common/target/arithmetic.h"

#include <algorithm>
#include <utility>

namespace kavrin::rom {

Image::Image(const Settings& settings, Order order, std::uint32_t entry_point, OutputFiles& files,
             MapWriter* map, Reporter& reporter)
    : settings_(settings), order_(order), entry_point_(entry_point), files_(files), map_(map),
      reporter_(reporter), cursor_(range() ? range()->first() : 0) {}

Address Image::place_data(SectionEntry& entry, Place place, Words words) {
    const std::vector<std::uint32_t> all = locations_of(words);
    const Address end = place.address + all.size();
    while (place.address < end) {
        const bool is_on_page = range() && place.page == range()->page;
        if (!range() || place < cursor()) {
            report_dropped(entry, place);
            place.address = is_on_page ? cursor_ : end;
        } else if (place > cursor()) {
            fill_to(is_on_page ? std::min(place.address, range()->last() + 1)
                               : range()->last() + 1);
        } else {
            place.address += place_at_cursor(entry, Words(all).last(end - place.address));
        }
    }
    return end;
}

void Image::break_records() {
    if (devices_ && !settings_.image_mode)
        devices_->end_lines();
}

void Image::finish_image() {
    while (range())
        fill_to(range()->last() + 1);
    if (ranges_made_ == 0)
        reporter_.fatal("nothing falls in a ROM range: no image made (aborting)");
}

// Null behind the last one.
const RomRange* Image::range() const {
    return range_number_ < settings_.ranges.size() ? &settings_.ranges[range_number_] : nullptr;
}

std::vector<std::uint32_t> Image::locations_of(Words words) const {
    const int count = settings_.locations_per_word();
    const int bits = settings_.memwidth * byte_bits;
    std::vector<std::uint32_t> locations;
    locations.reserve(words.size() * count);
    for (const std::uint32_t word : words)
        for (int i = 0; i < count; ++i)
            locations.push_back(word >> (order_ == Order::LS ? i : count - 1 - i) * bits &
                                target::low_mask(bits));
    return locations;
}

// Returns how many of them the range had room for.
std::size_t Image::place_at_cursor(SectionEntry& entry, Words locations) {
    const std::size_t count = std::min<Address>(locations.size(), range()->last() + 1 - cursor_);
    if (placements_.size() == first_of_range_ || placements_.back().entry != &entry)
        placements_.push_back({&entry, cursor()});
    emit(locations.first(count));
    placements_.back().last = cursor_ - 1;
    close_range_if_full();
    return count;
}

void Image::fill_to(Address end) {
    if (settings_.image_mode) {
        const std::vector<std::uint32_t> pattern =
            locations_of(std::vector(chunk_words, range()->fill.value_or(0)));
        while (cursor_ < end)
            emit(Words(pattern).first(std::min<Address>(pattern.size(), end - cursor_)));
    }
    cursor_ = end;
    close_range_if_full();
}

void Image::emit(Words locations) {
    if (!devices_)
        devices_.emplace(*range(), settings_, entry_point_, files_);
    devices_->emit(cursor_, locations);
    cursor_ += locations.size();
}

void Image::close_range_if_full() {
    if (cursor_ <= range()->last())
        return;
    if (devices_) {
        devices_->close();
        ++ranges_made_;
    }
    devices_.reset();
    if (map_)
        map_->write_map_range(*range(), std::span(placements_).subspan(first_of_range_));
    first_of_range_ = placements_.size();
    ++range_number_;
    cursor_ = range() ? range()->first() : 0;
}

void Image::report_dropped(SectionEntry& entry, Place place) {
    if (std::exchange(entry.is_incomplete, true))
        return;
    const std::string& name = entry.name();
    const SectionEntry* other = occupant_of(place);
    const auto misses_range = [&] {
        const Address end =
            place.address + Address{entry.header->s_size} * settings_.locations_per_word();
        return !range() || range()->page != place.page ||
               (place == entry.start && end <= range()->first());
    };

    if (other && entry.is_boot)
        reporter_.warning("boot table at 0%lxh overlaps section %s (table incomplete)",
                          place.address, other->name());
    else if (other)
        reporter_.warning("section %s at 0%lxh overlaps %s (%s incomplete or skipped)", name,
                          place.address, other->is_boot ? "boot table" : other->name(), name);
    else if (entry.is_boot)
        reporter_.warning("boot table falls in unconfigured memory at 0%lxh", place.address);
    else if (misses_range())
        reporter_.warning("section %s at 0%lxh falls in unconfigured memory (skipped)", name,
                          place.address);
    else
        reporter_.warning("section %s overlaps unconfigured memory at 0%lxh (%s incomplete)", name,
                          place.address, name);
}

const SectionEntry* Image::occupant_of(Place place) const {
    const auto after = std::ranges::upper_bound(placements_, place, {}, &Placement::first);
    if (after == placements_.begin())
        return nullptr;
    const Placement& placement = *std::prev(after);
    return placement.first.page == place.page && place.address <= placement.last ? placement.entry
                                                                                 : nullptr;
}

} // namespace kavrin::rom
