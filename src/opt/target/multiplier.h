// The M61 multiplies only the low 24 bits of its operands. With -m the programmer promises that the
// operands in the source fit, and a rewrite must not hand the instruction larger ones.
#pragma once

#include "common/target/arithmetic.h"
#include "opt/options.h"

namespace kavrin::opt {

inline constexpr std::uint32_t narrow_multiply_bits = 24;

constexpr bool has_narrow_multiply(const Options& options) {
    return options.mpyi_multiply && !options.m71;
}

// Whether (x + offset) * c and x * c + offset * c may stand for each other. An offset of the size
// of an index is taken not to cross the multiplier's limit.
constexpr bool may_move_across_product(const Options& options, std::int32_t offset) {
    constexpr std::uint32_t index_bits = 16;
    return !has_narrow_multiply(options) || target::fits_signed(offset, index_bits);
}

} // namespace kavrin::opt
