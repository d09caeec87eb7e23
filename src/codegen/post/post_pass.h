// The last step for a function: its lines slide through a window and come out as assembly text.
//
// On the way in, dead code is dropped, stack adjustments are merged, neighbours are joined into
// parallel pairs and delay slots are planned. On the way out, the peephole rules have their turn.
#pragma once

#include "codegen/emit/labels.h"
#include "codegen/emit/line.h"
#include "common/host/text_output.h"

#include <span>
#include <string_view>

namespace kavrin::codegen {

// What takes the place of the prologue line.
struct FunctionHead {
    std::string_view name;
    std::span<Line> prologue;
};

// Uses the lines up.
void post_pass(std::span<Line> lines, const FunctionHead& head, Labels& labels,
               const Options& options, TextOutput& out);

} // namespace kavrin::codegen
