// Refuses, before any pass runs, a command that would write or remove one of its own inputs,
// however the two are spelt. Without it `kvcc a.c -z link.cmd -o a.c` links over its source, and
// `kvcc a.c a.asm` assembles the compiler's a.asm in place of the user's and then deletes it.
#pragma once

#include "common/host/console.h"
#include "shell/cc/settings.h"

namespace kavrin::shell::cc {

// Names each output and the input that it would replace.
bool writes_over_an_input(const Settings& settings, Console& console);

} // namespace kavrin::shell::cc
