#include "opt/loops/nested.h"

#include "opt/flow/comma_statements.h"
#include "opt/loops/deltafy.h"
#include "opt/trace/dumps.h"

#include <algorithm>
#include <limits>

namespace kavrin::opt {
namespace {

using enum Op;

// The first generation decrements and tests only 24 bits of an address register.
constexpr std::int64_t max_count_m61 = (1 << 24) - 1;
constexpr std::int64_t max_count_m71 = std::numeric_limits<std::int32_t>::max();

std::optional<LoopNest> nest_at(Block* inner_tail) {
    Block* outer_tail = inner_tail->next;
    if (inner_tail->succs.size() != 2 || inner_tail->succs.latest() != outer_tail ||
        outer_tail->succs.size() != 2)
        return std::nullopt;
    Block* inner_header = inner_tail->succs.earliest();
    Block* outer_header = outer_tail->succs.earliest();
    if (inner_header->dfn > inner_tail->dfn || outer_header->next != inner_header ||
        outer_header->preds.size() != 2)
        return std::nullopt;
    Block* preheader = outer_header->preds.other_than(outer_tail);
    if (!preheader->last_tree()->is(BRANCH))
        return std::nullopt;
    return LoopNest{preheader, outer_header, inner_header, inner_tail, outer_tail};
}

// Whether an outer iteration that reaches its end has run the inner loop to the end of its count.
bool runs_in_full(const LoopNest& nest) {
    return count_down_of(nest.inner_header, nest.inner_tail) &&
           nest.outer_header->succs.is_only(nest.inner_header) &&
           nest.inner_header->preds.size() == 2 &&
           nest.outer_tail->preds.is_only(nest.inner_tail) &&
           nest.preheader->dfn < nest.outer_header->dfn &&
           nest.outer_tail->succs.latest()->dfn > nest.outer_tail->dfn;
}

void dump_nest(Trace& trace, const LoopNest& nest) {
    if (nest.inner_tail->dfn < nest.inner_header->dfn + 2 || trace.verbose())
        return dump_bb_range(trace, nest.preheader, nest.outer_tail);
    dump_bb_range(trace, nest.preheader, nest.inner_header);
    trace.print("\t\t\t  ...\n");
    dump_bb_range(trace, nest.inner_tail, nest.outer_tail);
}

bool sets_count(const Node* tree, const Symbol* counter) {
    return is_marker(tree, INITLOOP, counter) ||
           (assigned_variable(tree) == counter && !has_side_effects(tree->right));
}

bool only_repeats_inner_loop(const LoopNest& nest) {
    const Block* header = nest.outer_header;
    const auto is_control = [&](const Stmt& stmt) {
        return sets_count(stmt.tree, nest.inner_header->loop_var) ||
               is_marker(stmt.tree, LOOP, header->loop_var) || stmt.tree->is(BRANCH);
    };
    return count_down_of(header, nest.outer_tail) && nest.outer_tail->stmts.size() == 1 &&
           std::all_of(header->stmts.begin(), header->stmts.end(), is_control);
}

void set_outer_count(Function& fn, const LoopNest& nest, std::int32_t count) {
    Block* header = nest.outer_header;
    header->loop_count = fn.trees.new_icon(count, int_type);
    Node* setup = new_count_setup(fn.trees, header->loop_var, count - header->loop_mark);
    for (const Stmt& stmt : nest.preheader->stmts) {
        if (is_marker(stmt.tree, INITLOOP, header->loop_var)) {
            stmt.tree->right = setup;
            return;
        }
    }
    nest.preheader->insert_before_last(nest.preheader->stmts.back().with(setup));
}

// (F times) (J times) body  ->  (F*J times) body
bool coalesce_loops(Function& fn, const LoopNest& nest) {
    const std::int64_t outer_count = constant_count(nest.outer_header).value_or(0);
    const std::int64_t inner_count = constant_count(nest.inner_header).value_or(0);
    const std::int64_t total = outer_count * inner_count;
    if (outer_count <= 0 || inner_count <= 0 ||
        total > (fn.options.m71 ? max_count_m71 : max_count_m61) || !only_repeats_inner_loop(nest))
        return false;
    fn.trace.print("\n\tCoalescing loops %s: total count=%ld\n\n", nest.text(), total);

    set_outer_count(fn, nest, target::wrap(total));
    nest.outer_header->stmts.remove_if(
        [&](const Stmt& stmt) { return sets_count(stmt.tree, nest.inner_header->loop_var); });
    open_loop(fn, nest.inner_header, nest.inner_tail);
    dump_nest(fn.trace, nest);
    return true;
}

} // namespace

bool restructure_nested_loops(Function& fn) {
    split_comma_statements(fn);
    const AddressesTaken addresses = mark_address_taken(fn, Followed::offsets);
    bool changed = false;
    for (Block* block : fn.cfg) {
        const std::optional<LoopNest> nest = nest_at(block);
        if (!nest)
            continue;
        fn.trace.print("\n\tNested loops: BB->DFN [%d,%d-%d] and BB->DFN [%d-%d]\n\n",
                       nest->preheader->dfn, nest->outer_header->dfn, nest->outer_tail->dfn,
                       nest->inner_header->dfn, nest->inner_tail->dfn);
        dump_nest(fn.trace, *nest);
        if (runs_in_full(*nest)) {
            changed |= deltafy_loops(fn, *nest, addresses);
            changed |= coalesce_loops(fn, *nest);
        }
    }
    return changed;
}

} // namespace kavrin::opt
