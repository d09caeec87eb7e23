// The meaning of the ROMS and SECTIONS directives, and the checks made once all input is read.
#pragma once

#include "rom/reporter.h"
#include "rom/settings.h"

#include <set>

namespace kavrin::rom {

class Directives {
public:
    Directives(Settings& settings, Reporter& reporter) : settings_(settings), reporter_(reporter) {}

    void start_roms();
    void set_page(std::uint32_t page);
    void open_range(std::string_view name);
    void set_origin(std::uint32_t origin) { set_once(range_.origin, origin, "origin"); }
    void set_length(Address length) { set_once(range_.length, length, "length"); }
    void set_fill(std::uint32_t fill) { set_once(range_.fill, fill, "fill"); }
    void set_width(std::uint32_t bits);
    void add_range_file(std::string_view name) { range_.files.emplace_back(name); }
    void close_range();

    void start_sections();
    void add_section_entry(std::string_view name, bool is_boot);

    // Leaves every range with its width, its fill and the names of all its files.
    void check_directives();

private:
    template <class T>
    void set_once(std::optional<T>& attribute, T value, std::string_view what) {
        if (attribute)
            reporter_.error("%s redefined for %s", what, range_.name);
        attribute = value;
    }

    void check_image_bounds(RomRange& range);
    void set_device_width(RomRange& range);
    void name_files(RomRange& range, std::size_t number);

    Settings& settings_;
    Reporter& reporter_;
    std::uint16_t page_ = 0;
    RomRange range_; // being defined
    std::set<std::string, std::less<>> section_names_;
    std::size_t output_names_used_ = 0;
};

} // namespace kavrin::rom
