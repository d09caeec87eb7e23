// What every stage of the front end needs, from the lexer to the writer.
#pragma once

#include "front/base/diagnostics.h"
#include "front/base/memory_stats.h"
#include "front/base/names.h"
#include "front/base/options.h"

#include <set>
#include <string>

namespace kavrin::front {

struct Context {
    Context(const Options& options, Console& console) : options(options), console(console) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const Options& options;
    Console& console;
    SourcePosition position;
    Diagnostics diagnostics{options, position, console};
    NameTable names;
    MemoryStats memory;
    std::set<std::string> included; // the files that #include has read, which no output replaces
};

} // namespace kavrin::front
