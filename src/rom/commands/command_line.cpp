#include "rom/commands/command_line.h"

#include "common/coff/reader.h"
#include "common/host/files.h"
#include "common/host/path_names.h"
#include "common/host/text.h"
#include "rom/commands/command_file.h"
#include "rom/commands/options.h"

#include <algorithm>
#include <cerrno>

namespace kavrin::rom {
namespace {

constexpr std::string_view executable_extension = "out";

// A file too short for a magic number is text when it holds no byte outside ASCII: an empty one,
// or one newline, is a command file with no commands.
bool begins_like_text(std::string_view bytes) {
    constexpr unsigned char high_bit = 0x80;
    const std::string_view start = bytes.substr(0, sizeof coff::KAVRINMAGIC);
    return std::ranges::none_of(start, [](unsigned char c) { return (c & high_bit) != 0; });
}

// Named so, a file too short for an executable is what a failed link may leave, not a command file.
bool is_executable_name(std::string_view name) {
    return equals_ignoring_case(split_path(name).extension, executable_extension);
}

class CommandLine {
public:
    CommandLine(Arguments words, Reporter& reporter) : words_(words), reporter_(reporter) {}

    Settings read() {
        while (!words_.empty()) {
            const std::string_view word = take_word();
            if (word.starts_with('-'))
                handle_option(
                    word.substr(1), [this](Parameter kind) { return take_parameter(kind); },
                    settings_, reporter_);
            else
                handle_file(word);
        }
        if (settings_.files_read.empty())
            handle_file(reporter_.console().prompt("   Input file [.out]: "));
        if (settings_.input.empty())
            reporter_.fatal("no input files (aborting)");
        directives_.check_directives();
        return std::move(settings_);
    }

private:
    std::string_view take_word() {
        if (words_.empty())
            return {};
        const std::string_view word = words_.front();
        words_ = words_.subspan(1);
        return word;
    }

    Token take_parameter(Parameter kind) {
        const std::string_view word = take_word();
        if (kind == Parameter::token)
            return Lexer(word, reporter_).next_token();
        return word.empty() || word.starts_with('-') ? Token() : Token{TokenKind::NAME, word};
    }

    void handle_file(std::string_view given_name) {
        const std::string name = add_default_extension(given_name, executable_extension);
        std::optional<std::string> bytes = read_file(name);
        if (!bytes)
            reporter_.fatal("cannot open input file %s: %s", name, host_reason(errno));
        const bool is_short = bytes->size() < sizeof coff::KAVRINMAGIC;
        if (is_short && is_executable_name(name))
            reporter_.fatal("cannot read input file %s: too short for an executable", name);
        if (is_short && !begins_like_text(*bytes))
            reporter_.fatal("cannot read input file %s", name);
        settings_.files_read.push_back(name);

        if (coff::has_magic(*bytes))
            take_executable(name, std::move(*bytes));
        else if (!begins_like_text(*bytes))
            reporter_.error("illegal input file type: %s ignored", name);
        else if (reporter_.position)
            reporter_.error("nested command file: %s ignored", name);
        else
            run_command_file(name, *bytes);
    }

    void take_executable(const std::string& name, std::string bytes) {
        if (!settings_.input.empty())
            return reporter_.error("multiple COFF files: %s ignored", name);
        settings_.input_name = name;
        settings_.input = std::move(bytes);
    }

    void run_command_file(const std::string& name, std::string_view text) {
        reporter_.position = {name};
        parse_command_file(text, {settings_, directives_, reporter_,
                                  [this](std::string_view file) { handle_file(file); }});
        reporter_.position.reset();
    }

    Arguments words_;
    Reporter& reporter_;
    Settings settings_;
    Directives directives_{settings_, reporter_};
};

} // namespace

Settings read_settings(Arguments arguments, Reporter& reporter) {
    return CommandLine(arguments.subspan(1), reporter).read();
}

} // namespace kavrin::rom
