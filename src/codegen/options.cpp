/*
 * Turns the command line into Options in one pass. Words that begin with a dash are read letter by
 * letter, and the others become file names in their order. Plain switches set a flag through a
 * table of member pointers. Letters that depend on others are gathered in Modifiers and settled
 * after the last word, so `-x -v71` and `-v71 -x` mean the same.
 */
#include "codegen/options.h"

#include "codegen/diagnostics.h"
#include "common/host/text.h"

namespace kavrin::codegen {
namespace {

struct Switch {
    char letter;
    bool Options::*setting;
};

constexpr Switch switches[] = {
    {'b', &Options::big_model},
    {'c', &Options::fast_fix},
    {'i', &Options::avoid_rpts},
    {'m', &Options::use_mpyi},
    {'o', &Options::debug_directives},
    {'p', &Options::register_arguments},
    {'q', &Options::quiet},
    {'r', &Options::register_trace},
    {'t', &Options::ada_marker},
    {'z', &Options::keep_input},
    {'#', &Options::trace},
    {'@', &Options::keep_temp},
};

// Letters whose meaning depends on others, which may come later.
struct Modifiers {
    bool normal_optimization = false;
    int workarounds = 0;
};

Model parse_model(std::string_view text, Console& console) {
    const std::int32_t number = leading_integer(text);
    for (const Model model : {Model::m61, Model::m71})
        if (number == static_cast<int>(model))
            return model;
    console.print(">> Invalid version %d\n", number);
    throw Abort{};
}

// Letters without a meaning are passed over.
void apply_option_word(std::string_view letters, Options& options, Modifiers& modifiers,
                       Console& console) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        switch (const char letter = to_lower(letters[i])) {
        case '?': throw Abort{};
        // The rest of the word is the number, so `v` has to be the last letter: `-bv71` sets
        // big_model and model 71, but the `b` of `-v71b` is not read as a switch.
        case 'v': options.model = parse_model(letters.substr(i + 1), console); return;
        case 'n': modifiers.normal_optimization = true; break;
        case 'x': ++modifiers.workarounds; break;
        case '%': ++options.register_trace_level; break;
        default:
            for (const Switch& row : switches)
                if (row.letter == letter)
                    options.*row.setting = true;
        }
    }
}

} // namespace

Options parse_arguments(Arguments arguments, Console& console) {
    Options options;
    Modifiers modifiers;
    for (const std::string_view word : arguments.subspan(1)) {
        // A lone dash is an option word without letters. It sets nothing and names no file.
        if (word.starts_with('-'))
            apply_option_word(word.substr(1), options, modifiers, console);
        else
            options.file_names.emplace_back(word);
    }
    options.debug_restricted = options.debug_directives && !modifiers.normal_optimization;
    // This and the next assignment need the final model: `-xx -v71` leaves workarounds_71 at 2 and
    // workarounds_61 at 0.
    options.use_mpyi |= options.is_model_71();
    (options.is_model_71() ? options.workarounds_71 : options.workarounds_61) =
        modifiers.workarounds;
    return options;
}

} // namespace kavrin::codegen
