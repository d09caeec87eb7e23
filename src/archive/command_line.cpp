/*
 * Turns the words of the command line into a Request. The first word after the program name is
 * read letter by letter, through a string of command letters and a table of options that also fill
 * in the syntax line. The second names the archive and the rest name files, with default
 * extensions added. When the usage or syntax is printed instead, the caller gets nothing; a wrong
 * letter throws through fail.
 */
#include "archive/command_line.h"

#include "archive/failure.h"
#include "common/host/path_names.h"
#include "common/host/text.h"

namespace kavrin::archiver {
namespace {

constexpr int archiver_title_width = 28;
// Each letter is also the value of a Command enumerator, which lets read_letter cast a match
// directly. The two must change together.
constexpr std::string_view command_letters = "arxdt";

struct Option {
    char letter;
    bool Request::*setting;
};

constexpr Option options[] = {
    {'q', &Request::quiet_mode},
    {'v', &Request::verbose},
    {'s', &Request::print_symbols},
    {'e', &Request::no_default_extension},
};

void print_syntax(Console& console) {
    std::string option_letters;
    for (const Option& option : options)
        option_letters += option.letter;
    console.print("\n Syntax : kvpack [%s][%s] archive files ...\n", command_letters,
                  option_letters);
}

void print_usage(Console& console) {
    print_syntax(console);
    console.write("\n Commands : (only one may be selected)"
                  "\n    a - Add file                   r - Replace file"
                  "\n    x - Extract file               d - Delete file"
                  "\n    t - Print table of contents\n"
                  "\n Options :"
                  "\n    q - Quiet mode - Normal status messages supressed"
                  "\n    s - Print symbol table contents"
                  "\n    e - No default extensions"
                  "\n    v - Verbose\n");
}

// Either case is accepted: 'X' selects extract. A second command letter fails, even the same one
// twice, while a repeated option just sets its flag again.
void read_letter(char typed, Request& request) {
    const char letter = to_lower(typed);
    if (is_one_of(letter, command_letters)) {
        if (request.command != Command::none)
            fail("only one of [%s] allowed\n", command_letters);
        request.command = static_cast<Command>(letter);
        return;
    }
    for (const Option& option : options) {
        if (option.letter == letter) {
            request.*option.setting = true;
            return;
        }
    }
    fail("bad option `%c'\n", typed);
}

// False when the word asks for the usage.
bool read_command_word(std::string_view word, Request& request) {
    for (const char letter : word) {
        if (letter == '?')
            return false;
        if (letter != '-')
            read_letter(letter, request);
    }
    return true;
}

} // namespace

std::optional<Request> read_command_line(Arguments arguments, Console& console) {
    const Arguments words = arguments.subspan(1);
    Request request;
    if (!words.empty() && !read_command_word(words[0], request)) {
        print_usage(console);
        return std::nullopt;
    }
    // The banner waits until the command word is read, because only then is `q` known.
    if (!request.quiet_mode)
        print_banner(console, "KAVRINM6x/7x Archiver", archiver_title_width);

    if (words.size() == 1) {
        print_syntax(console);
        return std::nullopt;
    }
    // This also catches an empty word list, so words[1] exists below.
    if (request.command == Command::none) {
        print_usage(console);
        return std::nullopt;
    }
    request.archive_name = add_default_extension(words[1], ".lib");
    for (const std::string& file : words.subspan(2)) {
        request.files.push_back(request.no_default_extension ? file
                                                             : add_default_extension(file, ".obj"));
    }
    return request;
}

} // namespace kavrin::archiver
