// What kvbind will make of the words that follow -z, read as kvbind reads its command line: an
// option takes the rest of its word or the next word, and any other word is a file that it loads.
// The shell hands these words on untouched; it reads them only to know which files the link reads
// and writes. What a command file names it does not see: kvbind holds that against its own inputs.
#pragma once

#include "shell/cc/settings.h"

#include <optional>
#include <string>

namespace kavrin::shell::cc {

struct LinkerFiles {
    Words inputs; // with the ".obj" that kvbind gives a name without an extension
    std::string executable = "a.out";
    std::optional<std::string> map;
};

LinkerFiles read_linker_words(const Words& words);

} // namespace kavrin::shell::cc
