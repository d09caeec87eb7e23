// The function being compiled and its stack frame. The stack grows upward:
//
//     *-FP(2), ...   stack arguments, the first nearest to FP
//     *-FP(1)        return address
//     *FP            the caller's FP
//     *+FP(1), ...   the Ada marker (-t), the address for a structure result, the locals, and
//                    the temporaries of a statement; the saved registers lie above them
#pragma once

#include "codegen/input/symbol.h"

#include <algorithm>
#include <cstdint>

namespace kavrin::codegen {

struct Frame {
    const Symbol* function = nullptr;
    bool is_interrupt = false;
    bool is_boot_routine = false;
    bool has_stack_parameters = false;
    bool returns_structure = false;

    std::int32_t struct_dest = 0; // where the address for a structure result is kept
    std::int32_t words = 0;       // taken by the open blocks; temporaries go above
    std::int32_t size = 0;        // the most words ever in use

    void note_size(std::int32_t words_in_use) { size = std::max(size, words_in_use); }
};

} // namespace kavrin::codegen
