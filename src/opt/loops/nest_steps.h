// Adds up the constant steps that the two loops of a nest give a candidate's variable and its
// index. Any other change to either, or a step that some iterations leave out, is a fault.
#pragma once

#include "opt/loops/delta_candidate.h"

namespace kavrin::opt {

// The trace gives the numbers.
enum class OuterFault {
    variable_read = 1,
    variable_assigned,
    index_assigned_before,
    index_not_stepped,
    base_assigned,
};

enum class InnerFault {
    side_entry = 1,
    steps_not_countable,
    variable_not_stepped,
    index_or_base_assigned,
};

// Sets `d2` from the outer loop's own blocks.
std::optional<OuterFault> check_delta2(const LoopNest& nest, DeltaCandidate& candidate);

// Sets `d1` from the inner loop, and from the counted loops inside that.
std::optional<InnerFault> check_delta1(const LoopNest& nest, DeltaCandidate& candidate);

} // namespace kavrin::opt
