#include "shell/cc/options.h"

#include "common/host/path_names.h"
#include "common/host/text.h"
#include "common/target/registers.h"

#include <algorithm>
#include <optional>

namespace kavrin::shell::cc {
namespace {

using enum Pass;
using enum FileKind;

constexpr std::size_t max_files = 256;

struct Handout {
    Pass pass;
    std::string_view option;
};

// An option that does no more than hand options on and set a flag. Its name is a letter, behind the
// letter of its group if it has one: "mb" is -mb.
struct SimpleOption {
    std::string_view name;
    std::array<Handout, 4> handouts;
    bool Settings::*flag = nullptr;
};

// clang-format off
constexpr SimpleOption simple_options[] = {
    {"c", {}, &Settings::no_link},
    {"g", {{{kvgen, "-o"}}}, &Settings::debug_info},
    {"k", {}, &Settings::keep_asm},
    {"n", {}, &Settings::compile_only},
    {"s", {}, &Settings::interlist},

    {"pe", {{{kvfront, "-e"}}}},
    {"pf", {{{kvfront, "-f"}}}},
    {"pg", {{{kvfront, "-g"}}}},
    {"p?", {{{kvfront, "-g"}}}},
    {"pk", {{{kvfront, "-k"}, {kvtune, "-k"}}}},
    {"pl", {{{kvfront, "-l"}}}},
    {"pn", {{{kvfront, "-n"}}}},
    {"po", {{{kvfront, "-o"}, {kvfront, "-l"}}}, &Settings::preprocess_only},
    {"pw", {{{kvfront, "-w"}}}},

    {"tf", {{{kvfront, "-tf"}}}},
    {"tp", {{{kvfront, "-tp"}}}},

    {"ma", {{{kvtune, "-a"}, {kvgen, "-a"}}}},
    {"mb", {{{kvgen, "-b"}, {kvmac, "-mb"}}}},
    {"mc", {{{kvgen, "-c"}}}},
    {"mf", {{{kvtune, "-f"}}}},
    {"mi", {{{kvgen, "-i"}}}},
    {"mm", {{{kvtune, "-m"}, {kvgen, "-m"}}}},
    {"mn", {{{kvgen, "-n"}}}},
    {"mr", {{{kvfront, "-mr"}, {kvtune, "-r"}, {kvgen, "-p"}, {kvmac, "-mr"}}}},
    {"mt", {{{kvgen, "-t"}}}},
    {"mx", {{{kvtune, "-x"}, {kvgen, "-x"}, {kvmac, "-mx"}}}},

    {"aa", {{{kvmac, "-a"}}}, &Settings::absolute_listing},
    {"al", {{{kvmac, "-l"}}}},
    {"ap", {}, &Settings::preprocess_asm},
    {"as", {{{kvmac, "-s"}}}},
    {"ax", {{{kvmac, "-x"}}}},

    {"-g", {{{kvgen, "-z"}}}, &Settings::from_if},
    {"-r", {{{kvgen, "-r"}}}},
    {"-x", {{{kvgen, "-x"}}}},
    {"-z", {{{kvgen, "-z"}}}, &Settings::keep_intermediate},
    {"-#", {{{kvgen, "-#"}}}},
    {"-%", {{{kvgen, "-%"}}}},
    {"-@", {{{kvgen, "-@"}}}},
    {"-i", {{{kvfront, "--i"}}}},
    {"-m", {{{kvfront, "--m"}}}},
    {"-s", {{{kvfront, "--s"}}}},
    {"-y", {{{kvfront, "--y"}}}},
    {"-?", {{{kvfront, "-?"}}}},
};
// clang-format on

// -ox and -om: expand inline functions.
bool names_inlining(std::string_view optimization_letters) {
    return std::ranges::any_of(optimization_letters, [](char letter) {
        return to_lower(letter) == 'x' || to_lower(letter) == 'm';
    });
}

FileKind kind_by_extension(const std::string& name, std::string_view asm_ext) {
    const std::string extension = to_lower(split_path(name).extension);
    if (asm_ext.starts_with('.'))
        asm_ext.remove_prefix(1);
    if (extension.starts_with(to_lower(asm_ext)) || extension == "abs" ||
        extension.starts_with('s'))
        return KIND_ASM;
    return extension.starts_with('o') ? KIND_OBJ : KIND_C;
}

class OptionParser {
public:
    OptionParser(Settings& settings, Console& console) : settings_(settings), console_(console) {}

    // An option never takes its parameter, nor -z its list, from beyond `words`.
    void parse(Arguments words) {
        words_ = words;
        while (const std::optional<std::string> word = next_arg()) {
            if (word->starts_with('-'))
                parse_option_word(*word);
            else
                add_file(*word, kind_by_extension(*word, settings_.asm_ext));
        }
    }

    // What depends on several options together.
    void finish() {
        const bool saw_link_option = settings_.link_requested;
        // An absolute listing is made in place of the object, and the earlier object must not
        // be linked as if it were the new one.
        if (settings_.no_link || settings_.compile_only || settings_.preprocess_only ||
            settings_.absolute_listing)
            settings_.link_requested = false;
        settings_.keep_asm |= settings_.compile_only || settings_.interlist;
        if (settings_.interlist)
            arrange_interlisting();
        if (settings_.optimize)
            hand({kvtune}, format("-O%d", settings_.opt_level));
        if (saw_link_option && settings_.absolute_listing && !settings_.no_link &&
            !settings_.compile_only && !settings_.preprocess_only)
            console_.write(">> nothing is linked, as -aa makes an absolute listing in place of "
                           "each object\n");
        if (!settings_.link_requested)
            warn_of_unused_objects(saw_link_option ? "" : " without -z");
        if (settings_.preprocess_asm &&
            std::ranges::count(settings_.files, KIND_ASM, &InputFile::kind) != 0)
            check_room_for_preprocessing();
    }

private:
    std::optional<std::string> next_arg() {
        if (words_.empty())
            return std::nullopt;
        const std::string word = words_.front();
        words_ = words_.subspan(1);
        return word;
    }

    // A pass without one of its options could make code that differs from what the user asked
    // for, where a link without a word makes nothing.
    void hand(std::initializer_list<Pass> passes, std::string_view option) {
        for (const Pass pass : passes)
            if (!add_option(settings_.options_of(pass), pass, option, console_))
                (pass == kvbind ? settings_.dropped_words : settings_.dropped_options) = true;
    }

    void add_file(const std::string& name, FileKind kind) {
        if (settings_.files.size() < max_files)
            return settings_.files.push_back({name, kind});
        console_.print(">> too many filenames, %s ignored\n", name);
        settings_.dropped_words = true;
    }

    // Letters may share a word (-ck), until one takes the rest of it (-kdNAME).
    void parse_option_word(std::string_view word) {
        for (std::size_t i = 1; i < word.size(); ++i) {
            const char letter = to_lower(word[i]);
            const std::string_view rest = word.substr(i + 1);
            const std::string whole = "-" + std::string(word.substr(i));
            switch (letter) {
            case 'd':
            case 'u': return hand({kvfront}, whole);
            case 'i': return hand({kvfront, kvmac}, whole);
            case 'v': return parse_model(whole, rest);
            case 'p':
            case 't':
            case 'm':
            case 'a':
            case '-': return parse_group(letter, rest);
            case 'o': return parse_optimization(rest);
            case 'x': return parse_inlining(rest);
            case 'e':
            case 'f': return parse_with_parameter(letter, rest);
            case 'z': return parse_link_options(rest);
            case 'q': raise_quiet_level(); break;
            default: apply_simple_option(std::string(1, word[i]));
            }
        }
    }

    void apply_simple_option(const std::string& name) {
        const auto* option = std::ranges::find(simple_options, to_lower(name), &SimpleOption::name);
        if (option == std::end(simple_options))
            return console_.print(">> invalid option -%s (ignored)\n", name);
        for (const Handout& handout : option->handouts)
            if (!handout.option.empty())
                hand({handout.pass}, handout.option);
        if (option->flag)
            settings_.*option->flag = true;
    }

    void parse_group(char group, std::string_view letters) {
        for (const char letter : letters) {
            if (group == '-' && to_lower(letter) == 'v')
                ++settings_.echo_level;
            else
                apply_simple_option({group, letter});
        }
    }

    // A model is one of two numbers, and nothing else: the passes would each read another word
    // their own way (kvmac takes the letters behind -v71a as options of its own, kvgen refuses
    // a model that kvmac assembles for the M61). Refused here, it fails every file before any
    // pass.
    void parse_model(const std::string& whole, std::string_view number) {
        const auto names_model = [&](target::Model model) {
            return number == std::to_string(static_cast<int>(model));
        };
        if (!names_model(target::Model::m61) && !names_model(target::Model::m71)) {
            console_.print(">> unknown processor model %s: the models are -v61 and -v71\n", whole);
            settings_.unknown_model = true;
            return;
        }
        hand({kvfront, kvgen, kvtune, kvmac}, whole);
    }

    void raise_quiet_level() {
        if (++settings_.quiet_level == 1)
            hand({kvfront, kvtune, kvgen, kvmac, kvmerge}, "-q");
    }

    // -o and -o2 mean level 2, but -ox only asks for inlining, as -x does: a level given before
    // it, or after it, stays.
    void parse_optimization(std::string_view letters) {
        settings_.optimize = true;
        if (!names_inlining(letters))
            settings_.opt_level = 2;
        for (const char letter : letters) {
            if (letter >= '0' && letter <= '2')
                settings_.opt_level = digit_value(letter);
            else if (to_lower(letter) == 'x' || to_lower(letter) == 'm')
                hand({kvfront}, "-x");
            else
                console_.print(">> Invalid option -o%c (ignored)\n", letter);
        }
    }

    void parse_inlining(std::string_view letters) {
        for (const char letter : letters.empty() ? "2" : letters) {
            if (letter == '0') {
                hand({kvfront}, "-x0");
            } else if (letter == '2') {
                hand({kvfront}, "-x");
                settings_.optimize = true;
            } else if (letter != '1') {
                console_.print(">> Invalid option -x%c (ignored)\n", letter);
            }
        }
    }

    // -eoEXT or -eo EXT, -frDIR or -fr DIR, ...
    void parse_with_parameter(char group, std::string_view rest) {
        const std::optional<std::string> parameter = rest.size() > 1 ? std::string(rest.substr(1))
                                                     : rest.size() == 1 ? next_arg()
                                                                        : std::nullopt;
        if (!parameter)
            return console_.print(">> missing parameter for -%c (ignored)\n", group);

        const std::string name{group, to_lower(rest.front())};
        if (name == "ea")
            settings_.asm_ext = *parameter;
        else if (name == "eo")
            settings_.obj_ext = *parameter;
        else if (name == "ft")
            settings_.temp_dir = *parameter;
        else if (name == "fr")
            settings_.obj_dir = *parameter;
        else if (name == "fa")
            add_file(*parameter, KIND_ASM);
        else if (name == "fc")
            add_file(*parameter, KIND_C);
        else if (name == "fo")
            add_file(*parameter, KIND_OBJ);
        else
            console_.print(">> invalid option -%c%c (ignored)\n", group, rest.front());
    }

    void parse_link_options(std::string_view first) {
        settings_.link_requested = true;
        if (!first.empty())
            hand({kvbind}, first);
        while (const std::optional<std::string> word = next_arg()) {
            if (!to_lower(*word).starts_with("-z"))
                hand({kvbind}, *word);
            else if (word->size() > 2)
                hand({kvbind}, word->substr(2));
        }
    }

    // The front end preprocesses an assembly file with one option more than it compiles C with.
    void check_room_for_preprocessing() {
        Words options = settings_.options_of(kvfront);
        if (!add_option(options, kvfront, "-on", console_))
            settings_.dropped_options = true;
    }

    // As in `kvcc main.c -o prog.out`, where -o is not the linker's: prog.out is an object.
    void warn_of_unused_objects(std::string_view why) {
        for (const InputFile& file : settings_.files)
            if (file.kind == KIND_OBJ)
                console_.print(">> the object %s is not used, as nothing is linked%s\n", file.name,
                               why);
    }

    // The optimizer interlists by itself. Otherwise kvmerge does, from debugging directives.
    void arrange_interlisting() {
        if (settings_.optimize) {
            settings_.interlist = false;
            hand({kvtune}, "-s");
        } else {
            hand({kvmerge}, "-b");
            hand({kvgen}, "-o");
        }
        if (!settings_.debug_info) {
            hand({kvgen}, "-n");
            hand({kvmerge}, "-r");
        }
    }

    Settings& settings_;
    Console& console_;
    Arguments words_;
};

} // namespace

Settings parse_options(Arguments arguments, Console& console) {
    const std::string c_option = environment("C_OPTION");
    const std::vector<std::string_view> defaults = split(c_option, " \t\n\v\f\r");

    Settings settings{.temp_dir = environment("TMP")};
    OptionParser parser(settings, console);
    parser.parse(arguments.subspan(1));
    parser.parse(Words(defaults.begin(), defaults.end()));
    parser.finish();
    return settings;
}

bool add_option(Words& options, Pass pass, std::string_view option, Console& console) {
    if (options.size() < info(pass).max_options) {
        options.emplace_back(option);
        return true;
    }
    console.print(">> too many %s options, %s ignored\n", info(pass).role, option);
    return false;
}

} // namespace kavrin::shell::cc
