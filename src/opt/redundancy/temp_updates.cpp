/*
 * Rewrites the trees of each block so that temporaries are set where their triples are evaluated
 * or stored to, and are stepped along with induction variables. update_temps first copies the
 * linear trees, then lets a BlockUpdate go through each block from its last statement to its
 * first. The block's data flow sets decide which nodes get an assignment around them, and a node's
 * replacement is handed back for its parent to hold.
 */
#include "opt/redundancy/temp_updates.h"

#include "opt/redundancy/forms.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

using enum Op;

// By how much a linear expression changes when `variable` grows by one.
std::int32_t sr_delta(const Node* node, const Symbol* variable) {
    // For &a + i*12 and variable i, the address gives 0 and the product 1 * 12, so the result is
    // 12. Whatever is not a sum, a difference or a product with a constant counts as unchanging.
    switch (node->op) {
    case NAME: return node->symbol == variable ? 1 : 0;
    case PLUS: return target::add(sr_delta(node->left, variable), sr_delta(node->right, variable));
    case MINUS:
        return target::subtract(sr_delta(node->left, variable), sr_delta(node->right, variable));
    case MULT:
        if (node->left->is(ICON))
            return target::multiply(node->left->value, sr_delta(node->right, variable));
        if (node->right->is(ICON))
            return target::multiply(sr_delta(node->left, variable), node->right->value);
        return 0;
    default: return 0;
    }
}

// Private copies of the triples whose temporaries may have to be stepped.
using LinearTrees = std::unordered_map<int, const Node*>;

// The copies must be made before the first block is rewritten: sr_delta would take an assignment
// wrapped around an operand for something constant, and the increment would come out wrong.
LinearTrees copy_linear_trees(Function& fn, const Dataflow& flow, const CseTemps& temps) {
    BitSet candidates = flow.triples.empty_set();
    for (const Block* block : fn.cfg)
        candidates |= flow.blocks[block].candsr;
    candidates &= temps.triples();
    LinearTrees trees;
    for (const int triple : candidates)
        trees[triple] = fn.trees.copy_tree(flow.triples[triple]);
    return trees;
}

class BlockUpdate {
public:
    BlockUpdate(Function& fn, CseTemps& temps, const LinearTrees& linear, Block& block,
                const BlockSets& sets, const BitSet& deletions)
        : fn_(fn), temps_(temps), linear_(linear), block_(block), sets_(sets),
          deletions_(deletions) {}

    void run() {
        // step_temps inserts in front of stmt_, which must stay valid; the walk meets the
        // increment next.
        for (stmt_ = block_.stmts.end(); stmt_ != block_.stmts.begin();) {
            --stmt_;
            stmt_->tree = wrap_temps(stmt_->tree);
        }
    }

private:
    Node* wrap_temps(Node* node) {
        if (!node)
            return nullptr;
        // The operands of a step are left unwrapped, as the scan for the local sets passed over
        // them too.
        if (sets_.is_iv_step(node)) {
            step_temps(node);
            return node;
        }
        wrap_operands(node);
        if (is_store(node->op))
            return wrap_store(node);
        // A constant that was left as an immediate is in its temporary already. Setting that again
        // would make it look dead on entry, though another operand may read it first.
        if (node->is(FCON) && deletions_.contains(node->triple))
            return node;
        // avloc speaks for the whole block, so an evaluation that precedes a change of its
        // operands is wrapped as well.
        if (temps_.has_temp(node) && sets_.avloc.contains(node->triple))
            return traced(fn_.trees.new_assign(temps_.temp_name(node), node));
        return node;
    }

    void wrap_operands(Node* node) {
        // What is stored to, or has its address taken, must remain an object, so it is not wrapped
        // itself. Only the operands below it are, such as the p + 4 of *(p + 4) = e.
        if (is_store(node->op) || node->is(UAND))
            wrap_operands(skip_members(node->left));
        else
            node->left = wrap_temps(node->left);
        node->right = wrap_temps(node->right);
    }

    Node* wrap_store(Node* store) {
        const Node* target = store->left;
        // Arises when the statement already set U: wrapping e in U = e has just made the outer
        // assignment superfluous.
        if (store->is(ASG) && target->is(NAME) && store->right->is(ASG) &&
            store->right->left->is_name_of(target->symbol))
            return store->right; // U = (U = e)

        const bool is_wanted =
            sets_.avloc.contains(target->triple) || sets_.occurs.contains(target->triple);
        if (!temps_.has_temp(target) || !is_wanted || is_bit_field(target))
            return store;
        // The right side of x += 3 is only the 3, so U takes the result of the whole store: U = (x
        // += 3). A plain x = e becomes x = (U = e) instead.
        if (is_compound_assignment(store->op))
            return traced(fn_.trees.new_assign(temps_.temp_name(target), store));
        if (store->is(ASG)) {
            store->right = fn_.trees.new_assign(temps_.temp_name(target), store->right);
            traced(store);
        }
        return store;
    }

    // Makes good the promise that a reduction candidate is not altered by its block. With 12 from
    // sr_delta and a step of 3, U grows by 36. A triple that is linear in another variable has a
    // delta of 0 and is left alone.
    void step_temps(const Node* step) {
        const Symbol* variable = step->left->symbol;
        const BitSet followers = sets_.candsr & sets_.pavout & temps_.triples();
        for (const int triple : followers) {
            const std::int32_t delta =
                target::multiply(sr_delta(linear_.at(triple), variable), step_size(step));
            if (delta == 0)
                continue;
            Node* amount = fn_.trees.new_icon(delta, int_type);
            Node* increment = new_update(fn_.trees, temps_[triple], PLUS, amount);
            block_.stmts.insert(stmt_, stmt_->with(increment));
            if (fn_.trace)
                fn_.trace.print("\tSR increment added in block %d:\t %s\n", block_.dfn,
                                expr_text(increment));
        }
    }

    Node* traced(Node* assignment) {
        if (fn_.trace)
            fn_.trace.print("\tTemp added in block %d:\t %s\n", block_.dfn, expr_text(assignment));
        return assignment;
    }

    Function& fn_;
    CseTemps& temps_;
    const LinearTrees& linear_;
    Block& block_;
    const BlockSets& sets_;
    const BitSet& deletions_;
    StmtList::iterator stmt_;
};

} // namespace

void update_temps(Function& fn, const Dataflow& flow, const Placement& placement, CseTemps& temps) {
    const LinearTrees linear = copy_linear_trees(fn, flow, temps);
    for (Block* block : fn.cfg)
        BlockUpdate(fn, temps, linear, *block, flow.blocks[block], placement[block].deletions)
            .run();
}

} // namespace kavrin::opt
