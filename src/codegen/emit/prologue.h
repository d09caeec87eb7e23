// The code that sets up a function's frame and takes it down again.
#pragma once

#include "codegen/data/pools.h"
#include "codegen/emit/labels.h"
#include "codegen/emit/lines.h"
#include "codegen/input/frame.h"

#include <cstdint>
#include <span>

namespace kavrin::codegen {

// A register that the function must hand back as it found it. PUSH keeps bits 31-0 and PUSHF
// bits 39-8, so it takes both to keep all of an extended register.
struct SavedRegister {
    Register reg;
    bool as_integer;
    bool as_float;
};

// Everything that is known only at the end of the function.
struct FrameLayout {
    const Frame& frame;
    std::span<const SavedRegister> saved; // in the order of saving
};

void emit_prologue(LineBuffer& lines, const FrameLayout& layout, const Options& options,
                   const Labels& labels, Pools& pools);
// From the label EPI0 on.
void emit_epilogue(LineBuffer& lines, const FrameLayout& layout, const Options& options);

} // namespace kavrin::codegen
