// A label of the function being compiled. The intermediate file numbers its labels from 0 up;
// -1 and -2 belong to the epilogue, and the labels that kvgen makes itself go down from -3.
#pragma once

#include <cstdint>
#include <limits>

namespace kavrin::codegen {

struct Label {
    static constexpr std::int32_t none = std::numeric_limits<std::int32_t>::min();

    std::int32_t number = none;

    explicit constexpr operator bool() const { return number != none; }
    constexpr bool operator==(const Label&) const = default;
};

inline constexpr Label epilogue_label{-1};      // EPI0: restore the registers and return
inline constexpr Label struct_return_label{-2}; // EPI1: copy the structure result first

} // namespace kavrin::codegen
