#include "asm/options.h"

#include "asm/diagnostics.h"
#include "common/host/path_names.h"
#include "common/host/text.h"

namespace kavrin::assembler {
namespace {

constexpr std::size_t max_predefined_names = 32;
constexpr std::size_t max_include_dirs = 32; // the directory of the current file among them
constexpr std::size_t max_file_names = 3;
constexpr std::string_view default_macro_file_name = "maclib.$$$";

// `ending` follows the text on the console only.
void report(CommandLineMessage message, Options& options, Console& console,
            std::string_view ending = "\n") {
    console.print("\n%s%s", message.text, ending);
    options.messages.push_back(std::move(message));
}

void warn(std::string text, Options& options, Console& console, std::string_view ending = "\n") {
    report({std::move(text), false}, options, console, ending);
}

void report_left_out(std::string text, Options& options, Console& console) {
    report({std::move(text), true}, options, console);
}

bool has_room_for_include_dir(const Options& options) {
    return options.include_dirs.size() + 1 < max_include_dirs;
}

// A signed decimal number, wrapped to 16 bits as the symbol's value is, with a warning when that
// changes it; else 1, with a warning too. `text` is the whole of NAME=VALUE, for the message.
std::int16_t predefined_value(std::string_view text, std::string_view name, std::string_view value,
                              Options& options, Console& console) {
    constexpr int decimal = 10;
    constexpr std::uint32_t low_bits = 0xFFFF;

    const bool negative = value.starts_with('-');
    const std::string_view digits = negative || value.starts_with('+') ? value.substr(1) : value;
    if (digits.empty() || leading_digits(digits, decimal).size() != digits.size()) {
        warn(format("-d%s: not a decimal number, %s is 1", text, name), options, console);
        return 1;
    }
    // Digit by digit, so that no number is too long to read.
    std::uint32_t wrapped = 0;
    std::uint32_t magnitude = 0; // held at 2^16, past every magnitude that fits
    for (const char digit : digits) {
        const auto digit_value = static_cast<std::uint32_t>(digit - '0');
        wrapped = (wrapped * decimal + digit_value) & low_bits;
        magnitude = std::min(magnitude * decimal + digit_value, low_bits + 1);
    }
    if (negative)
        wrapped = (low_bits + 1 - wrapped) & low_bits;
    const auto result = static_cast<std::int16_t>(wrapped);
    const std::uint32_t largest = negative ? -std::int32_t{INT16_MIN} : INT16_MAX;
    if (magnitude > largest)
        warn(format("-d%s: past 16 bits, %s is %d", text, name, result), options, console);
    return result;
}

// name, name=value or name:value
PredefinedName parse_predefined_name(std::string_view text, Options& options, Console& console) {
    const std::size_t separator = text.find(text.find('=') != text.npos ? '=' : ':');
    const std::string name(text.substr(0, separator));
    if (separator == text.npos)
        return {name, 1};
    return {name, predefined_value(text, name, text.substr(separator + 1), options, console)};
}

void add_predefined_name(std::string_view text, Options& options, Console& console) {
    if (options.predefined_names.size() == max_predefined_names) {
        report_left_out(format("Too many -d options (%d max)", max_predefined_names), options,
                        console);
    } else if (!text.empty())
        options.predefined_names.push_back(parse_predefined_name(text, options, console));
}

void add_include_dir(std::string_view directory, Options& options, Console& console) {
    if (!has_room_for_include_dir(options)) {
        report_left_out(format("Too many -i options (%d max)", max_include_dirs), options, console);
    } else if (!directory.empty())
        options.include_dirs.emplace_back(directory);
}

// Those of A_DIR come last, so one left out hides no file: at worst one is not found.
void add_environment_dirs(Options& options, Console& console) {
    std::vector<std::string> directories = environment_directories("A_DIR");
    std::vector<std::string> left_out;
    for (std::string& directory : directories) {
        if (has_room_for_include_dir(options))
            options.include_dirs.push_back(std::move(directory));
        else
            left_out.push_back(std::move(directory));
    }
    if (!left_out.empty())
        warn(format("Too many include directories (%d max), A_DIR's %s ignored", max_include_dirs,
                    join(left_out, ";")),
             options, console);
}

void apply_model_options(std::string_view letters, Options& options, Console& console) {
    for (const char letter : letters) {
        switch (to_lower(letter)) {
        case 'b': options.big_model = true; break;
        case 'r': options.register_parameters = true; break;
        case 'x': options.prototype_silicon = true; break;
        default: warn(format("Unknown model option [%c], ignored", letter), options, console, "");
        }
    }
}

// Letters may share a word, as in -lxs; some take the rest of it. False after -?.
bool apply_option_word(std::string_view letters, Options& options, Console& console) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string_view rest = letters.substr(i + 1);
        switch (to_lower(letters[i])) {
        case 'a': options.absolute_listing = options.listing = true; break;
        case 'c': options.fold_case = true; break;
        case 'l': options.listing = true; break;
        case 'q': options.quiet = true; break;
        case 's': options.keep_local_symbols = true; break;
        case 'v': options.model = check_model(leading_integer(rest)); break;
        case 'x': options.cross_reference = options.listing = true; break;
        case 'd': add_predefined_name(rest, options, console); return true;
        case 'i': add_include_dir(rest, options, console); return true;
        case 'm': apply_model_options(rest, options, console); return true;
        case 't': options.macro_file_name = rest; return true;
        case '-': options.debug |= rest.find_first_of("dD") != rest.npos; return true;
        case '?': return false;
        default: break;
        }
    }
    return true;
}

void choose_file_names(std::vector<std::string> names, Options& options, Console& console) {
    if (names.size() > max_file_names)
        throw FatalError{"\n>>>ERROR - Garbage on command line"};
    if (names.empty())
        names.push_back(console.prompt("\n   Source file [.asm]: "));
    options.listing |= names.size() == max_file_names;
    options.source_name = add_default_extension(names[0], "asm");

    const auto output_name = [&](std::size_t place, std::string_view extension) {
        return place < names.size() ? add_default_extension(names[place], extension)
                                    : replace_extension(options.source_name, extension);
    };
    options.object_name = output_name(1, "obj");
    options.listing_name = output_name(2, "lst");
    if (options.debug && options.macro_file_name.empty())
        options.macro_file_name = default_macro_file_name;
}

} // namespace

std::optional<Options> parse_command_line(Arguments arguments, Console& console) {
    Options options;
    std::vector<std::string> file_names;
    for (const std::string& word : arguments.subspan(1)) {
        if (!word.starts_with('-'))
            file_names.push_back(word);
        else if (!apply_option_word(std::string_view(word).substr(1), options, console))
            return std::nullopt;
    }
    if (!options.quiet || file_names.empty())
        print_banner(console, banner_title);
    choose_file_names(std::move(file_names), options, console);

    add_environment_dirs(options, console);
    return options;
}

} // namespace kavrin::assembler
