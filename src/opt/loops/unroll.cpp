#include "opt/loops/unroll.h"

#include "opt/loops/loop_forms.h"
#include "opt/target/costs.h"

#include <algorithm>
#include <utility>

namespace kavrin::opt {
namespace {

using enum Op;

// The statements of a loop of one block, from behind its LOOP to its IF.
StmtList loop_body(const Block* header) {
    StmtList body = header->stmts;
    body.remove_if([](const Stmt& stmt) { return stmt.tree->is(LOOP); });
    return body;
}

// while (L = L - 1) ;  ->  L = 0
bool delete_empty_loop(Function& fn, Block* header) {
    const auto only_counts = [](const Stmt& stmt) {
        return stmt.tree->is(LOOP) || stmt.tree->is(IF) || is_asm_comment(stmt.tree);
    };
    if (!std::all_of(header->stmts.begin(), header->stmts.end(), only_counts))
        return false;
    fn.trace.print("\t\tThe loop [%d] is essentially empty.\n", header->dfn);

    const Stmt& test = header->stmts.back();
    header->insert_before_last(test.with(new_count_setup(fn.trees, header->loop_var, 0)));
    if (fn.options.interlist)
        header->insert_before_last(test.with(
            fn.trees.new_comment("*       ----------------------- /* EMPTY LOOP DELETED */ ")));
    open_loop(fn, header, header);
    return true;
}

bool run_once(Function& fn, Block* header, Block* tail) {
    if (constant_count(header) != 1)
        return false;
    fn.trace.print("\n\tThe loop [%d-%d] executes only once.\n\n", header->dfn, tail->dfn);
    tail->insert_before_last(tail->stmts.back().with(count_down_of(header, tail)));
    open_loop(fn, header, tail);
    return true;
}

// Moves the loop into a new block, so that the old one runs once in front of it.
Block* split_unrolled_loop(Function& fn, Block* header) {
    Block* loop = fn.cfg.insert_block(header->dfn, header, std::exchange(header->stmts, {}));
    fn.cfg.number_in_layout_order();
    loop->loop_var = std::exchange(header->loop_var, nullptr);
    loop->loop_count = std::exchange(header->loop_count, nullptr);
    loop->loop_mark = std::exchange(header->loop_mark, 0);
    loop->live_in = header->live_in;
    loop->live_out = header->live_out;
    loop->unrolled = true;

    Label* label = fn.cfg.label_of(loop);
    header->stmts.push_back(loop->stmts.back().with(fn.trees.new_branch(label)));
    relabel_tree(loop->last_tree(), header, label);
    unlink_successors(header);
    link_label_targets(loop, loop->last_tree());
    add_edge(header, loop);
    return loop;
}

void add_copies(Trees& trees, Block* block, const StmtList& body, std::int32_t copies) {
    for (; copies > 0; --copies)
        block->stmts.splice(std::prev(block->stmts.end()), trees.copy_stmt_list(body));
}

// The iterations that do not fill a round of the unrolled loop run in front of it.
bool unroll_loop(Function& fn, Block* header) {
    const std::int32_t count = constant_count(header).value_or(0);
    if (count < 2 || header->unrolled)
        return false;
    fn.trace.print("\n\tConsidering unrolling loop [%d-%d] with count %ld.\n", header->dfn,
                   header->dfn, count);
    StmtList body = loop_body(header);
    const int factor = loop_unrolling_factor(fn.trace, body, count);
    if (factor < 2 || factor > count)
        return false;
    const std::int32_t rounds = count / factor;
    const std::int32_t copies = rounds == 1 ? count : factor;
    const std::int32_t excess = count - rounds * copies;
    fn.trace.print("\t>>> Unrolling the loop by a factor of %d (excess=%d).\n\n", copies, excess);

    body.pop_back();
    add_copies(fn.trees, header, body, copies - 1);
    header->loop_count = fn.trees.new_icon(rounds, int_type);
    Block* loop = split_unrolled_loop(fn, header);

    Node* setup = new_count_setup(fn.trees, loop->loop_var, rounds - loop->loop_mark);
    if (loop->loop_mark)
        setup = new_initloop(fn.trees, loop->loop_var, setup);
    header->insert_before_last(header->stmts.back().with(setup));
    add_copies(fn.trees, header, body, excess);
    run_once(fn, loop, loop);
    return true;
}

} // namespace

bool transform_loop(Function& fn, Block* header) {
    if (header->preds.size() != 2)
        return false;
    Block* tail = header->preds.latest();
    if (tail->dfn < header->dfn || !count_down_of(header, tail))
        return false;
    if (tail != header)
        return run_once(fn, header, tail);
    return delete_empty_loop(fn, header) || run_once(fn, header, header) || unroll_loop(fn, header);
}

} // namespace kavrin::opt
