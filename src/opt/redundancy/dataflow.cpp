// The equations are solved by passes over the blocks, in the direction in which the facts flow,
// until a pass changes nothing.
#include "opt/redundancy/dataflow.h"

#include "opt/flow/comma_statements.h"
#include "opt/redundancy/preheaders.h"
#include "opt/trace/expr_printer.h"

#include <cstdint>
#include <utility>

namespace kavrin::opt {
namespace {

using enum Op;

using SetOfBlock = BitSet BlockSets::*;

BitSet common_to(const BlockList& blocks, const Dataflow& flow, SetOfBlock set) {
    BitSet common = blocks.empty() ? flow.triples.empty_set() : flow.triples.full_set();
    for (const Block* block : blocks)
        common &= flow.blocks[block].*set;
    return common;
}

void solve_pavail(Function& fn, Dataflow& flow) {
    for (const Block* block : fn.cfg) {
        flow.blocks[block].pavin = flow.triples.empty_set();
        flow.blocks[block].pavout = flow.blocks[block].avloc;
    }
    for (bool changed = true; std::exchange(changed, false);) {
        fn.trace.print("\n\tNext iteration of global PAVIN/PAVOUT loop\n");
        for (const Block* block : fn.cfg) {
            BlockSets& sets = flow.blocks[block];
            for (const Block* pred : block->preds)
                sets.pavin |= flow.blocks[pred].pavout;
            changed |= sets.pavout.merge(sets.pavin - sets.altered);
        }
    }
}

void solve_avail(Function& fn, Dataflow& flow) {
    for (const Block* block : fn.cfg) {
        BlockSets& sets = flow.blocks[block];
        sets.avout = block == fn.cfg.first() ? sets.avloc : flow.triples.full_set();
    }
    for (bool changed = true; std::exchange(changed, false);) {
        fn.trace.print("\n\tNext iteration of global AVIN/AVOUT loop\n");
        for (const Block* block : fn.cfg) {
            BlockSets& sets = flow.blocks[block];
            sets.avin = common_to(block->preds, flow, &BlockSets::avout);
            changed |= sets.avout.update((sets.avin - sets.altered) | sets.avloc);
        }
    }
}

// An unsafe triple is anticipated only as far back as nothing may keep the program from it: no
// call or asm statement, and no loop that may go round for ever without evaluating it. So the
// unsafe triples start from none and are anticipated only where every path reaches them in a
// finite number of steps, the others start from all and lose what some path does not evaluate.
void solve_antic(Function& fn, Dataflow& flow) {
    for (const Block* block : fn.cfg)
        flow.blocks[block].antin = flow.triples.full_set() - flow.classes.unsafe;
    for (bool changed = true; std::exchange(changed, false);) {
        fn.trace.print("\n\tNext iteration of global ANTIN/ANTOUT loop\n");
        for (const Block* block : fn.cfg.backwards()) {
            BlockSets& sets = flow.blocks[block];
            sets.antout = common_to(block->succs, flow, &BlockSets::antin);
            BitSet passed_on = sets.antout - sets.altered;
            if (sets.may_stop)
                passed_on -= flow.classes.unsafe;
            changed |= sets.antin.update(std::move(passed_on) | sets.antloc);
        }
    }
}

bool is_test_at_top_of_loop(const Block* block) {
    const auto two_with_a_later = [block](const BlockList& blocks) {
        return blocks.size() == 2 && blocks.latest()->dfn > block->dfn;
    };
    return two_with_a_later(block->preds) && two_with_a_later(block->succs);
}

// {c}, a statement that evaluates the triple and nothing else.
Node* new_evaluation(Trees& trees, const Node* triple) {
    Node* copy = trees.copy_tree(triple);
    if (copy->is(IDENTITY))
        return copy;
    Node* evaluation = trees.new_node(IDENTITY, copy, nullptr, copy->type, copy->nsize);
    evaluation->triple = std::exchange(copy->triple, no_triple);
    return evaluation;
}

// What only the body of a loop needs is not anticipated at a test that may skip the body, so
// nothing would move it out. Loading a constant in vain costs little, and it is simply done on the
// way in.
void preload_loop_constants(Function& fn, Dataflow& flow) {
    for (Block* block : fn.cfg) {
        if (!block->last_tree()->is(BRANCH) || !is_test_at_top_of_loop(block->succs.front()))
            continue;
        const Block* test = block->succs.front();
        BlockSets& sets = flow.blocks[block];
        BitSet wanted = flow.blocks[test->succs[0]].antloc | flow.blocks[test->succs[1]].antloc;
        wanted &= flow.classes.preload & flow.blocks[test].pavout;
        wanted -= sets.avloc;

        for (const int triple : wanted)
            block->insert_before_last({new_evaluation(fn.trees, flow.triples[triple])});
        sets.avloc |= wanted;
        sets.pavout |= wanted;
        sets.occurs |= wanted;
        sets.antloc |= wanted - sets.altered;
    }
}

struct DumpedSet {
    std::string_view heading;
    SetOfBlock set;
};

constexpr DumpedSet dumped_sets[] = {
    {"OCCURS:", &BlockSets::occurs}, {"IV:   ", &BlockSets::iv},
    {"CANDSR:", &BlockSets::candsr}, {"ANTLOC:", &BlockSets::antloc},
    {"AVLOC:", &BlockSets::avloc},   {"ALTERED:", &BlockSets::altered},
    {"ANTIN:", &BlockSets::antin},   {"ANTOUT:", &BlockSets::antout},
    {"AVIN:", &BlockSets::avin},     {"AVOUT:", &BlockSets::avout},
    {"PAVIN:", &BlockSets::pavin},   {"PAVOUT:", &BlockSets::pavout},
};

void dump_dataflow(Function& fn, const Dataflow& flow) {
    for (const Block* block : fn.cfg) {
        fn.trace.print("\n\nGlobal dataflow data for BB->DFN %d\n", block->dfn);
        fn.trace.print("%s\n", label_line_text(block->dfn));
        for (const Stmt& stmt : block->stmts)
            fn.trace.print("%s\n", stmt_line_text(stmt.tree, stmt.line));
        for (const auto& [heading, set] : dumped_sets)
            for (const int triple : flow.blocks[block].*set)
                fn.trace.print("   %s\t%s\n", heading, expr_text(flow.triples[triple]));
    }
}

// Each step of an induction variable brings one for every temporary that follows it. Thousands of
// both would make millions.
bool reduction_explodes(const Function& fn, const Dataflow& flow) {
    constexpr std::int64_t max_added_steps = 50'000;
    std::int64_t added_steps = 0;
    for (const Block* block : fn.cfg) {
        const BlockSets& sets = flow.blocks[block];
        const int followers = (sets.candsr & sets.pavout).count();
        for (const Stmt& stmt : block->stmts)
            for_each_node(stmt.tree, [&](const Node* node) {
                added_steps += sets.is_iv_step(node) ? followers : 0;
            });
    }
    return added_steps > max_added_steps;
}

// Every block has sets of all the triples, and in a long chain of tests, each with expressions of
// its own, the blocks and the triples grow together: 20,000 tests would take gigabytes. Past this
// many bits in one kind of set, the function does without the global phases; the local ones do what
// they can.
bool sets_too_large(const Function& fn, const Triples& triples) {
    constexpr std::int64_t max_bits_per_kind = std::int64_t{1} << 25;
    const std::int64_t bits = std::int64_t{fn.cfg.bb_count} * triples.count();
    if (bits <= max_bits_per_kind)
        return false;
    fn.trace.print("\n\t%d blocks and %d triples make sets too large: no 'gcse' and no "
                   "'restructure_loops'\n",
                   fn.cfg.bb_count, triples.count());
    return true;
}

} // namespace

std::optional<Dataflow> annotate_cfg(Function& fn) {
    fn.trace.entering("annotate_cfg");
    split_comma_statements(fn);
    insert_preheaders(fn);
    drop_stale_guards(fn);

    const Triples triples = number_triples(fn);
    if (sets_too_large(fn, triples))
        return std::nullopt;
    const AddressesTaken addresses = mark_address_taken(fn, Followed::offsets);
    const AliasSets aliases(fn, triples);
    TripleClasses classes = classify_triples(triples);
    BlockTable<BlockSets> blocks =
        build_local_sets(fn, triples, classes, aliases, addresses, Reduction::on);
    Dataflow flow{triples, std::move(classes), aliases, std::move(blocks)};
    solve_pavail(fn, flow);
    if (reduction_explodes(fn, flow)) {
        flow.blocks =
            build_local_sets(fn, triples, flow.classes, aliases, addresses, Reduction::off);
        solve_pavail(fn, flow);
    }
    preload_loop_constants(fn, flow);
    solve_avail(fn, flow);
    solve_antic(fn, flow);
    if (fn.trace.verbose())
        dump_dataflow(fn, flow);
    return flow;
}

} // namespace kavrin::opt
