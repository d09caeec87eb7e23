// Refuses, before any pass runs, a command whose files would get in each other's way, however
// they are spelt. Without it `kvcc a.c -z link.cmd -o a.c` links over its source, `kvcc a.c a.asm`
// assembles the compiler's a.asm in place of the user's and then deletes it, and `kvcc a.c
// sub/a.c` makes a.obj twice, the second in place of the first. Nor may one command make two
// files of one name: under `-eo.asm` kvmac would write the object over the file that it assembles.
#pragma once

#include "common/host/console.h"
#include "shell/cc/settings.h"

namespace kavrin::shell::cc {

// Names each output and the input that it would replace (a file that a pass finds by itself, as
// kvgen's input under --g, among them), each kept output of one source that another's would
// replace, each output of a road that a later one of that road would replace, each file of the
// roads that the link's output or map would replace, a map that would replace the executable, and
// each temporary's name that something other than a file holds. Names are compared by the places
// that they lead to.
bool refuses_command(const Settings& settings, Console& console);

} // namespace kavrin::shell::cc
