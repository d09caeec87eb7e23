// The processor's models and registers. A register has two numbers: the compiler's, which is its
// enumerator here and is used in intermediate files and register masks, and the hardware code that
// instruction words hold.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavrin::target {

enum class Model : std::uint8_t { m61 = 61, m71 = 71 };

// clang-format off
enum class Register : std::uint8_t {
    R0, R1, R2, R3, R4, R5, R6, R7,
    AR0, AR1, AR2, AR3, AR4, AR5, AR6, AR7,
    IR0, IR1, BK, RC, RS, RE,
    R8, R9, R10, R11,
    SP, ST, DP,
    FP = AR3,
};

struct RegisterInfo {
    std::string_view name;
    std::uint8_t hardware_code;
};

inline constexpr std::array<RegisterInfo, 29> register_table{{
    {"R0", 0},   {"R1", 1},   {"R2", 2},   {"R3", 3},
    {"R4", 4},   {"R5", 5},   {"R6", 6},   {"R7", 7},
    {"AR0", 8},  {"AR1", 9},  {"AR2", 10}, {"AR3", 11},
    {"AR4", 12}, {"AR5", 13}, {"AR6", 14}, {"AR7", 15},
    {"IR0", 17}, {"IR1", 18}, {"BK", 19},
    {"RC", 27},  {"RS", 25},  {"RE", 26},
    {"R8", 28},  {"R9", 29},  {"R10", 30}, {"R11", 31},
    {"SP", 20},  {"ST", 21},  {"DP", 16},
}};
// clang-format on

constexpr int register_count = register_table.size();

constexpr int number_of(Register reg) {
    return static_cast<int>(reg);
}
constexpr std::string_view name_of(Register reg) {
    return register_table[number_of(reg)].name;
}
constexpr int hardware_code(Register reg) {
    return register_table[number_of(reg)].hardware_code;
}

constexpr bool is_m71_only(Register reg) {
    return reg >= Register::R8 && reg <= Register::R11;
}
// The 40-bit registers: only they hold floating values, and only results in them set the flags.
constexpr bool is_extended(Register reg) {
    return reg <= Register::R7 || is_m71_only(reg);
}
constexpr bool is_address(Register reg) {
    return reg >= Register::AR0 && reg <= Register::AR7;
}
constexpr bool is_index(Register reg) {
    return reg == Register::IR0 || reg == Register::IR1;
}
constexpr bool is_repeat(Register reg) {
    return reg >= Register::RC && reg <= Register::RE;
}

} // namespace kavrin::target
