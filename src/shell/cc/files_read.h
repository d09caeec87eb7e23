// The files that a translation unit read, as the front end's intermediate file names them: before
// each record it notes the file that it is reading, so a header in which a declaration or a
// statement ends is there, under the name by which it was opened. A header of nothing but macros,
// or one that gives only part of a statement, is not. No later output of the road may take the
// place of one.
#pragma once

#include <string>
#include <vector>

namespace kavrin::shell::cc {

// In the order of their first record; nothing when the file cannot be read. A file cut short
// gives the names before the cut: the pass that reads it reports the damage.
std::vector<std::string> files_read(const std::string& intermediate);

} // namespace kavrin::shell::cc
