// What each register is for, and which of them survive a call.
#pragma once

#include "codegen/options.h"
#include "codegen/register_set.h"

#include <array>

namespace kavrin::codegen::regs {

using enum Register;

inline constexpr RegisterSet pairable{R0, R1, R2, R3, R4, R5, R6, R7}; // in parallel instructions
inline constexpr RegisterSet second_generation{R8, R9, R10, R11};
inline constexpr RegisterSet extended = pairable | second_generation;
inline constexpr RegisterSet address{AR0, AR1, AR2, AR4, AR5, AR6, AR7};
inline constexpr RegisterSet index{IR0, IR1};
inline constexpr RegisterSet repeat{RC, RS, RE};
// All that can hold a value or a variable.
inline constexpr RegisterSet general = extended | address | index | repeat | BK;

// A function hands these back as it found them, but each only as one kind of value.
inline constexpr RegisterSet saved_as_float{R6, R7};
inline constexpr RegisterSet saved_as_integer{R4, R5, R8, AR4, AR5, AR6, AR7};
inline constexpr RegisterSet save_on_entry = saved_as_float | saved_as_integer;
inline constexpr RegisterSet save_on_call = general - save_on_entry;

constexpr RegisterSet surviving_calls(bool floating) {
    return floating ? saved_as_float : saved_as_integer;
}

// What the run-time support routines change: all of them, and the divisions besides.
inline constexpr RegisterSet runtime_changed{R0, R1, AR0, AR1};
inline constexpr RegisterSet integer_division_changed = runtime_changed | repeat | R11;
inline constexpr RegisterSet float_division_changed = runtime_changed | R10 | R11;
inline constexpr RegisterSet any_runtime_changed =
    integer_division_changed | float_division_changed;

// With register arguments the floating ones choose first; the others take what is left.
inline constexpr std::array float_arguments{R2, R3};
inline constexpr std::array integer_arguments{AR2, R2, R3, RC, RS, RE};

inline constexpr Register result = R0;
inline constexpr Register struct_destination = AR0;
inline constexpr Register struct_source = AR1;

// The general registers that code may use on the selected model.
inline RegisterSet usable(const Options& options) {
    if (!options.is_model_71())
        return general - second_generation;
    return options.workarounds_71 > 0 ? general - R11 : general;
}

} // namespace kavrin::codegen::regs
