#include "opt/propagate/dead_assignments.h"

#include "opt/flow/live_variables.h"
#include "opt/flow/simplify_graph.h"
#include "opt/propagate/combine_assigns.h"
#include "opt/propagate/delay_assignments.h"
#include "opt/propagate/values.h"
#include "opt/simplify/simplify.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

using enum Op;

// p++ or p = p + c, which cost nothing as part of an addressing mode
bool is_address_step(const Node* address) {
    if (is_increment(address->op))
        return address->right->is(ICON);
    if (!is_pointer_step(address))
        return false;
    const std::int32_t step = address->right->right->value;
    return address->right->is(PLUS) ? step != 0 : step > 0;
}

class DeadAssignments {
public:
    explicit DeadAssignments(Function& fn)
        : fn_(fn), live_(fn.cand_count), referenced_(fn.cand_count) {}

    // Tells whether the block is left with nothing but a BRANCH.
    bool sweep(Block* block) {
        live_.clear();
        for (const Block* successor : block->succs)
            live_ |= successor->live_in;
        block->live_out = live_;

        StmtList& stmts = block->stmts;
        for (auto stmt = stmts.rbegin(); stmt != stmts.rend(); ++stmt) {
            stmt_ = &*stmt;
            stmt->tree = dead_walk(stmt->tree, Use::effects);
        }
        block->live_in = live_;

        const bool shrank = stmts.remove_if([](const Stmt& stmt) { return !stmt.tree; }) > 0;
        combine_all_assigns(fn_, stmts);
        return shrank && block->first_tree()->is(BRANCH);
    }

    // A variable whose address escapes has no number, and stays.
    void prune_candidates() {
        std::erase_if(fn_.symbols.cand_list, [&](Symbol* symbol) {
            if (!symbol->is_candidate() || referenced_.contains(symbol->cand))
                return false;
            fn_.trace.print("\tNo references in the function for (%d) '%s'\n", symbol->cand,
                            symbol->name);
            symbol->cand = no_candidate;
            return true;
        });
    }

private:
    enum class Use : std::uint8_t { value, effects };

    bool is_dead(const Node* name) const {
        return candidate_named(name) && !live_.contains(name->symbol->cand);
    }

    // What is left of the tree, which is null only if its value is not used. `live_` moves from
    // behind the tree to in front of it.
    Node* dead_walk(Node* tree, Use use) {
        if (!tree)
            return nullptr;
        switch (tree->op) {
        case NAME: note_read(tree); return tree;
        case ASG: return walk_assignment(tree, use);
        case PLUSPLUS:
        case MINMIN:
            return is_dead(tree->left) ? drop_store(tree, tree->left, use) : walk_operands(tree);
        case LOOP:
        case INITLOOP: return walk_loop_marker(tree, use);
        case UMULT: return walk_indirection(tree);
        case PCOMMA: return walk_parameter_copies(tree, use);
        default: return walk_operands(tree);
        }
    }

    void walk_value(Node*& tree) { tree = dead_walk(tree, Use::value); }

    Node* walk_operands(Node* tree) {
        walk_value(tree->right);
        walk_value(tree->left);
        return tree;
    }

    void note_read(const Node* name) {
        if (const Symbol* variable = candidate_named(name)) {
            live_.add(variable->cand);
            referenced_.add(variable->cand);
        }
    }

    Node* walk_assignment(Node* tree, Use use) {
        if (is_dead(tree->left))
            return drop_store(tree, tree->right, use);
        if (const Symbol* variable = candidate_named(tree->left)) {
            live_.remove(variable->cand);
            referenced_.add(variable->cand);
        } else {
            walk_value(tree->left);
        }
        walk_value(tree->right);
        return tree;
    }

    // x = e  ->  e          x++  ->  x
    Node* drop_store(const Node* store, Node* value, Use use) {
        if (fn_.trace)
            fn_.trace.print("\n\t(%d,%d) DEAD 'ASG' TO CANDIDATE %d:    %s\n", stmt_->rel_line,
                            stmt_->line, store->left->symbol->cand, expr_text(store));
        return dead_walk(use == Use::value ? converted(fn_, value, store->type)
                                           : keep_side_effects(fn_, value),
                         use);
    }

    // A marker does not read its counter, and goes when nothing else does.
    Node* walk_loop_marker(Node* marker, Use use) {
        if (is_dead(marker->left) && use == Use::effects)
            return dead_walk(keep_side_effects(fn_, marker->right), use);
        walk_value(marker->right);
        return marker;
    }

    // The step of *p++ stays, whether p is live or not.
    Node* walk_indirection(Node* tree) {
        walk_operands(is_address_step(tree->left) ? tree->left : tree);
        return tree;
    }

    Node* walk_parameter_copies(Node* tree, Use use) {
        tree->right = dead_walk(tree->right, use);
        tree->left = dead_walk(tree->left, use);
        if (tree->left && tree->right)
            return tree;
        return tree->left ? tree->left : tree->right;
    }

    Function& fn_;
    BitSet live_;
    BitSet referenced_;
    const Stmt* stmt_ = nullptr; // being walked
};

} // namespace

void elim_dead_assigns(Function& fn, Delay delay) {
    sym_split(fn);
    find_live_variables(fn, Liveness::self_transparent);
    if (fn.cand_count == 0)
        return;
    fn.trace.entering("elim_dead_assigns");

    DeadAssignments dead(fn);
    bool block_emptied = false;
    for (Block* block : fn.cfg.backwards())
        block_emptied |= dead.sweep(block);
    if (delay == Delay::yes)
        block_emptied |= delay_assignments(fn);
    dead.prune_candidates();
    if (block_emptied)
        simpcfg(fn);
}

} // namespace kavrin::opt
