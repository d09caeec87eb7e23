// Alignment and blocking, the two reasons to leave a gap in front of a section. Both are powers
// of 2, or 0 when not asked for.
#pragma once

#include "link/model/statement.h"

namespace kavrin::link {

// Words from `address` to the next multiple of `alignment`.
constexpr Address align_padding(Address alignment, Address address) {
    return alignment < 2 ? 0 : (alignment - address % alignment) % alignment;
}

// A section that would cross the boundary between two blocks starts on a boundary.
constexpr Address block_padding(Address blocking, Address size, Address address) {
    if (size < 2 || blocking < 2 || address / blocking == (address + size - 1) / blocking)
        return 0;
    return align_padding(blocking, address);
}

// The first address from `address` on that suits a section of `size` words.
constexpr Address padded_start(Address address, Address size, Address alignment, Address blocking) {
    address += align_padding(alignment, address);
    return address + block_padding(blocking, size, address);
}

} // namespace kavrin::link
