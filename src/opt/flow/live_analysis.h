// The backward data-flow problem that both live analyses solve, over sets of candidates or of
// registers.
#pragma once

#include "opt/ir/function.h"

#include <vector>

namespace kavrin::opt {

template <class Set>
struct LiveSets {
    Set use_set; // read before any assignment in the block
    Set def_set;
    Set live_in;
    Set live_out;
};

template <class Set>
class LiveTable {
public:
    LiveTable(const FlowGraph& cfg, const Set& none)
        : rows_(cfg.blocks_made(), {none, none, none, none}) {}

    LiveSets<Set>& at(const Block* block) { return rows_[block->serial]; }
    const LiveSets<Set>& at(const Block* block) const { return rows_.at(block->serial); }

private:
    std::vector<LiveSets<Set>> rows_;
};

// Completes `live_in` and `live_out`, which start empty, from the other two sets.
template <class Set>
void solve_liveness(const Function& fn, LiveTable<Set>& table, std::string_view what) {
    for (const Block* block : fn.cfg)
        table.at(block).live_in = table.at(block).use_set;
    for (bool changed = true; changed;) {
        fn.trace.print("\n\tNext iteration of global live %s loop\n", what);
        changed = false;
        for (const Block* block : fn.cfg.backwards()) {
            LiveSets<Set>& sets = table.at(block);
            bool grew = false;
            for (const Block* successor : block->succs)
                grew |= sets.live_out.merge(table.at(successor).live_in);
            if (grew)
                sets.live_in |= sets.live_out - sets.def_set;
            changed |= grew;
        }
    }
}

} // namespace kavrin::opt
