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
bool thread_equal_test(const Block* block, Node* test, EqualTests& equal_tests) {
    bool changed = false;
    for (Node* Node::*side : {&Node::left, &Node::right})
        changed |= retarget(test->right->*side, equal_tests.chain_end(block, test, side));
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

// Most functions have no test that reaches another, and make no tables.
EqualTests::EqualTests(const Function& fn) : fn_(fn) {}

void EqualTests::make_tables() {
    if (on_walk_.size() == fn_.cfg.blocks_made())
        return;
    on_walk_.resize(fn_.cfg.blocks_made());
    for (std::vector<Known>& by_block : known_)
        by_block.resize(fn_.cfg.blocks_made());
}

void EqualTests::forget_all() {
    for (std::vector<Known>& by_block : known_)
        std::fill(by_block.begin(), by_block.end(), Known{});
    through_.clear();
}

// The chain of `block` goes on to `next`.
void EqualTests::lead_through(const Block* block, const Block* next, int side) {
    known(block, side)->next = next;
    if (Known* onward = known(next, side)) {
        through_.push_back({block, onward->through});
        onward->through = static_cast<int>(through_.size() - 1);
    }
}

EqualTests::Known* EqualTests::known(const Block* block, int side) {
    std::vector<Known>& by_block = known_[side];
    return block->serial < by_block.size() ? &by_block[block->serial] : nullptr;
}

// A block on the way counts once: a chain that comes round to a block ends there, and so does one
// that comes back to `from`, which can hand the test on only to where the chain began. Where a
// chain that comes round ends depends on where it was entered, so only the blocks of chains that
// stop are remembered.
Label* EqualTests::chain_end(const Block* from, const Node* test, Node* Node::*side) {
    const int index = side == &Node::left ? 0 : 1;
    const auto hands_on = [&](const Block* block) -> Label* {
        const Node* again = sole_statement(block, IF);
        if (!again || !trees_equal(again->left, test->left))
            return nullptr;
        Label* label = (again->right->*side)->label;
        return label->block->first_tree()->is(BRANCH) ? nullptr : label;
    };
    Label* end = (test->right->*side)->label;
    const Block* stop = nullptr; // where the rest of the chain was known
    bool comes_round = false;
    for (Label* next; (next = hands_on(end->block));) {
        make_tables();
        const Block* block = end->block;
        Known* known_end = known(block, index);
        if (!known_end) { // made since the sweep began
            for (const Block* walked : std::exchange(walk_, {}))
                on_walk_[walked->serial] = false;
            return follow((test->right->*side)->label,
                          [&](const Block* on) { return on == from ? nullptr : hands_on(on); });
        }
        if (block == from || on_walk_[block->serial]) {
            comes_round = true;
            break;
        }
        if (known_end->end) {
            stop = block;
            end = known_end->end;
            break;
        }
        on_walk_[block->serial] = true;
        walk_.push_back(block);
        end = next;
    }
    if (!stop) {
        stop = end->block;
        if (!comes_round && !walk_.empty())
            depend_on_arm(stop, side);
    }
    for (std::size_t i = 0; i < walk_.size(); ++i) {
        const Block* block = walk_[i];
        on_walk_[block->serial] = false;
        if (comes_round)
            continue;
        known(block, index)->end = end;
        lead_through(block, i + 1 < walk_.size() ? walk_[i + 1] : stop, index);
    }
    walk_.clear();
    return end;
}

// A test that ends a chain would hand it on, were its arm not a jump; the chain depends on the arm.
void EqualTests::depend_on_arm(const Block* block, Node* Node::*side) {
    const Node* again = sole_statement(block, IF);
    const int index = side == &Node::left ? 0 : 1;
    Known* last = known(block, index);
    if (!again || !last || last->end)
        return;
    if (const Block* arm = (again->right->*side)->target(); last->next != arm)
        lead_through(block, arm, index);
}

void EqualTests::forget(const Block* block) {
    for (int side = 0; side < 2; ++side) {
        if (const Known* known_end = known(block, side);
            !known_end || (!known_end->next && known_end->through == none))
            continue;
        forgotten_.push_back(block);
        while (!forgotten_.empty()) {
            const Block* changed = forgotten_.back();
            forgotten_.pop_back();
            Known* forgotten = known(changed, side);
            forgotten->end = nullptr;
            forgotten->next = nullptr;
            for (int link = std::exchange(forgotten->through, none); link != none;
                 link = through_[link].further)
                if (const Block* before = through_[link].block;
                    known(before, side)->next == changed)
                    forgotten_.push_back(before);
        }
    }
}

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

bool simplify_branch(Function& fn, Block* block, EqualTests& equal_tests) {
    Node* transfer = block->last_tree();
    bool changed = split_condition_assign(fn, block);
    changed |= chain_targets(transfer);
    if (changed)
        equal_tests.forget(block);
    if (is_ordinary_if(transfer))
        changed |= thread_equal_test(block, transfer, equal_tests);
    replace_transfer(block, transfer);
    if (transfer->is(SWITCH))
        return prune_switch(fn, block) || changed;
    return fold_constant_if(fn, block) || merge_equal_arms(block) || skip_empty_arm(fn, block) ||
           changed;
}

} // namespace kavrin::opt
