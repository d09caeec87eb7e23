#include "opt/flow/branch_rules.h"

#include "opt/simplify/simplify.h"

#include <algorithm>
#include <unordered_set>

namespace kavrin::opt {
namespace {

using enum Op;

// Goes from label to label while `onward` knows a further one. In a cycle it stops at the block
// where it came in, so that going on from there changes nothing.
template <class Onward>
Label* follow(Label* label, Onward onward) {
    std::unordered_set<const Block*> seen;
    for (Label* next; (next = onward(label->block)) && seen.insert(label->block).second;)
        label = next;
    return label;
}

bool retarget(Node* ref, Label* label) {
    if (label->block == ref->target())
        return false;
    ref->label = label;
    return true;
}

// IF(x = c)  ->  x = c; IF(c)
bool split_condition_assign(Function& fn, Block* block) {
    Node* assignment = block->last_tree()->left;
    const Node* value = assignment;
    while (value->is(ASG) && !is_bit_field(value->left))
        value = value->right;
    if (value->is(PCONV))
        value = value->left;
    if (!assignment->is(ASG) || !value->is(ICON))
        return false;
    block->insert_before_last(block->stmts.back().with(assignment));
    block->last_tree()->left = fn.trees.copy_node(value);
    return true;
}

// goto A; ... A: goto B  ->  goto B
bool chain_targets(Node* transfer) {
    bool changed = false;
    for_each_label_ref(transfer,
                       [&](Node* ref) { changed |= retarget(ref, follow_jumps(ref->label)); });
    return changed;
}

// IF(c, A, _); ... A: IF(c, B, _)  ->  IF(c, B, _), and the same for the false side
bool thread_equal_test(const Block* block, Node* test) {
    bool changed = false;
    for (Node* Node::*side : {&Node::left, &Node::right}) {
        const auto onward = [&](const Block* target) -> Label* {
            const Node* again = sole_statement(target, IF);
            if (target == block || !again || !trees_equal(again->left, test->left))
                return nullptr;
            Label* label = (again->right->*side)->label;
            return label->block->first_tree()->is(BRANCH) ? nullptr : label;
        };
        Node* ref = test->right->*side;
        changed |= retarget(ref, follow(ref->label, onward));
    }
    return changed;
}

// IF(1, A, B)  ->  goto A
bool fold_constant_if(Function& fn, Block* block) {
    const Node* test = block->last_tree();
    if (!test->left->is(ICON))
        return false;
    const Node* taken = test->left->value ? test->if_true() : test->if_false();
    replace_transfer(block, fn.trees.new_branch(taken->label));
    return true;
}

// IF(c, A, B)  ->  IF(c, A, A), if A and B are written alike
bool merge_equal_arms(Block* block) {
    Node* test = block->last_tree();
    Block* dropped = test->if_false()->target();
    if (test->if_true()->target() == dropped ||
        !same_statements(test->if_true()->target(), dropped))
        return false;
    test->if_false()->label = test->if_true()->label;
    remove_edge(block, dropped);
    return true;
}

// IF(c, A, B); A: comments; goto B  ->  IF(c, A, A)
bool skip_empty_arm(Function& fn, Block* block) {
    if (block->succs.size() != 2 || block->succs.contains(block))
        return false;
    Block* arm = block->succs.earliest();
    Block* join = block->succs.other_than(arm);
    const auto is_comment = [](const Stmt& stmt) { return is_asm_comment(stmt.tree); };
    if (!arm->preds.is_only(block) || !arm->succs.is_only(join) || join->preds.size() != 2 ||
        !arm->last_tree()->is(BRANCH) ||
        !std::all_of(arm->stmts.begin(), std::prev(arm->stmts.end()), is_comment))
        return false;
    relabel_tree(block->last_tree(), join, fn.cfg.label_of(arm));
    remove_edge(block, join);
    return true;
}

// The list without the items that `is_needless`; null if none is left.
template <class Predicate>
Node* drop_cases(Node* list, const Predicate& is_needless) {
    if (!list->is(COMMA))
        return is_needless(list) ? nullptr : list;
    list->left = drop_cases(list->left, is_needless);
    list->right = drop_cases(list->right, is_needless);
    return !list->left ? list->right : !list->right ? list->left : list;
}

// Drops the cases that go where the default goes, or that a constant rules out.
bool prune_switch(Function& fn, Block* block) {
    Node* node = block->last_tree();
    const Node* otherwise = node->right->right;
    if (!node->right->is(COMMA) || !otherwise->is(DEFAULT))
        return false;
    bool changed = false;
    node->right = drop_cases(node->right, [&](const Node* item) {
        const bool needless =
            item->is(CASE) && (item->right->target() == otherwise->left->target() ||
                               (node->left->is(ICON) && node->left->value != item->left->value));
        changed |= needless;
        return needless;
    });
    if (!changed)
        return false;
    if (node->right != otherwise) {
        replace_transfer(block, simplify_node(fn, node));
        return true;
    }
    if (Node* effects = keep_side_effects(fn, node->left))
        block->insert_before_last(block->stmts.back().with(effects));
    replace_transfer(block, fn.trees.new_branch(otherwise->left->label));
    return true;
}

} // namespace

// The header of a counted loop must stay the target of its branches.
Label* follow_jumps(Label* label) {
    return follow(label, [](const Block* block) {
        const Node* jump = sole_statement(block, BRANCH);
        return jump && !block->loop_var ? jump->left->label : nullptr;
    });
}

bool same_statements(const Block* a, const Block* b, std::size_t skipped) {
    const auto distance = static_cast<std::ptrdiff_t>(skipped);
    return a->stmts.size() == b->stmts.size() &&
           std::equal(std::next(a->stmts.begin(), distance), a->stmts.end(),
                      std::next(b->stmts.begin(), distance), [](const Stmt& x, const Stmt& y) {
                          return trees_equal(x.tree, y.tree, Match::loose);
                      });
}

bool simplify_branch(Function& fn, Block* block) {
    Node* transfer = block->last_tree();
    bool changed = split_condition_assign(fn, block);
    changed |= chain_targets(transfer);
    if (is_ordinary_if(transfer))
        changed |= thread_equal_test(block, transfer);
    replace_transfer(block, transfer);
    if (transfer->is(SWITCH))
        return prune_switch(fn, block) || changed;
    return fold_constant_if(fn, block) || merge_equal_arms(block) || skip_empty_arm(fn, block) ||
           changed;
}

} // namespace kavrin::opt
