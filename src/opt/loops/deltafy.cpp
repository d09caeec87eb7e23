/*
 * Replaces an assignment that an outer loop's header repeats by one in the pre-header and a
 * correction per outer iteration. Deltafier first makes sure that the inner loop's count is
 * usable, then takes each header statement through find_delta_candidate, the step checks and the
 * overflow and cost check before it changes the flow of values. The correction is coef*d2 -
 * count*d1: what the variable should gain per outer iteration, less what the inner loop has
 * already added. It goes into the outer tail and is undone on the way out, for which the exit edge
 * may get a block of its own.
 */
#include "opt/loops/deltafy.h"

#include "opt/loops/nest_steps.h"
#include "opt/redundancy/forms.h"
#include "opt/simplify/simplify.h"
#include "opt/trace/expr_printer.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using enum Op;

// Compares the exact 64-bit product with the target's: 65536 * 32768 is 2147483648, which no
// 32-bit result can equal.
bool overflows(std::int32_t a, std::int32_t b) {
    return std::int64_t{a} * b != target::multiply(a, b);
}

class Deltafier {
public:
    Deltafier(Function& fn, const LoopNest& nest, const AddressesTaken& addresses)
        : fn_(fn), nest_(nest), variables_(nest, addresses), count_(nest.inner_header->loop_count) {
    }

    bool run() {
        if (!count_is_known())
            return false;
        bool moved = false;
        StmtList& stmts = nest_.outer_header->stmts;
        for (auto next = stmts.begin(); next != stmts.end();) {
            // The iterator moves on before the statement is handled, since deltafy splices that
            // statement into another list.
            std::optional<DeltaCandidate> candidate =
                find_delta_candidate(fn_, nest_, variables_, next++);
            if (candidate && steps_are_known(*candidate) && check_overflow(*candidate)) {
                deltafy(*candidate);
                moved = true;
            }
        }
        return moved;
    }

private:
    // The count was noted when the loop was made. A variable in it still has its value only if the
    // setup still reads it.
    bool count_is_known() const {
        if (count_->is(ICON))
            return true;
        // Only a variable, perhaps with an offset, gets through here: is_fixed refuses whatever is
        // not a NAME.
        const Node* name = is_offset(count_) ? count_->left : count_;
        const StmtList& stmts = nest_.outer_header->stmts;
        return variables_.is_fixed(name) &&
               std::any_of(stmts.begin(), stmts.end(), [&](const Stmt& stmt) {
                   return assigned_variable(stmt.tree) == nest_.inner_header->loop_var &&
                          trees_equal(stmt.tree->right, count_);
               });
    }

    // Both steps are still 0 on entry; check_overflow and deltafy work with what these two checks
    // leave in the candidate.
    bool steps_are_known(DeltaCandidate& candidate) {
        if (const std::optional<OuterFault> fault = check_delta2(nest_, candidate)) {
            fn_.trace.print("\tCandidate failed delta_2 test #%d.\n", *fault);
            return false;
        }
        const std::optional<InnerFault> fault = check_delta1(nest_, candidate);
        if (fault)
            fn_.trace.print("\tCandidate failed delta_1 test #%d.\n", *fault);
        return !fault;
    }

    // Also refuses a correction that costs more than the assignment it replaces.
    bool check_overflow(const DeltaCandidate& candidate) {
        const auto refuse = [&](std::string_view reason, const Node* culprit = nullptr) {
            if (fn_.trace)
                fn_.trace.print("\t!!! Aborted: %s%s\n", reason, culprit ? expr_text(culprit) : "");
            return false;
        };
        // The overflow tests come first so that the plain products further down stay within 32
        // bits.
        if (overflows(candidate.coef, candidate.d2))
            return refuse("k*d2 overflows");
        if (count_->is(ICON)) {
            if (overflows(candidate.d1, count_->value))
                return refuse("d1*M overflows");
            // The inner loop then leaves the variable just where the next outer iteration wants
            // it. With coef 4, d2 10, d1 4 and a count of 10, both products are 40 and no
            // correction is needed.
            if (candidate.coef * candidate.d2 == candidate.d1 * count_->value)
                return true;
        } else if (candidate.d1 < -1 || candidate.d1 > 1) {
            // A step of 1, 0 or -1 lets the correction do without multiplying by a count known
            // only at run time.
            return refuse("|d1|>1 and M not an ICON: ", count_);
        }
        const Node* source = candidate.stmt->tree->right;
        const Node* core = is_offset(source) ? source->left : source;
        // Loading a constant or an address again is as cheap as correcting the old value.
        if (is_constant(core->op) || core->is(UAND))
            return refuse("new delta is not 0 and RHS=", core);
        return true;
    }

    void deltafy(const DeltaCandidate& candidate) {
        if (fn_.trace)
            fn_.trace.print("\tDeltafying loops %s with d1 = %ld, d2 = %ld, exprM = %s\n",
                            nest_.text(), candidate.d1, candidate.d2, expr_text(count_));
        StmtList& before = nest_.preheader->stmts;
        // The statement goes in front of the pre-header's last one, which must remain last. The
        // iterator is used again afterwards, to place the corrections.
        before.splice(std::prev(before.end()), nest_.outer_header->stmts, candidate.stmt);
        if (candidate.d1 != 0 || candidate.d2 != 0)
            new_outer_increment(candidate);
    }

    // The correction is made after the last iteration too, and taken back behind the loop.
    void new_outer_increment(const DeltaCandidate& candidate) {
        Trees& trees = fn_.trees;
        // The count may be unsigned and belongs to the inner header, hence the conversion and the
        // copy.
        Node* count = simplified(fn_, SCONV, trees.copy_tree(count_), nullptr, int_type);
        // With coef 4, d2 1, a count of 10 and d1 4 this is 4 - 40 = -36: the inner loop went 40
        // ahead, but the next outer iteration starts only 4 further on.
        Node* correction = trees.new_node(
            MINUS, trees.new_icon(candidate.coef * candidate.d2, int_type),
            trees.new_node(MULT, count, trees.new_icon(candidate.d1, int_type), int_type),
            int_type);
        if (fn_.trace)
            fn_.trace.print("\tNew increment for %s is %s", candidate.variable->name,
                            expr_text(correction));
        correction = simplify_tree(fn_, correction);
        if (fn_.trace)
            fn_.trace.print(" ==> %s\n", expr_text(correction));
        if (correction->is_icon(0))
            return;

        const auto correct = [&](Block* block, Op op) {
            // Both updates need a tree of their own, as each is simplified and linked into a
            // different block.
            Node* update = new_update(trees, candidate.variable, op, trees.copy_tree(correction));
            block->stmts.push_front(candidate.stmt->with(simplify_tree(fn_, update)));
        };
        correct(nest_.outer_tail, PLUS);
        correct(private_exit(), MINUS);
    }

    // A block that runs when the outer loop has ended, and only then.
    Block* private_exit() {
        Block* tail = nest_.outer_tail;
        Block* exit = tail->succs.latest();
        // If other paths lead to the exit too, undoing the correction there would spoil the
        // variable for paths that never made it.
        if (exit->preds.is_only(tail))
            return exit;
        const Stmt branch = tail->stmts.back().with(fn_.trees.new_branch(fn_.cfg.label_of(exit)));
        Block* between = fn_.cfg.insert_block(tail->dfn, tail, {branch});
        // The tail's jump and the edges must change together, or the graph would no longer match
        // the code.
        relabel_tree(tail->last_tree(), exit, fn_.cfg.label_of(between));
        remove_edge(tail, exit);
        add_edge(tail, between);
        add_edge(between, exit);
        // Blocks get new numbers here, so a dfn noted earlier may be out of date.
        fn_.cfg.number_in_layout_order();
        return between;
    }

    Function& fn_;
    const LoopNest& nest_;
    NestVariables variables_;
    const Node* count_; // of the inner loop
};

} // namespace

// The result tells whether a statement was moved. Even when it is false, the search may have
// rewritten some statements to use the source of a copied index.
bool deltafy_loops(Function& fn, const LoopNest& nest, const AddressesTaken& addresses) {
    return Deltafier(fn, nest, addresses).run();
}

} // namespace kavrin::opt
