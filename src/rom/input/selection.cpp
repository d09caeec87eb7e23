#include "rom/input/selection.h"

#include <algorithm>
#include <map>

namespace kavrin::rom {
namespace {

// The table lies at the start of the first range, but on page 0, unless the options say otherwise.
Place prepare_boot_table(const Settings& settings) {
    constexpr std::uint16_t page_of_first_range = 0xFFFF;
    const RomRange first = settings.ranges.empty() ? RomRange() : settings.ranges.front();
    const auto page = static_cast<std::uint16_t>(settings.boot_page.value_or(0));
    return {page == page_of_first_range ? first.page : page,
            settings.boot_address.value_or(first.first())};
}

bool has_loadable_data(const coff::SectionHeader& section) {
    using enum coff::SectionFlag;
    return section.s_scnptr != 0 && section.s_size != 0 &&
           !section.s_flags.has({STYP_DSECT, STYP_NOLOAD});
}

class Selector {
public:
    Selector(const Executable& executable, const Settings& settings, Reporter& reporter)
        : executable_(executable), settings_(settings), reporter_(reporter) {}

    Selection select() {
        selection_.boot_table = prepare_boot_table(settings_);
        if (settings_.has_sections)
            select_requested();
        else
            for (const coff::SectionHeader& section : executable_.sections)
                consider(section, settings_.boot_all);
        // In a boot table the initial values come last.
        std::ranges::stable_sort(selection_.entries, {}, [](const SectionEntry& entry) {
            return std::pair(entry.start, entry.is_boot && entry.is_ram_cinit);
        });
        selection_.output_order = settings_.output_order.value_or(default_order());
        return std::move(selection_);
    }

private:
    void select_requested() {
        std::map<std::string_view, const coff::SectionHeader*> by_name;
        for (const coff::SectionHeader& section : executable_.sections)
            by_name.emplace(section.s_name, &section);
        for (const SectionRequest& request : settings_.sections) {
            if (const auto found = by_name.find(request.name); found != by_name.end())
                consider(*found->second, request.is_boot);
            else
                reporter_.warning("section %s not found in %s", request.name, settings_.input_name);
        }
    }

    void consider(const coff::SectionHeader& section, bool is_boot) {
        const bool is_ram_cinit = &section == executable_.ram_cinit;
        if (is_ram_cinit && settings_.image_mode && !is_boot)
            return reporter_.warning("can't convert RAM-model .cinit with -image");
        if (!has_loadable_data(section))
            return;
        if (section.s_scnptr + std::uint64_t{section.s_size} * word_bytes >
            executable_.bytes.size())
            throw DamagedInput();
        const Place start =
            is_boot ? selection_.boot_table : Place{section.s_page, section.s_vaddr};
        selection_.entries.push_back({&section, start, is_boot, is_ram_cinit});
    }

    // A boot table is in the order that the boot loader reads.
    Order default_order() const {
        if (!selection_.first_boot_entry())
            return executable_.data_big_endian ? Order::MS : Order::LS;
        const bool is_m61_serial =
            executable_.model == target::Model::m61 && settings_.boot_source == BootSource::serial;
        return is_m61_serial ? Order::MS : Order::LS;
    }

    const Executable& executable_;
    const Settings& settings_;
    Reporter& reporter_;
    Selection selection_;
};

} // namespace

const SectionEntry* Selection::first_boot_entry() const {
    const auto entry = std::ranges::find_if(entries, &SectionEntry::is_boot);
    return entry == entries.end() ? nullptr : &*entry;
}

Selection select_sections(const Executable& executable, const Settings& settings,
                          Reporter& reporter) {
    return Selector(executable, settings, reporter).select();
}

} // namespace kavrin::rom
