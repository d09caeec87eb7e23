// What the options have set. Written while the inputs are read, only read afterwards.
#pragma once

#include "common/host/program.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::link {

inline constexpr std::string_view linker_title = "KAVRINM6x/7x COFF Linker";

// The start-up routine of C programs.
inline constexpr std::string_view c_entry_name = "_c_int00";

// Who initializes C variables from .cinit: the start-up routine (rom) or the loader (ram).
enum class CinitModel { none, rom, ram };

struct Settings {
    bool absolute = false;
    bool relocatable = false;
    bool strip = false;
    bool hide_globals = false;
    bool exhaustive_search = false;
    bool keep_alignment_off = false;
    bool parser_trace = false;
    CinitModel cinit_model = CinitModel::none;
    std::uint32_t global_fill = 0;
    std::uint32_t stack_size = 0; // 0: not given
    std::uint32_t heap_size = 0;  // 0: not given
    std::uint16_t version_stamp = version_number;
    std::optional<std::string> entry_name;
    std::optional<std::string> map_file_name; // empty: standard output
    std::string output_file_name = "a.out";
    std::vector<std::string> library_dirs;
    std::vector<std::string> env_dirs;
};

} // namespace kavrin::link
