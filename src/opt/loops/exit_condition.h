// Recognizes the loops whose number of iterations can be computed on the way in: those that step a
// variable by a constant each time round, and end when it meets a bound that stays the same.
#pragma once

#include "opt/loops/loop_forms.h"
#include "opt/redundancy/cse_temps.h"
#include "opt/redundancy/dataflow.h"

namespace kavrin::opt {

// A loop that is entered only from its pre-header and repeated only from its tail, so that header
// and tail each run once in an iteration. Its blocks lie between the two.
struct ProperLoop {
    Block* preheader;
    Block* header;
    Block* tail;

    BlockRange blocks() const { return {header, tail}; }
    bool always_runs(const Block* block) const { return block == header || block == tail; }

    // A call may never come back.
    bool may_end_early() const {
        return blocks().has_side_exit() || blocks().has_return() || blocks().has_call();
    }
};

std::optional<ProperLoop> proper_loop_at(Block* header);

// The loop is repeated while `counter relation bound`.
struct LoopTest {
    Op relation;
    Node* counter;
    Node* bound;
    Node* init;        // the counter's value on the way in: a constant, or the counter itself
    std::int32_t step; // what an iteration adds to it

    // Of the blocks that step the counter:
    bool calls;
    bool reads_counter; // other than to step and to test it

    // The two ends of the counter's way.
    const Node* low() const { return step > 0 ? init : bound; }
    const Node* high() const { return step > 0 ? bound : init; }

    bool is_unsigned() const {
        return is_unsigned_relation(relation) || counter->type.is_unsigned() ||
               bound->type.is_unsigned();
    }
    bool includes_bound() const {
        using enum Op;
        return relation == LE || relation == GE || relation == ULE || relation == UGE;
    }
    std::uint32_t stride() const {
        return static_cast<std::uint32_t>(step < 0 ? target::negate(step) : step);
    }
};

// Brings the tail's IF into that form on the way, whether or not the loop turns out to be one.
std::optional<LoopTest> find_loop_test(Function& fn, const Dataflow& flow, const CseTemps& temps,
                                       const ProperLoop& loop);

// Whether the loop is entered only if its test holds.
bool is_guarded(const Dataflow& flow, const CseTemps& temps, const ProperLoop& loop,
                const LoopTest& test);

} // namespace kavrin::opt
