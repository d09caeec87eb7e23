// The command line of kvfront.
#pragma once

#include "common/host/program.h"

#include <string>
#include <vector>

namespace kavrin::front {

// How many -d options, -u options and include directories there may be, of each.
constexpr std::size_t max_list_entries = 32;

// The source, intermediate, preprocessed and prototype file.
constexpr std::size_t max_file_names = 4;

struct Options {
    // The source, intermediate, preprocessed and prototype file, as far as they were given.
    std::vector<std::string> file_names;

    bool quiet = false;
    bool write_pp = false;
    bool preprocess_only = false;
    bool no_line_directives = false;
    bool write_pro = false;

    // The language.
    bool trigraphs = false;
    bool kr_mode = false;
    bool relax_prototypes = false;
    bool relax_pointers = false;
    bool no_builtins = false;

    // These only choose the predefined macros.
    bool inline_enabled = false;
    bool register_args = false;
    bool big_model = false;
    int target_model = 0;

    int warning_threshold = 0; // lower severities are not shown
    int error_threshold = 0;   // only higher severities count as errors

    bool trace_symbols = false;
    bool trace_ifile = false;
    bool trace_parser = false;
    bool memory_stats = false;

    std::vector<std::string> defines;
    std::vector<std::string> undefines;
    std::vector<std::string> include_directories;

    // A file name or an option left out at its limit: the run goes on, to show what else is
    // wrong, but fails, since a name not defined or a directory not searched may change the code.
    bool dropped_words = false;
};

// Unknown letters are skipped. Complains on `console` about options and file names past their
// limits, and about C_DIR directories that find the list full.
Options process_command_line(Arguments arguments, Console& console);

} // namespace kavrin::front
