// The optimizer's settings, as the command line leaves them. They do not change during a run.
#pragma once

namespace kavrin::opt {

struct Options {
    int opt_level = 1;                // -o0 .. -o3
    int debug_level = 0;              // -#, once for each '#'
    bool volatile_all = false;        // -#v: whatever is not automatic is volatile
    bool quiet_mode = false;          // -q
    bool interlist = false;           // -s: comments show the optimized statements as C
    bool aliased_vars = false;        // -a: a callee may keep an address passed to it
    bool register_args = false;       // -r: arguments are passed in registers
    bool far_pointers = false;        // -f: an external's address is not a cheap constant
    bool mpyi_multiply = false;       // -m, or the M71: integers multiply in one instruction
    bool silicon_workarounds = false; // -x: R11 is unusable
    bool option_u = false;            // -u: unsigned loop counts are taken to fit an int
    bool m71 = false;                 // -v71: the second generation
    bool delete_input = true;         // cleared by -z
};

} // namespace kavrin::opt
