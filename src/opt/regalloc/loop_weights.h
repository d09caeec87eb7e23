// What register allocation wants to know about loops: how deep each block lies, and which counted
// loops can run as repeat blocks.
#pragma once

#include "opt/ir/function.h"
#include "opt/target/candidate_facts.h"

namespace kavrin::opt {

// Sets every block's `loop_depth`, and fills `rc_loop_set` and the function's `repeat_counters`.
void analyse_loops(Function& fn, CandidateFacts& facts);

// What one reference in the block counts for.
inline int block_weight(const Block& block) {
    constexpr int weight_per_loop = 24;
    return weight_per_loop * block.loop_depth + 1;
}

} // namespace kavrin::opt
