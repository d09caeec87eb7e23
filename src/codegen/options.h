// The command line of kvgen: `kvgen [options] [input [output [temp]]]`.
#pragma once

#include "codegen/machine.h"
#include "common/host/program.h"

#include <string>
#include <vector>

namespace kavrin::codegen {

struct Options {
    Model model = Model::m61;
    bool big_model = false;          // -b: load the data page before every direct access
    bool fast_fix = false;           // -c: floating to integer rounds toward minus infinity
    bool avoid_rpts = false;         // -i
    bool use_mpyi = false;           // -m, and always on model 71
    bool register_arguments = false; // -p
    bool ada_marker = false;         // -t
    int workarounds_61 = 0;          // -x counts for the selected model only
    int workarounds_71 = 0;

    bool debug_directives = false; // -o
    bool debug_restricted = false; // -o without -n: keep the code in step with the source

    bool quiet = false;           // -q
    bool keep_input = false;      // -z
    bool keep_temp = false;       // -@
    bool trace = false;           // -#
    bool register_trace = false;  // -r
    int register_trace_level = 0; // -%

    std::vector<std::string> file_names;

    bool is_model_71() const { return model == Model::m71; }
    int model_number() const { return is_model_71() ? 71 : 61; }
};

// Throws Abort for -? and for an unknown model.
Options parse_arguments(Arguments arguments, Console& console);

} // namespace kavrin::codegen
