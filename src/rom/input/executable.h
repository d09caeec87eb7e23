// What the converter needs of a linked executable: its sections' words, wherever they are to be
// loaded, and the records of a RAM-model initialization table.
#pragma once

#include "common/coff/records.h"
#include "common/host/byte_order.h"
#include "common/target/registers.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kavrin::rom {

using Words = std::span<const std::uint32_t>;

// Sections are converted in pieces of this many words.
constexpr std::size_t chunk_words = 1022;

struct Executable {
    // Throws DamagedInput.
    explicit Executable(std::string_view bytes);
    Executable(const Executable&) = delete;
    Executable& operator=(const Executable&) = delete;

    // Throws DamagedInput.
    std::vector<std::uint32_t> words_of(const coff::SectionHeader& section) const;

    // Why the file is not to be converted, as its addresses are not final; nothing when it is. Only
    // an executable that kvbind marked so is: one whose link failed may hold a wrong branch, and an
    // object or the output of -r have not been placed in memory.
    std::optional<std::string_view> refusal() const;

    std::string_view bytes;
    bool is_executable = false; // as its link made it
    bool is_linked = false;     // it has the linker's optional header
    bool byte_reversed = false; // its headers
    bool data_big_endian = false;
    target::Model model = target::Model::m61;
    std::uint32_t entry_point = 0;
    std::vector<coff::SectionHeader> sections;
    const coff::SectionHeader* ram_cinit = nullptr;
};

struct CinitRecord {
    std::uint32_t destination;
    Words words;
};

// The table is a run of records (a count, a destination, that many words) up to a count of 0. No
// record in the result is empty.
std::vector<CinitRecord> read_cinit_records(Words table);

} // namespace kavrin::rom
