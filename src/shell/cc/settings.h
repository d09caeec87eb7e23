// What the user asked of the compiler shell: the files, and the options for each pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::shell::cc {

enum class Pass : std::uint8_t { kvfront, kvtune, kvgen, kvmac, kvmerge, kvbind };

struct PassInfo {
    std::string_view program;
    std::string_view role; // as messages call it
    std::size_t max_options;
};

constexpr std::array<PassInfo, 6> pass_table{{
    {"kvfront", "parser", 31},
    {"kvtune", "optimizer", 15},
    {"kvgen", "code generator", 15},
    {"kvmac", "assembler", 15},
    {"kvmerge", "interlist", 15},
    {"kvbind", "linker", 256},
}};

constexpr const PassInfo& info(Pass pass) {
    return pass_table[static_cast<std::size_t>(pass)];
}

enum class FileKind : std::uint8_t { KIND_C, KIND_ASM, KIND_OBJ };

struct InputFile {
    std::string name;
    FileKind kind;
};

using Words = std::vector<std::string>;

struct Settings {
    Words& options_of(Pass pass) { return pass_argv[static_cast<std::size_t>(pass)]; }
    const Words& options_of(Pass pass) const { return pass_argv[static_cast<std::size_t>(pass)]; }

    bool keep_asm = false;
    bool compile_only = false;
    bool interlist = false;
    bool preprocess_only = false;
    bool preprocess_asm = false;
    bool absolute_listing = false; // kvmac makes no object
    bool optimize = false;
    bool link_requested = false;
    bool no_link = false;
    bool debug_info = false;
    bool from_if = false;           // start from an intermediate file that is already there
    bool keep_intermediate = false; // kvgen keeps its input
    bool dropped_words = false;     // files or linker words past their limits: nothing is linked
    bool dropped_options = false;   // a pass's options past its limit: nothing is made
    bool unknown_model = false;     // -v names no processor: nothing is made
    int opt_level = 2;
    int quiet_level = 0;
    int echo_level = 0;
    std::string temp_dir;
    std::string obj_dir;
    std::string asm_ext = "asm";
    std::string obj_ext = "obj";
    std::vector<InputFile> files;
    std::array<Words, pass_table.size()> pass_argv;
};

} // namespace kavrin::shell::cc
