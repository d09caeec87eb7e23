#include "rom/output/boot_table.h"

#include <utility>

namespace kavrin::rom {

void BootTable::open_boot_block(SectionEntry& entry, std::uint32_t destination,
                                std::uint32_t size) {
    if (!std::exchange(entry_, &entry))
        put_header(destination);
    put({size, destination});
}

void BootTable::put_boot_words(Words words) {
    position_.address = image_.place_data(*entry_, position_, words);
}

void BootTable::close_boot_table() {
    if (!entry_)
        return;
    put({0});
    if (is_m71_)
        put({settings_.ivtp.value_or(0), settings_.tvtp.value_or(0), settings_.iack.value_or(0)});
}

// The loader starts the program at the first block's destination, so another entry point takes a
// block of one word in front.
void BootTable::put_header(std::uint32_t first_destination) {
    if (settings_.boot_source == BootSource::memory)
        put({static_cast<std::uint32_t>(settings_.memwidth * byte_bits)});
    if (is_m71_ || settings_.boot_source != BootSource::serial)
        put({settings_.global_configuration.value_or(0)});
    if (is_m71_)
        put({settings_.local_configuration.value_or(0)});
    if (const std::uint32_t entry = settings_.entry_point.value_or(first_destination);
        entry != first_destination)
        put({1, entry, 0});
}

} // namespace kavrin::rom
