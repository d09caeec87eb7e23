/*
 * Applies one option to Settings. The name is lower-cased and looked up first in tables that pair
 * names with members of Settings, then among the format letters, then in a chain of single names,
 * and the first match decides. An option that takes a value asks the ParameterSource for it as a
 * Token, checks it and only then stores it. A value that cannot be used is reported and the run
 * goes on, so a later option is still read.
 */
#include "rom/commands/options.h"

#include "common/host/files.h"
#include "common/host/text.h"

#include <algorithm>
#include <cerrno>

namespace kavrin::rom {
namespace {

// A pointer to member lets a constant table name a setting before there is a Settings object to
// hold it.
template <class T>
struct Option {
    std::string_view name;
    T Settings::*setting;
};

// The boot page has a field of 16 bits, and every other number one of 32.
constexpr int field_bits = 32;
constexpr int page_bits = 16;

// The settings are optional, so a number given as 0 differs from one that was not given.
struct NumberOption {
    std::string_view name;
    std::optional<std::uint32_t> Settings::*setting;
    int bits = field_bits;
};

// A switch is only ever turned on here. Names in these tables must be in lower case, since that is
// how the option arrives.
constexpr Option<bool> switches[] = {
    {"q", &Settings::quiet},     {"image", &Settings::image_mode}, {"zero", &Settings::zero_mode},
    {"z", &Settings::zero_mode}, {"byte", &Settings::byte_mode},   {"boot", &Settings::boot_all},
};

constexpr NumberOption numbers[] = {
    {"fill", &Settings::fill},
    {"f", &Settings::fill},
    {"e", &Settings::entry_point},
    {"bootpage", &Settings::boot_page, page_bits},
    {"cg", &Settings::global_configuration},
    {"cl", &Settings::local_configuration},
    {"ivtp", &Settings::ivtp},
    {"tvtp", &Settings::tvtp},
    {"iack", &Settings::iack},
};

constexpr Option<int> widths[] = {{"romwidth", &Settings::romwidth},
                                  {"memwidth", &Settings::memwidth}};

// Gives a null member pointer when the name is not in the table, which the caller tests in its
// condition.
template <class T, std::size_t N>
T Settings::*find_setting(const Option<T> (&table)[N], std::string_view name) {
    const auto* option = std::ranges::find(table, name, &Option<T>::name);
    return option == std::end(table) ? nullptr : option->setting;
}

const NumberOption* find_number(std::string_view name) {
    const auto* option = std::ranges::find(numbers, name, &NumberOption::name);
    return option == std::end(numbers) ? nullptr : option;
}

// An index into format_table is also the value of its RomFormat, so the table and the enumeration
// must keep the same order. The debug format is not chosen by its letter, but by a second hyphen
// and a d, as in --debug.
std::optional<RomFormat> find_format(std::string_view name) {
    if (name.starts_with("-d"))
        return RomFormat::debug;
    for (std::size_t i = 0; i < format_table.size(); ++i)
        if (name == std::string_view(&format_table[i].letter, 1) &&
            RomFormat(i) != RomFormat::debug)
            return RomFormat(i);
    return std::nullopt;
}

// Made for a single option. It keeps references to its arguments, so it must not outlive the call
// that made it.
class OptionHandler {
public:
    OptionHandler(std::string_view text, const ParameterSource& next_parameter, Settings& settings,
                  Reporter& reporter)
        : text_(text), name_(to_lower(text)), next_parameter_(next_parameter), settings_(settings),
          reporter_(reporter) {}

    // The order matters: the tables come before find_format, so -q, -z, -f and -e keep their
    // meanings there whatever letters the formats have.
    void handle() {
        if (const auto flag = find_setting(switches, name_))
            settings_.*flag = true;
        else if (const NumberOption* number = find_number(name_))
            set_number(settings_.*number->setting, number->bits);
        else if (const auto width = find_setting(widths, name_)) {
            // A fresh Settings supplies the default width, whatever earlier options have put in
            // settings_.
            set_width(settings_.*width, Settings().*width);
            // Directives::set_device_width uses this to tell a width that was asked for from the
            // default, and warns only about the former. The test is on the member pointer, so
            // -memwidth leaves the flag alone.
            settings_.romwidth_given |= width == &Settings::romwidth;
        } else if (const std::optional<RomFormat> format = find_format(name_))
            settings_.format = *format;
        else if (name_.starts_with("-v"))
            settings_.verbose = true;
        else if (name_ == "o")
            add_output_name();
        else if (name_ == "map")
            set_map_file();
        else if (name_ == "order")
            set_order();
        else if (name_ == "bootorg")
            set_boot_origin();
        else
            reporter_.warning("invalid option: -%s", text_);
    }

private:
    // A number too large for its field is an error, and leaves the setting as it was.
    void set_number(std::optional<std::uint32_t>& setting, int bits = field_bits) {
        const Token token = next_parameter_(Parameter::token);
        if (token.kind != TokenKind::NUMBER)
            reporter_.warning("invalid value for -%s option (ignored)", text_);
        else if (fits_field(token, bits))
            setting = token.value;
    }

    // For -bootpage, 65535 >> 16 is 0 and fits, while 65536 >> 16 is 1 and does not. The test for
    // 32 bits must come before the shift, because shifting a 32-bit value by 32 is undefined.
    bool fits_field(const Token& number, int bits) {
        if (number.fits && (bits == field_bits || number.value >> bits == 0))
            return true;
        // Prints the number as written, because the value of one too large for 32 bits is 0.
        reporter_.error("value %s for -%s option does not fit in %d bits", number.text, text_,
                        bits);
        return false;
    }

    // With no usable number the setting stays as it was. With a number that is no legal width it
    // goes back to the default, even if an earlier option had set it.
    void set_width(int& setting, int fallback) {
        std::optional<std::uint32_t> bits;
        set_number(bits);
        if (!bits)
            return;
        setting = width_in_bytes(*bits).value_or(fallback);
        if (!width_in_bytes(*bits))
            reporter_.error("illegal %s of %lu, using %s=%d", name_, *bits, name_,
                            fallback * byte_bits);
    }

    // Copies the name, since a Token holds only a view of its text.
    std::optional<std::string> take_file_name() {
        if (const Token token = next_parameter_(Parameter::file_name);
            token.kind == TokenKind::NAME)
            return std::string(token.text);
        reporter_.warning("illegal name on -%s (ignored)", name_);
        return std::nullopt;
    }

    void add_output_name() {
        if (const std::optional<std::string> name = take_file_name())
            settings_.output_names.push_back(*name);
    }

    // Only tried here: the name may yet turn out to be that of an input.
    void set_map_file() {
        const std::optional<std::string> name = take_file_name();
        if (!name)
            return;
        // On failure an earlier map file, if any, stays in force.
        if (can_write(*name))
            settings_.map_file = name;
        else
            reporter_.warning("cannot open map file %s: %s", *name, host_reason(errno));
    }

    // Only the first letter counts: MS, ms and most all choose Order::MS.
    void set_order() {
        const std::string order = to_lower(next_parameter_(Parameter::token).text);
        if (order.starts_with('m') || order.starts_with('l'))
            settings_.output_order = order.starts_with('m') ? Order::MS : Order::LS;
        else
            reporter_.warning("invalid -order option: specify MS or LS");
    }

    // Takes either an address or the name of a port. They go to separate settings and neither
    // clears the other.
    void set_boot_origin() {
        const Token token = next_parameter_(Parameter::token);
        if (token.kind == TokenKind::NUMBER) {
            // A number too large has been reported by fits_field, so the return below also keeps
            // it from the warning about illegal values.
            if (fits_field(token, field_bits))
                settings_.boot_address = token.value;
            return;
        }
        const std::string port = to_lower(token.text);
        if (port == "comm")
            settings_.boot_source = BootSource::comm;
        else if (port == "serial")
            settings_.boot_source = BootSource::serial;
        else if (port == "parallel")
            settings_.boot_source = BootSource::parallel;
        else
            reporter_.warning("illegal value on -bootorg (ignored)");
    }

    // As the user wrote it, for messages; name_ is the lower-case copy used for comparing.
    std::string_view text_;
    std::string name_;
    const ParameterSource& next_parameter_;
    Settings& settings_;
    Reporter& reporter_;
};

} // namespace

void handle_option(std::string_view text, const ParameterSource& next_parameter, Settings& settings,
                   Reporter& reporter) {
    OptionHandler(text, next_parameter, settings, reporter).handle();
}

} // namespace kavrin::rom
