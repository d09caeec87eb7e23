#include "opt/command_line.h"

#include "common/host/text.h"
#include "common/target/registers.h"

#include <utility>

namespace kavrin::opt {
namespace {

struct Switch {
    char letter;
    bool Options::*setting; // null: accepted for the shell's sake
    bool value = true;
};

constexpr Switch switches[] = {
    {'a', &Options::aliased_vars},
    {'f', &Options::far_pointers},
    {'m', &Options::mpyi_multiply},
    {'q', &Options::quiet_mode},
    {'r', &Options::register_args},
    {'s', &Options::interlist},
    {'u', &Options::option_u},
    {'z', &Options::delete_input, false},
    {'b', nullptr},
    {'c', nullptr},
    {'e', nullptr},
    {'k', nullptr},
    {'l', nullptr},
    {'w', nullptr},
};

// Takes the next character if it is one of `wanted`.
std::optional<char> take_one_of(std::string_view& rest, std::string_view wanted) {
    if (rest.empty() || wanted.find(rest.front()) == std::string_view::npos)
        return std::nullopt;
    const char taken = rest.front();
    rest.remove_prefix(1);
    return taken;
}

void select_model(CommandLine& line, int model) {
    line.options.m71 = model == static_cast<int>(target::Model::m71);
    line.unknown_model = model;
    if (line.options.m71 || model == static_cast<int>(target::Model::m61))
        line.unknown_model.reset();
}

// Obeys one letter, which may take some of the rest of its word with it.
bool take_option(CommandLine& line, char letter, std::string_view& rest) {
    Options& options = line.options;
    for (const Switch& known : switches) {
        if (known.letter == letter) {
            if (known.setting)
                options.*known.setting = known.value;
            return true;
        }
    }
    switch (letter) {
    case 'o': options.opt_level = take_one_of(rest, "0123").value_or('2') - '0'; return true;
    case 'v':
        if (!rest.empty() && is_digit(rest.front()))
            select_model(line, leading_integer(std::exchange(rest, {})));
        return true;
    case 'x': options.silicon_workarounds |= !take_one_of(rest, "123"); return true;
    case '#':
        ++options.debug_level;
        options.volatile_all |= take_one_of(rest, "vV").has_value();
        return true;
    case '?': return line.stop = true;
    default: return false;
    }
}

void read_option_word(CommandLine& line, std::string_view rest, Console& console) {
    while (!rest.empty() && !line.stop) {
        const char letter = rest.front();
        rest.remove_prefix(1);
        if (!take_option(line, to_lower(letter), rest))
            console.print("\n>>>> Warning: unrecognized option: '%c'\n\n", letter);
    }
}

} // namespace

CommandLine read_command_line(Arguments arguments, Console& console) {
    CommandLine line;
    for (const std::string& word : arguments.subspan(1)) {
        if (word.starts_with('-'))
            read_option_word(line, std::string_view(word).substr(1), console);
        else
            line.file_names.push_back(word);
    }
    Options& options = line.options;
    options.mpyi_multiply |= options.m71;
    if (options.debug_level > 0)
        options.quiet_mode = false;
    else
        options.opt_level = std::min(options.opt_level, 2); // level 3 is for experiments
    return line;
}

} // namespace kavrin::opt
