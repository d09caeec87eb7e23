/*
 * Solves for the values that can be had where blocks begin and end, then derives what to compute
 * at a block's end and what to read from temporaries. solve_placement starts from sets as full as
 * possible and shrinks them until a round changes nothing; only then are insertions and deletions
 * worked out. choose_address_temps needs that settled result.
 */
#include "opt/redundancy/placement.h"

#include "opt/target/costs.h"

#include <utility>

namespace kavrin::opt {
namespace {

// This only takes triples away, so a ppout that started empty would stay empty. Hence the full
// sets at the start.
bool refine_exit(const Block* block, Placement& placement) {
    if (block->succs.empty())
        return false;
    BitSet possible = placement[block].ppout;
    for (const Block* succ : block->succs)
        possible &= placement[succ].ppin;
    return placement[block].ppout.update(std::move(possible));
}

bool refine_entry(const Block* block, const Dataflow& flow, Placement& placement) {
    const BlockSets& sets = flow.blocks[block];
    BitSet possible = (placement[block].ppout - sets.altered) | sets.antloc;
    possible &= sets.antin;
    possible &= sets.pavin;
    for (const Block* pred : block->preds)
        possible &= placement[pred].ppout | flow.blocks[pred].avout;
    return placement[block].ppin.update(std::move(possible));
}

void compute_insert_delete(const BlockSets& sets, const BitSet& cheap, BlockPlacement& place) {
    const BitSet passes_through = place.ppin - sets.altered;
    // Say a + b is evaluated in one arm of a branch and again after the join. The first arm has it
    // in avout and inserts nothing, the other has it in ppout alone and gets the insertion, and
    // the join, with it in ppin and antloc, deletes its evaluation.
    place.insertions = place.ppout - sets.avout - passes_through - cheap;
    place.deletions = (place.ppin & sets.antloc) - cheap;
}

} // namespace

Placement solve_placement(Function& fn, const Dataflow& flow) {
    const BitSet none = flow.triples.empty_set();
    const BitSet all = flow.triples.full_set();
    Placement placement(fn.cfg);
    for (const Block* block : fn.cfg) {
        placement[block].ppin = block == fn.cfg.first() ? none : all;
        placement[block].ppout = block->succs.empty() ? none : all;
    }
    for (bool changed = true; std::exchange(changed, false);) {
        fn.trace.print("\n\tNext iteration of global PPIN/PPOUT loop\n");
        for (const Block* block : fn.cfg.backwards()) {
            changed |= refine_exit(block, placement);
            // No predecessor could supply a value on the way into the function, so the first ppin
            // stays empty.
            if (block != fn.cfg.first())
                changed |= refine_entry(block, flow, placement);
        }
    }
    for (const Block* block : fn.cfg)
        compute_insert_delete(flow.blocks[block], flow.classes.cheap, placement[block]);
    return placement;
}

// Several displacements from one redundant base share the base's temporary; a single one takes the
// temporary itself.
BitSet choose_address_temps(const Function& fn, const Dataflow& flow, const Placement& placement) {
    const Triples& triples = flow.triples;
    BitSet deleted_any = triples.empty_set();
    for (const Block* block : fn.cfg)
        deleted_any |= placement[block].ppin & flow.blocks[block].antloc;

    BitSet address_temps = triples.empty_set();
    BitSet displaced = triples.empty_set();
    for (int triple = 0; triple < triples.count(); ++triple) {
        const Node* address = triples[triple]->left;
        if (triples[triple]->is(Op::UMULT) && deleted_any.contains(address->triple)) {
            const bool is_near = is_offset(address) && fits_displacement(address->right->value);
            (is_near ? displaced : address_temps).add(address->triple);
        }
    }

    std::unordered_map<int, int> displacements; // by base
    for (const int address : displaced)
        ++displacements[triples[address]->left->triple];
    // With p in deleted_any, p + 4 and p + 8 count 2 for p, which gets the temporary; p + 4 alone
    // counts 1 and gets it itself. Without p there, neither does.
    for (const int address : displaced) {
        const int base = triples[address]->left->triple;
        if (deleted_any.contains(base) && !address_temps.contains(base))
            address_temps.add(displacements[base] == 1 ? address : base);
    }
    return address_temps;
}

} // namespace kavrin::opt
