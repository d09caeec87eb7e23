// Puts a linked executable into memory, and does a loader's duty for the RAM model.
#pragma once

#include "sim/memory.h"

#include <map>
#include <string>
#include <string_view>

namespace kavrin::sim {

struct LoadedProgram {
    Memory memory;
    std::uint32_t entry = 0;
    std::uint32_t text_size = 0;
    std::map<std::uint32_t, std::string> symbols; // the external ones, by address

    // "_main+3"
    std::string describe(std::uint32_t address) const;
};

// Throws DamagedInput or Fault.
LoadedProgram load(std::string_view file, Poison poison);

} // namespace kavrin::sim
