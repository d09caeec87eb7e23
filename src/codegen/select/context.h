// What the handlers of instruction selection work with.
//
// A handler takes a node and a Request and gives back a Value: where the result is, which is often
// not a register yet but a constant, a word of memory, or a register plus a displacement. It never
// changes the tree, and it releases a register by letting its Value go.
#pragma once

#include "codegen/data/references.h"
#include "codegen/regs/flow.h"
#include "codegen/regs/variables.h"

namespace kavrin::codegen {

struct Context {
    const Options& options;
    Frame& frame;
    LineBuffer& lines;
    Labels& labels;
    Pools& pools;
    References& references;
    Diagnostics& diagnostics;

    Contents contents{};
    Emitter emitter{options, lines, pools, contents, diagnostics};
    Flow flow{options, labels, contents, emitter};
    Allocator allocator{options, frame, lines, emitter, contents, diagnostics};
    Variables variables{options, allocator, emitter};
};

// Whether anything looks at the value of an operation, or only its effect matters.
enum class Result : std::uint8_t { used, unused };

inline Value constant(std::int32_t value) {
    return Value(Location::icon(value));
}

} // namespace kavrin::codegen
