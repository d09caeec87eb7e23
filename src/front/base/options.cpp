/*
 * Turns the words of the command line into an Options. A word with a leading '-' is taken letter
 * by letter: some letters use up the rest of the word, the others stand alone and can be run
 * together. Other words are file names, in order. The directories of C_DIR come last, in the room
 * that -i leaves. What goes past a limit is reported and left out.
 */
#include "front/base/options.h"

#include "common/host/text.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace kavrin::front {
namespace {

struct Switch {
    char letter;
    bool Options::*setting;
};

constexpr Switch plain_switches[] = {
    {'q', &Options::quiet},     {'l', &Options::write_pp},
    {'o', &Options::write_pp},  {'o', &Options::preprocess_only},
    {'f', &Options::write_pro}, {'n', &Options::no_line_directives},
    {'g', &Options::trigraphs}, {'?', &Options::trigraphs},
    {'k', &Options::kr_mode},
};
constexpr Switch relaxations[] = {
    {'f', &Options::relax_prototypes},
    {'p', &Options::relax_pointers},
};
constexpr Switch machine_switches[] = {
    {'b', &Options::big_model},
    {'r', &Options::register_args},
};
constexpr Switch traces[] = {
    {'i', &Options::trace_ifile},
    {'m', &Options::memory_stats},
    {'s', &Options::trace_symbols},
    {'y', &Options::trace_parser},
};

void set_switches(Options& options, std::span<const Switch> switches, std::string_view letters) {
    for (const char letter : letters)
        for (const Switch& candidate : switches)
            if (candidate.letter == to_lower(letter))
                options.*candidate.setting = true;
}

// `word` is what follows the '-'.
void parse_option(Options& options, std::string_view word, Console& console) {
    // For example, -qwdA=1 sets quiet, raises the warning threshold by one and defines A=1, since
    // d takes all that follows it and ends the word.
    for (; !word.empty(); word.remove_prefix(1)) {
        const char letter = to_lower(word.front());
        const std::string_view rest = word.substr(1);
        const auto add_to = [&](std::vector<std::string>& list) {
            if (rest.empty())
                return;
            if (list.size() < max_list_entries) {
                list.emplace_back(rest);
            } else {
                console.print(">> too many -%c options (%d max)\n", letter, max_list_entries);
                options.dropped_words = true;
            }
        };

        switch (letter) {
        case 'd': return add_to(options.defines);
        case 'u': return add_to(options.undefines);
        case 'i': return add_to(options.include_directories);
        case 't': return set_switches(options, relaxations, rest);
        case 'm': return set_switches(options, machine_switches, rest);
        case '-': return set_switches(options, traces, rest);
        case 'v': options.target_model = leading_integer(rest); return;
        // -x0 sets only no_builtins; -x alone or with another start sets only inline_enabled.
        case 'x':
            (rest.starts_with('0') ? options.no_builtins : options.inline_enabled) = true;
            return;
        // Each w counts, so -ww and -w -w both hide W and E.
        case 'w': ++options.warning_threshold; break;
        case 'e': ++options.error_threshold; break;
        default: set_switches(options, plain_switches, word.substr(0, 1));
        }
    }
}

} // namespace

Options process_command_line(Arguments arguments, Console& console) {
    Options options;
    // The first word is skipped, as it is the program's own name.
    for (const std::string_view word : arguments.subspan(1)) {
        if (word.starts_with('-')) {
            parse_option(options, word.substr(1), console);
        } else if (options.file_names.size() < max_file_names) {
            options.file_names.emplace_back(word);
        } else {
            console.print(">> too many file names, %s ignored\n", word);
            options.dropped_words = true;
        }
    }
    // Those found earlier are searched first, so one left out here hides no header: at worst one
    // is not found.
    std::vector<std::string> directories = environment_directories("C_DIR");
    // Cannot wrap below zero, because add_to stops the list at the maximum. With 30 directories
    // from -i there is room for 2, so of 5 in C_DIR the last 3 are left out.
    const std::size_t room = max_list_entries - options.include_directories.size();
    if (directories.size() > room) {
        const std::vector<std::string> left_out(directories.begin() + room, directories.end());
        console.print(">> too many include directories (%d max), C_DIR's %s ignored\n",
                      max_list_entries, join(left_out, ";"));
        directories.resize(room);
    }
    std::ranges::move(directories, std::back_inserter(options.include_directories));
    return options;
}

} // namespace kavrin::front
