// The command line:  kvmac [options] [source [object [listing]]]
#pragma once

#include "common/host/program.h"
#include "common/target/registers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kavrin::assembler {

constexpr std::string_view banner_title = "KAVRINM6x/7x COFF Assembler";

// Of an option or of A_DIR: shown as it is found, then repeated in the listing and counted in the
// summary as a warning or an error. An error is an option left out, and fails the run.
struct CommandLineMessage {
    std::string text;
    bool is_error = false;
};

struct PredefinedName {
    std::string name;
    std::int16_t value;
};

struct Options {
    bool absolute_listing = false;    // -a
    bool fold_case = false;           // -c
    bool listing = false;             // -l
    bool big_model = false;           // -mb
    bool register_parameters = false; // -mr
    bool prototype_silicon = false;   // -mx
    bool quiet = false;               // -q
    bool keep_local_symbols = false;  // -s
    bool cross_reference = false;     // -x
    bool debug = false;               // --d

    target::Model model = target::Model::m61;     // -v
    std::vector<PredefinedName> predefined_names; // -d
    std::vector<std::string> include_dirs;        // -i, then A_DIR
    std::string macro_file_name;                  // -t; empty when none is to be made

    std::string source_name;
    std::string object_name;
    std::string listing_name;

    std::vector<CommandLineMessage> messages;

    unsigned count_messages(bool errors) const {
        return static_cast<unsigned>(
            std::ranges::count(messages, errors, &CommandLineMessage::is_error));
    }
};

// Any number but 71 means the first generation.
constexpr target::Model check_model(int number) {
    return number == static_cast<int>(target::Model::m71) ? target::Model::m71 : target::Model::m61;
}

// Prints the banner, and asks for a source if none is named. Nothing when the run is over already.
std::optional<Options> parse_command_line(Arguments arguments, Console& console);

} // namespace kavrin::assembler
