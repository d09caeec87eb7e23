// The table that the on-chip boot loader reads at reset, itself placed in the image like data:
//
//     [memory width] [global configuration] [local configuration] [1, entry point, 0]
//     size, destination, words...      for each block
//     0 [IVTP, TVTP, IACK]
#pragma once

#include "rom/output/image.h"

namespace kavrin::rom {

class BootTable {
public:
    BootTable(Image& image, const Settings& settings, target::Model model, Place start)
        : image_(image), settings_(settings), is_m71_(model == target::Model::m71),
          position_(start) {}

    // `entry` is the section that the block's words, and those around them, are attributed to.
    void open_boot_block(SectionEntry& entry, std::uint32_t destination, std::uint32_t size);
    void put_boot_words(Words words);

    // Does nothing when no block was written.
    void close_boot_table();

private:
    void put_header(std::uint32_t first_destination);
    void put(std::initializer_list<std::uint32_t> words) { put_boot_words(words); }

    Image& image_;
    const Settings& settings_;
    bool is_m71_;
    Place position_;
    SectionEntry* entry_ = nullptr;
};

} // namespace kavrin::rom
