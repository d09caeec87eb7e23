// What is fuzzed. A target stores the input under a name and runs one of its variants on it.
#pragma once

#include "fuzz/long_work.h"

#include <string_view>
#include <vector>

namespace kavrin::fuzz {

// Harness picks one by name, puts its fixtures and the input into a fresh sandbox and runs the
// commands of a variant there in turn. The views own nothing, so they have to point at text that
// lives as long as the program, as the literals below do.
struct Target {
    std::string_view name;
    // A bare file name, as the sandbox refuses a path with a slash. It has to fit the commands and
    // differ from the fixtures' names: both are kept in one map, where the input would replace the
    // fixture.
    std::string_view input;
    std::vector<std::string_view> fixtures; // sound files beside the input, from make-seeds
    // Each starts from the same files, whatever another has written. Words are parted at blanks,
    // so an argument cannot hold one.
    std::vector<std::string_view> variants; // commands between ';', run until one fails
    // Null lets every input through; otherwise true drops the input before any variant runs.
    bool (*asks_for_long_work)(std::string_view input) = nullptr;
};

// The order and count of variants matter to saved inputs, since the length modulo the count picks
// one. A 20-byte input runs index 2 of six, but index 6 once a seventh is added, so a stored
// failure may then need --every-variant to show again.
inline std::vector<Target> all_targets() {
    return {
        {.name = "c-source",
         .input = "x.c",
         .fixtures = {"check.h"},
         .variants = {"kvfront x; kvgen x; kvmerge x; kvmac x",
                      "kvfront -x x; kvtune -o2 x; kvgen x.opt",
                      "kvfront -k -tfp -v71 -mr x; kvtune -o2 -v71 -rs x; kvgen -v71 -p x.opt",
                      "kvfront -lfgw -mb -dN=2 x; kvgen -bo x; kvmerge -br x",
                      "kvfront -e -x x; kvtune -o1 -a x; kvgen -mx x.opt", "kvfront -on x",
                      "kvfront -e -x0 --imsy x; kvgen -v71 x"},
         .asks_for_long_work = has_exploding_macros},
        {.name = "optimizer",
         .input = "x.if",
         .variants = {"kvtune -o2 x", "kvtune -o0 x; kvgen x.opt", "kvtune -o1 -afs x",
                      "kvtune -o2 -v71 -r x; kvgen -v71 -p x.opt", "kvtune -o2 -msux x",
                      "kvtune -o3 -## x"}},
        {.name = "generator",
         .input = "x.if",
         .variants = {"kvgen x", "kvgen -v71 -p x", "kvgen -bo x", "kvgen -v71 -bonx x",
                      "kvgen -cimptxx x", "kvgen -#@r%% x"}},
        {.name = "assembly",
         .input = "x.asm",
         .fixtures = {"macros.lib"},
         .variants = {"kvmac x", "kvmac -v71 -lxs x", "kvmac -c -mbrx -dN=2 -l x",
                      "kvmac -v71 -a --d x", "kvmac -s x; kvbind -r x"},
         .asks_for_long_work = has_huge_loop_or_space},
        {.name = "objects",
         .input = "x.obj",
         .fixtures = {"a.obj", "b.obj"},
         .variants = {"kvbind x -m x.map", "kvbind -c a x b -m x.map", "kvbind -r x a x",
                      "kvbind -ar -h -d9 b x", "kvbind -cr -s x a b; kvrom a.out",
                      "kvpack as x a x; kvbind b x.lib"}},
        {.name = "archives",
         .input = "x.lib",
         .fixtures = {"a.obj", "b.obj", "use.asm"},
         .variants = {"kvbind a x.lib -m x.map", "kvbind -x -u _main -l x.lib b",
                      "kvpack tv x; kvpack xv x; kvpack rs x", "kvpack as x a; kvpack d x b",
                      "kvlibgen --v x.lib -l y", "kvlibgen --kch x.lib -l y", "kvmac -l use"}},
        {.name = "executables",
         .input = "x.out",
         .fixtures = {"rom.cmd"},
         .variants = {"kvrom x -map x.map", "kvrom x -i -byte -memwidth 16 -order MS",
                      "kvrom x -m -boot -bootorg serial", "kvrom x -a -romwidth 32 --v",
                      "kvrom x -x -boot -bootorg 0x1000 -memwidth 8", "kvrom x rom.cmd",
                      "kvrom x -t -map x.map"}},
        {.name = "link-commands",
         .input = "x.cmd",
         .fixtures = {"a.obj", "b.obj", "b.lib"},
         .variants = {"kvbind a b x.cmd -m x.map", "kvbind x.cmd", "kvbind -r a x.cmd",
                      "kvbind -cr -d9y a x.cmd -l b.lib"}},
        {.name = "rom-commands",
         .input = "x.cmd",
         .fixtures = {"p.out"},
         .variants = {"kvrom p x.cmd -map x.map", "kvrom x.cmd", "kvrom p -image -i x.cmd",
                      "kvrom p -boot -m x.cmd -map x.map"}},
    };
}

} // namespace kavrin::fuzz
