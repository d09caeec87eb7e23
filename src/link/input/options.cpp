#include "link/input/options.h"

#include "common/host/text.h"
#include "link/script/lexer.h"

#include <cstdlib>

namespace kavrin::link {
namespace {

constexpr std::size_t max_library_dirs = 8;
constexpr std::size_t max_library_dir_length = 256;
constexpr std::size_t max_env_dirs = 10;

// The widths of the options' numbers: the version stamp has a field of 16 bits in the optional
// header, and every other number one of 32.
constexpr int field_bits = 32;
constexpr int stamp_bits = 16;

// Options that are one letter, in either case, and only switch something on.
struct Switch {
    char letter;
    bool Settings::*setting;
};

constexpr Switch switches[] = {
    {'h', &Settings::hide_globals}, {'k', &Settings::keep_alignment_off}, {'n', nullptr},
    {'s', &Settings::strip},        {'x', &Settings::exhaustive_search},
};

class OptionHandler {
public:
    OptionHandler(Link& link, CommandHost& host, std::string_view option, OptionOperands& operands)
        : link_(link), settings_(link.settings), host_(host), option_(option), operands_(operands) {
    }

    void handle() {
        if (option_.empty() || !(handle_switch() || handle_size() || handle_by_first_letter()))
            error("unrecognized option: %s", option_);
    }

private:
    // Each of these three returns whether the option is one of its own.
    bool handle_switch();
    bool handle_size();
    bool handle_by_first_letter();

    void set_cinit_model();
    void set_debug_level();
    void set_entry_name();
    void set_global_fill();
    void set_map_file();
    void set_output_file();
    void add_library_dir();
    void load_library();
    void request_symbol();

    std::optional<std::string_view> option_argument(std::string_view complaint);
    std::uint32_t option_value(int bits = field_bits);

    bool second_letter_is(char letter) const {
        return option_.size() > 1 && to_lower(option_[1]) == letter;
    }

    template <class... Args>
    void error(Format<Args...> text, const Args&... args) {
        link_.report.error<Args...>(operands_.position(), text, args...);
    }

    Link& link_;
    Settings& settings_;
    CommandHost& host_;
    std::string_view option_;
    OptionOperands& operands_;
};

// A name is attached to the option's letter, or else follows the option.
std::optional<std::string_view> OptionHandler::option_argument(std::string_view complaint) {
    if (option_.size() > 1)
        return option_.substr(1);
    const std::optional<std::string_view> name = operands_.next_name();
    if (!name)
        error("%s", complaint);
    return name;
}

// A number always follows the option, and it must fit in the option's field of `bits`.
std::uint32_t OptionHandler::option_value(int bits) {
    const std::optional<Token> number = operands_.next_number();
    if (!number) {
        error("invalid value for -%s option", option_);
        return 0;
    }
    if (!number->fits || (bits < field_bits && number->number >> bits != 0)) {
        error("value %s for -%s option does not fit in %d bits", number->name, option_, bits);
        return 0;
    }
    return number->number;
}

bool OptionHandler::handle_switch() {
    for (const Switch& row : switches) {
        if (option_.size() == 1 && to_lower(option_[0]) == row.letter) {
            if (row.setting)
                settings_.*row.setting = true;
            return true;
        }
    }
    return false;
}

bool OptionHandler::handle_size() {
    if (option_ == "heap" || option_ == "HEAP")
        settings_.heap_size = option_value();
    else if (option_ == "stack" || option_ == "STACK")
        settings_.stack_size = option_value();
    else
        return false;
    return true;
}

bool OptionHandler::handle_by_first_letter() {
    const char letter = option_[0];
    const bool case_matters = letter == 'D' || letter == 'L';
    switch (case_matters ? letter : to_lower(letter)) {
    case 'a':
        settings_.absolute = true;
        settings_.relocatable |= second_letter_is('r');
        break;
    case 'r':
        settings_.relocatable = true;
        settings_.absolute |= second_letter_is('a');
        break;
    case 'v':
        if (second_letter_is('s'))
            settings_.version_stamp = static_cast<std::uint16_t>(option_value(stamp_bits));
        break;
    case 'c': set_cinit_model(); break;
    case 'd': set_debug_level(); break;
    case 'e': set_entry_name(); break;
    case 'f': set_global_fill(); break;
    case 'i':
    case 'L': add_library_dir(); break;
    case 'l': load_library(); break;
    case 'm': set_map_file(); break;
    case 'o': set_output_file(); break;
    case 'q': break; // the driver has seen to it
    case 'u': request_symbol(); break;
    default: return false;
    }
    return true;
}

void OptionHandler::set_cinit_model() {
    settings_.cinit_model = second_letter_is('r') ? CinitModel::ram : CinitModel::rom;
    link_.symbols.request_symbol(c_entry_name);
}

void OptionHandler::set_debug_level() {
    link_.trace.set_level(leading_integer(option_.substr(1)));
    settings_.parser_trace |= option_.find('y') != std::string_view::npos;
}

void OptionHandler::set_entry_name() {
    if (const auto name = option_argument("-e flag does not specify a legal symbol name")) {
        settings_.entry_name = *name;
        link_.trace.print(1, "a.out entry point symbol: %s\n", *name);
    }
}

void OptionHandler::set_global_fill() {
    settings_.global_fill = option_value();
    link_.trace.print(1, "global fill: %08x\n", settings_.global_fill);
}

void OptionHandler::set_map_file() {
    if (const auto name = option_argument("-m flag does not specify a valid file name"))
        settings_.map_file_name = *name;
}

void OptionHandler::set_output_file() {
    if (const auto name = option_argument("-o flag does not specify a valid file name")) {
        settings_.output_file_name = *name;
        link_.trace.print(1, "output file name: %s\n", *name);
    }
}

void OptionHandler::add_library_dir() {
    const auto directory =
        option_argument(format("invalid path specified with -%c flag", option_[0]));
    if (!directory)
        return;
    if (settings_.library_dirs.size() == max_library_dirs)
        error("too many -i options, %d allowed", max_library_dirs);
    else if (directory->size() > max_library_dir_length)
        error("-i path too long(%s)", *directory);
    else
        settings_.library_dirs.emplace_back(*directory);
}

void OptionHandler::load_library() {
    if (const auto name = option_argument("missing filename on -l"))
        host_.open_library(*name, operands_.position());
}

void OptionHandler::request_symbol() {
    if (const auto name = option_argument("-u flag does not specify a legal symbol name"))
        link_.symbols.request_symbol(*name);
}

class CommandLine final : public OptionOperands {
public:
    explicit CommandLine(Arguments words) : words_(words) {}

    std::optional<std::string_view> next_name() override {
        if (next_ == words_.size())
            return std::nullopt;
        return words_[next_++];
    }

    std::optional<Token> next_number() override {
        return scan_option_number(next_name().value_or(""));
    }

    Position position() const override { return {"*command line*"}; }

private:
    Arguments words_;
    std::size_t next_ = 0;
};

} // namespace

// An empty C_DIR still hides A_DIR. The directories past the limit would be searched last, so
// leaving them out hides no library: at worst one is not found.
void read_search_directories(Link& link) {
    const char* const variable = std::getenv("C_DIR") ? "C_DIR" : "A_DIR";
    std::vector<std::string>& directories = link.settings.env_dirs;
    directories = environment_directories(variable);
    if (directories.size() > max_env_dirs) {
        const std::vector<std::string> left_out(directories.begin() + max_env_dirs,
                                                directories.end());
        link.report.warning("too many %s directories, %d allowed (%s ignored)", variable,
                            max_env_dirs, join(left_out, ";"));
        directories.resize(max_env_dirs);
    }
}

void handle_option(Link& link, CommandHost& host, std::string_view option,
                   OptionOperands& operands) {
    OptionHandler(link, host, option, operands).handle();
}

void process_arguments(Link& link, CommandHost& host, Arguments words) {
    CommandLine line(words);
    while (const std::optional<std::string_view> word = line.next_name()) {
        if (word->starts_with('-'))
            handle_option(link, host, word->substr(1), line);
        else
            host.open_input_file(*word, line.position());
    }

    Settings& settings = link.settings;
    if (settings.relocatable && settings.strip) {
        link.report.warning(line.position(), "-r incompatible with -s (-s ignored)");
        settings.strip = false;
    }
    settings.absolute |= !settings.relocatable;
}

} // namespace kavrin::link
