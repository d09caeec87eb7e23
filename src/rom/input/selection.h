// Decides which sections are converted, and in what order: ROM images are written in one sweep
// through memory, page by page.
#pragma once

#include "rom/input/executable.h"
#include "rom/reporter.h"
#include "rom/settings.h"

namespace kavrin::rom {

struct Place {
    std::uint16_t page = 0;
    Address address = 0;

    friend auto operator<=>(const Place&, const Place&) = default;
};

struct SectionEntry {
    const std::string& name() const { return header->s_name; }

    const coff::SectionHeader* header;
    Place start; // of the boot table, for a section that goes into it
    bool is_boot = false;
    bool is_ram_cinit = false;
    bool is_incomplete = false; // some of it could not be placed
    bool is_in_map = false;
};

struct Selection {
    // The first section of the boot table; null when there is no table.
    const SectionEntry* first_boot_entry() const;

    std::vector<SectionEntry> entries; // by place
    Place boot_table;
    Order output_order = Order::LS;
};

// Throws DamagedInput when a selected section is not all in the file.
Selection select_sections(const Executable& executable, const Settings& settings,
                          Reporter& reporter);

} // namespace kavrin::rom
