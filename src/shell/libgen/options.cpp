#include "shell/libgen/options.h"

#include "common/host/text.h"

#include <algorithm>

namespace kavrin::shell::libgen {
namespace {

constexpr std::size_t max_archives = 32;
constexpr std::size_t max_compiler_options = 49;

// The compiler options that make sense for a library, and what kvcc is given for each.
struct CompilerOption {
    std::string_view name;
    std::string_view handed_on;
};

constexpr CompilerOption compiler_options[] = {
    {"g", "-g"},   {"as", "-as"}, {"pk", "-pk"},  {"pw", "-pw"},   {"p?", "-p?"}, {"tf", "-tf"},
    {"tp", "-tp"}, {"o", "-O2"},  {"o0", "-O0"},  {"o1", "-O1"},   {"o2", "-O2"}, {"ox", "-ox"},
    {"om", "-ox"}, {"x1", ""},    {"x2", "-om2"}, {"x", "-x -O2"}, {"ma", "-ma"}, {"mb", "-mb"},
    {"mc", "-mc"}, {"mf", "-mf"}, {"mi", "-mi"},  {"mm", "-mm"},   {"mn", "-mn"}, {"mr", "-mr"},
    {"mt", "-mt"}, {"mx", "-mx"},
};

class OptionParser {
public:
    OptionParser(Arguments words, Console& console) : words_(words), console_(console) {}

    Settings parse() {
        while (!words_.empty()) {
            const std::string& word = take_word();
            if (word.starts_with('-'))
                parse_option_word(word);
            else if (settings_.jobs.size() == max_archives)
                drop_archive(word);
            else
                settings_.jobs.push_back({word});
        }
        return settings_;
    }

private:
    const std::string& take_word() {
        const std::string& word = words_.front();
        words_ = words_.subspan(1);
        return word;
    }

    void drop_archive(std::string_view name) {
        console_.print(">> too many filenames, %s ignored\n", name);
        settings_.dropped_words = true;
    }

    void hand_on(std::string_view option) {
        if (settings_.pass_argv.size() == max_compiler_options) {
            console_.print(">> Too many options, %s ignored\n", option);
            settings_.dropped_options = true;
        } else {
            settings_.pass_argv.emplace_back(option);
        }
    }

    void parse_option_word(std::string_view word) {
        for (std::size_t i = 1; i < word.size(); ++i) {
            const char letter = to_lower(word[i]);
            const std::string_view rest = word.substr(i + 1);
            switch (letter) {
            case '-': return parse_own_switches(rest);
            case 'l': return name_library(rest);
            case 'v': return hand_on("-" + std::string(word.substr(i)));
            case 'o':
            case 'x':
                if (rest.empty())
                    return apply_compiler_option({letter});
                [[fallthrough]];
            case 'a':
            case 'm':
            case 'p':
            case 't':
                for (const char second : rest)
                    apply_compiler_option({letter, second});
                return;
            default: apply_compiler_option({word[i]});
            }
        }
    }

    void apply_compiler_option(const std::string& name) {
        const auto* option =
            std::ranges::find(compiler_options, to_lower(name), &CompilerOption::name);
        if (option == std::end(compiler_options))
            return console_.print(">> Invalid option -%s (ignored)\n", name);
        for (const std::string_view word : split(option->handed_on, " "))
            hand_on(word);
    }

    void parse_own_switches(std::string_view letters) {
        for (const char letter : letters) {
            switch (to_lower(letter)) {
            case 'v':
                settings_.echo_level = 1;
                settings_.quiet_build = false;
                break;
            case 'q':
                settings_.echo_level = 0;
                settings_.quiet_build = true;
                hand_on("-q");
                break;
            case 'c': settings_.keep_sources = true; break;
            case 'h': settings_.keep_headers = true; break;
            case 'u': settings_.extract_headers = false; break;
            case 'k': settings_.skip_overwrite_check = true; break;
            default: console_.print(">> Invalid option --%c (ignored)\n", letter);
            }
        }
    }

    void name_library(std::string_view name) {
        if (name.empty() && words_.empty())
            return console_.write(">> Missing parameter for -l (ignored)\n");
        if (name.empty())
            name = take_word();
        if (settings_.jobs.empty())
            console_.write(">> Must specify input before -l (ignored)\n");
        else if (settings_.jobs.back().library)
            console_.write(">> Multiple outputs specified (ignored)\n");
        else
            settings_.jobs.back().library = name;
    }

    Arguments words_;
    Console& console_;
    Settings settings_;
};

} // namespace

Settings parse_options(Arguments arguments, Console& console) {
    return OptionParser(arguments.subspan(1), console).parse();
}

} // namespace kavrin::shell::libgen
