// What a pass leaves when it is killed outright. A program of the tool chain writes each output
// under a temporary name beside it, and removes that itself when it fails or is interrupted;
// SIGKILL gives it no chance to, and a fault leaves it by design. Before it makes a temporary the
// pass reports its name to the shell that ran it, and so the shell finds what it left, wherever
// it wrote, a folder named only in a command file included.
//
// Only a file that the pass made goes: a temporary's name holds a part that the pass drew at
// random and that no other process can have chosen.
#pragma once

#include "common/host/pass_report.h"

#include <string>
#include <vector>

namespace kavrin::shell {

// Removes the temporaries of `report` that are still there, each as the entry that it is: a link
// that stands at such a name goes itself, never the file that it names. Returns their names.
std::vector<std::string> remove_leftovers(const PassReport& report);

} // namespace kavrin::shell
