#include "rom/commands/directives.h"

#include "common/coff/records.h"
#include "common/host/path_names.h"

#include <algorithm>
#include <utility>

namespace kavrin::rom {
namespace {

constexpr std::size_t longest_range_name = 31;

// Says so when a name is longer than its field.
std::string_view cut_name(std::string_view what, std::string_view name, std::size_t length,
                          Reporter& reporter) {
    const std::string_view cut = name.substr(0, length);
    if (cut != name)
        reporter.warning("%s name %s truncated to %s", what, name, cut);
    return cut;
}

} // namespace

void Directives::start_roms() {
    page_ = 0;
    if (std::exchange(settings_.has_roms, true))
        reporter_.error("ROMS directive redefined");
}

// A range's page has 16 bits.
void Directives::set_page(std::uint32_t page) {
    if (page > UINT16_MAX)
        reporter_.error("page %u does not fit in 16 bits", page);
    else
        page_ = static_cast<std::uint16_t>(page);
}

void Directives::open_range(std::string_view name) {
    range_ = {.name = std::string(cut_name("range", name, longest_range_name, reporter_)),
              .page = page_};
}

void Directives::set_width(std::uint32_t bits) {
    if (range_.width)
        reporter_.error("width redefined for %s", range_.name);
    if (width_in_bytes(bits))
        range_.width = width_in_bytes(bits);
    else
        reporter_.warning("illegal width of %u specified for %s", bits, range_.name);
}

void Directives::close_range() {
    check_image_bounds(range_);
    if (range_.length == 0U || range_.last() > last_address)
        reporter_.error("invalid length on %s", range_.name);
    if (!settings_.ranges.empty()) {
        const RomRange& before = settings_.ranges.back();
        if (std::pair(before.page, before.last()) > std::pair(range_.page, range_.first()))
            reporter_.error("memory ranges %s and %s out of order", before.name, range_.name);
    }
    settings_.ranges.push_back(range_);
}

void Directives::start_sections() {
    if (std::exchange(settings_.has_sections, true))
        reporter_.error("SECTIONS directive redefined");
}

void Directives::add_section_entry(std::string_view name, bool is_boot) {
    name = cut_name("section", name, coff::short_name_length, reporter_);
    if (section_names_.emplace(name).second)
        settings_.sections.push_back({std::string(name), is_boot});
    else
        reporter_.warning("duplicate section name %s (ignored)", name);
}

void Directives::check_directives() {
    if (!settings_.has_roms) {
        if (settings_.image_mode)
            reporter_.error("-image requires ROMS directive");
        settings_.ranges.push_back(
            {.name = std::string(RomRange::default_name), .bounds_checked = true});
    }
    for (std::size_t number = 0; number < settings_.ranges.size(); ++number) {
        RomRange& range = settings_.ranges[number];
        check_image_bounds(range);
        set_device_width(range);
        if (!range.fill)
            range.fill = settings_.fill;
        name_files(range, number);
    }
    // As with a range's files: an earlier file of a name left over could pass for an image.
    if (output_names_used_ < settings_.output_names.size())
        reporter_.warning("too many output files named by -o (%d given, %d used)",
                          settings_.output_names.size(), output_names_used_);
    if (settings_.zero_mode && !settings_.image_mode) {
        reporter_.warning("-zero requires -image: ignored");
        settings_.zero_mode = false;
    }
}

// A format may need wider devices than the range's, or the default: a width that was asked for is
// then said to be overridden, since the images are made for other devices than the user has.
void Directives::set_device_width(RomRange& range) {
    const FormatInfo& format = info(settings_.format);
    const int asked = range.width.value_or(settings_.romwidth);
    if (asked < format.unit && (range.width || settings_.romwidth_given))
        reporter_.warning("%s needs devices of %d bits at least, using width=%d for %s",
                          format.name, format.unit * byte_bits, format.unit * byte_bits,
                          range.name);
    range.width = std::max(format.unit, asked);
}

// An image fills its ranges, so it must know where they end. -image may come before or after them.
void Directives::check_image_bounds(RomRange& range) {
    if (!settings_.image_mode || std::exchange(range.bounds_checked, true))
        return;
    if (!range.origin)
        reporter_.error("origin missing on %s (required for -image)", range.name);
    if (!range.length)
        reporter_.error("length missing on %s (required for -image)", range.name);
}

// From FILES, then from -o, then made up: prog.i0, or prog.i10 in the second of several ranges.
void Directives::name_files(RomRange& range, std::size_t number) {
    const std::size_t given = range.files.size();
    const std::size_t needed = std::max(settings_.memwidth / range.device_width(), 1);
    if (given > needed)
        reporter_.warning("too many output files for %s (%d given, %d used)", range.name, given,
                          needed);
    else if (given > 0 && given < needed)
        reporter_.error("not enough output files for %s (%d given, %d needed)", range.name, given,
                        needed);

    range.files.resize(needed);
    for (std::size_t k = given; k < needed; ++k) {
        if (output_names_used_ < settings_.output_names.size())
            range.files[k] = settings_.output_names[output_names_used_++];
        else
            range.files[k] = format("%s.%c%s%d", split_path(settings_.input_name).base,
                                    info(settings_.format).letter,
                                    settings_.ranges.size() > 1 ? std::to_string(number) : "", k);
    }
}

} // namespace kavrin::rom
