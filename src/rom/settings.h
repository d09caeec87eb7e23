// What the options and directives ask for.
//
// Three widths meet here. A target *word* has 32 bits. A memory *location* has `memwidth` bytes, so
// in narrow memory a word takes several successive addresses. A ROM *device* has `romwidth` bytes,
// so a location may be spread over several devices, each with a file of its own.
#pragma once

#include "common/coff/records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::rom {

constexpr std::string_view program_title = "KAVRINM6x/7x Hex Converter";

constexpr int word_bytes = coff::word_bytes;
constexpr int byte_bits = 8;

// Wider than any address, so that the end of memory needs no special case.
using Address = std::uint64_t;
constexpr Address last_address = UINT32_MAX;

// In bytes; nothing unless `bits` is 8, 16 or 32.
constexpr std::optional<int> width_in_bytes(std::uint32_t bits) {
    if (bits != 8 && bits != 16 && bits != 32)
        return std::nullopt;
    return static_cast<int>(bits) / byte_bits;
}

enum class RomFormat : std::uint8_t { debug, intel, motorola, tagged, tektronix, ascii_hex };

struct FormatInfo {
    std::string_view name;
    char letter; // of its option, and of its files' extension
    int unit;    // the narrowest device, in bytes
};

constexpr std::array<FormatInfo, 6> format_table{{
    {"DEBUG", 'd', 1},
    {"Intel", 'i', 1},
    {"Motorola-S", 'm', 1},
    {"QR-Tagged", 't', 2},
    {"Extended Tektronix", 'x', 1},
    {"ASCII-Hex", 'a', 1},
}};

constexpr const FormatInfo& info(RomFormat format) {
    return format_table[static_cast<std::size_t>(format)];
}

// In narrow memory, which end of a word lies at the lower address.
enum class Order : std::uint8_t { LS, MS };

enum class BootSource : std::uint8_t { memory, comm, serial, parallel };

struct RomRange {
    static constexpr std::string_view default_name = "*DEFAULT*";

    Address first() const { return origin.value_or(0); }
    Address last() const { return length ? first() + *length - 1 : last_address; }
    int device_width() const { return width.value_or(1); }

    std::string name;
    std::uint16_t page = 0;
    std::optional<std::uint32_t> origin;
    std::optional<Address> length;
    std::optional<int> width; // of a device; always there once the directives have been checked
    std::optional<std::uint32_t> fill;
    std::vector<std::string> files; // the k-th holds the bits from k * width up
    bool bounds_checked = false;    // for -image
};

struct SectionRequest {
    std::string name;
    bool is_boot = false;
};

struct Settings {
    int locations_per_word() const { return word_bytes / memwidth; }

    RomFormat format = RomFormat::tektronix;
    bool quiet = false;
    bool verbose = false;
    bool image_mode = false;
    bool zero_mode = false;
    bool byte_mode = false;
    bool boot_all = false;
    int romwidth = 1;
    bool romwidth_given = false; // a format too narrow for it is then worth a word
    int memwidth = word_bytes;
    std::optional<Order> output_order;
    std::optional<std::uint32_t> fill;
    std::optional<std::string> map_file;
    std::vector<std::string> output_names;

    BootSource boot_source = BootSource::memory;
    std::optional<std::uint32_t> boot_address;
    std::optional<std::uint32_t> boot_page;
    std::optional<std::uint32_t> entry_point;
    std::optional<std::uint32_t> global_configuration;
    std::optional<std::uint32_t> local_configuration;
    std::optional<std::uint32_t> ivtp;
    std::optional<std::uint32_t> tvtp;
    std::optional<std::uint32_t> iack;

    bool has_roms = false;
    bool has_sections = false;
    std::vector<RomRange> ranges;
    std::vector<SectionRequest> sections;

    std::string input_name;
    std::string input; // the executable's bytes
    std::vector<std::string> files_read;
};

} // namespace kavrin::rom
