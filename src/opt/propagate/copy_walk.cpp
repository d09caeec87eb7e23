#include "opt/propagate/copy_walk.h"

#include "opt/flow/build_graph.h"
#include "opt/flow/comma_statements.h"
#include "opt/flow/simplify_graph.h"
#include "opt/loops/unroll.h"
#include "opt/propagate/copy_rewrite.h"
#include "opt/propagate/dead_assignments.h"
#include "opt/propagate/values.h"

namespace kavrin::opt {
namespace {

using enum Op;

constexpr int max_passes = 19;

// Whether the block holds only a test without side effects.
bool is_lone_test(const Block* block) {
    const Node* tree = block->first_tree();
    return is_test(tree) && !has_side_effects(tree->left);
}

class CopyPass {
public:
    explicit CopyPass(Function& fn)
        : fn_(fn), values_(mark_address_taken(fn, Followed::offsets)),
          constants_(find_global_constants(fn)) {}

    // Tells whether the flow graph has changed or can now be simplified.
    bool cp_pass() {
        for (Block* block = fn_.cfg.first(); block;) {
            for (Stmt& stmt : block->stmts)
                cp_stmt(fn_, values_, constants_, stmt);
            thread_into_test(block);
            changed_ |= is_constant_test(block->last_tree());

            Block* next = next_block_with_work(block);
            if (next && next->loop_var)
                learn_loop_count(block, next);
            if (!values_carry_on(block, next))
                values_.kill_all();
            block = next;
        }
        return changed_;
    }

private:
    // x = 0; goto L; ... L: if (x == 0) ...  ->  x = 0; if (1) ...
    void thread_into_test(Block* block) {
        if (!block->last_tree()->is(BRANCH))
            return;
        const Block* target = block->last_tree()->left->target();
        const bool is_next_anyway = target == block->next && target->preds.size() == 1;
        if (is_next_anyway || !is_lone_test(target) || target->succs.contains(block))
            return;
        const Stmt& test = target->stmts.front();
        Stmt copy = test.with(fn_.trees.copy_tree(test.tree));
        cp_stmt(fn_, values_, constants_, copy);
        if (!copy.tree->is(test.tree->op) || !is_constant_test(copy.tree))
            return;
        block->stmts.back() = copy;
        unlink_successors(block);
        link_label_targets(block, copy.tree);
    }

    // A loop of one block whose counter starts as a constant may be unrolled or go.
    void learn_loop_count(const Block* preheader, Block* header) {
        const BlockList& preds = header->preds;
        if (preds.size() != 2 || !preds.contains(header) || !preds.contains(preheader))
            return;
        const Node* start = values_.value_of(fn_.trees.new_name(header->loop_var));
        if (!start || !start->is(ICON))
            return;
        header->loop_count =
            fn_.trees.new_icon(target::add(start->value, header->loop_mark), start->type);
        changed_ |= transform_loop(fn_, header);
    }

    Function& fn_;
    AvailableValues values_;
    GlobalConstants constants_;
    bool changed_ = false;
};

// Stamps of an earlier pass could pass for current ones.
void cp_setup(Function& fn) {
    split_comma_statements(fn);
    for_each_function_node(fn, [](Node* node) { node->version = no_version; });
}

} // namespace

void copyprop(Function& fn) {
    sym_split(fn);
    for (int pass = 0; pass < max_passes; ++pass) {
        fn.trace.entering("copyprop", 17);
        cp_setup(fn);
        if (!CopyPass(fn).cp_pass())
            break;
        renumber_cfg(fn);
        simpcfg(fn);
    }
    elim_dead_assigns(fn, fn.options.opt_level > 1 ? Delay::yes : Delay::no);
}

} // namespace kavrin::opt
