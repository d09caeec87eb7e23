// What register allocation knows about a function's candidates. Every set is over their numbers.
// The allocator gathers the facts; the target reads them to choose registers.
#pragma once

#include "opt/ir/bit_set.h"
#include "opt/target/registers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kavrin::opt {

// A set of candidates for each register.
class PerRegister {
public:
    explicit PerRegister(int cand_count) { sets_.fill(BitSet(cand_count)); }

    BitSet& operator[](Register reg) { return sets_[number_of(reg)]; }
    const BitSet& operator[](Register reg) const { return sets_[number_of(reg)]; }

private:
    std::array<BitSet, target::register_count> sets_;
};

struct CandidateFacts {
    int count;

    // What a register would save: the references, weighted by their loop depth.
    std::vector<std::int64_t> cost = std::vector<std::int64_t>(count);
    // Who may not share a register or a stack slot with it, and who would like to.
    std::vector<BitSet> conflicts = std::vector<BitSet>(count, BitSet(count));
    std::vector<BitSet> preferences = conflicts;

    BitSet call_live_set{count};       // live across a call
    BitSet repeat_conflict_set{count}; // live while the repeat registers are in use
    BitSet index_set{count};           // added to a pointer in an indirection
    BitSet deref_set{count};           // the pointer of an indirection
    BitSet rc_loop_set{count};         // counts a loop that can be a repeat block
    BitSet dbloop_set{count};          // counts any other loop
    BitSet initloop_set{count};        // does, and its count fits an address register
    BitSet cc_needed_set{count};       // loading it should set the condition flags
    BitSet param_copy_set{count};      // the local copy of a parameter
    BitSet multacc_set{count};         // accumulates products in a loop
    BitSet assured_set{count};         // sure to get a register that it prefers
    // Only ever assigned constants, addresses of variables and parameters.
    BitSet simple_assign_set = BitSet::full(count);

    PerRegister reg_conflicts{count}; // may not have the register
    PerRegister reg_prefs{count};     // would like it

    RegisterSet changed_regs; // the save-on-call registers that the function changes
};

} // namespace kavrin::opt
