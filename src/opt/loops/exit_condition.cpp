#include "opt/loops/exit_condition.h"

#include "opt/trace/expr_printer.h"

#include <bit>

namespace kavrin::opt {
namespace {

using enum Op;

// What changes in a loop, and which variables do so by the same amount in every iteration.
class LoopChanges {
public:
    LoopChanges(const Dataflow& flow, const CseTemps& temps, const ProperLoop& loop)
        : temps_(temps), altered_(flow.triples.count()),
          counters_(flow.blocks[loop.header].iv | flow.blocks[loop.tail].iv),
          assigned_(loop.blocks().assigned_variables()) {
        for (const Block* block : loop.blocks()) {
            const BlockSets& sets = flow.blocks[block];
            const BitSet altered = sets.altered | sets.candsr;
            counters_ -= loop.always_runs(block) ? altered - sets.iv : altered;
            altered_ |= altered;
        }
    }

    bool is_counter(const Node* node) const {
        return node->is(NAME) && counters_.contains(node->triple);
    }

    // A temporary that the loop assigns, even one value every time, may not have it yet in front.
    bool is_invariant(const Node* node) const {
        const int triple = temps_.triple_of(node);
        return triple != no_triple && !altered_.contains(triple) &&
               !any_node(node, [&](const Node* part) {
                   return part->is(NAME) && !has_triple(part) && assigned_.contains(part->symbol);
               });
    }

private:
    const CseTemps& temps_;
    BitSet altered_;
    BitSet counters_;
    SymbolSet assigned_;
};

// if (a >= b) goto out; else goto header;  ->  if (a < b) goto header; else goto out;
bool make_true_repeat(Node* test, const Block* header) {
    if (test->if_false()->target() != header)
        return true;
    if (!is_relation(test->left->op) || test->if_true()->target() == header)
        return false;
    swap_targets(test);
    return true;
}

// if ((x = e) < n)  ->  x = e; if (x < n)
void split_off_step(Function& fn, Block* tail, const LoopChanges& changes, Node*& operand) {
    if (!operand->is(ASG) || !changes.is_counter(operand->left))
        return;
    tail->insert_before_last(tail->stmts.back().with(operand));
    operand = fn.trees.copy_node(operand->left);
}

// With one width for all integers, only a change of sign could tell the counter's values apart from
// those that are compared, and an unsigned comparison makes that change for both.
bool types_fit(const Node* counter, const Node* bound) {
    return bound->type.is_integral() && (counter->type == bound->type || bound->is(ICON) ||
                                         counter->type.is_unsigned() || bound->type.is_unsigned());
}

// The tail's condition as `counter relation bound`, or null.
Node* normalize_test(Function& fn, const ProperLoop& loop, const LoopChanges& changes) {
    Node* test = loop.tail->last_tree();
    if (!test->is(IF) || !make_true_repeat(test, loop.header))
        return nullptr;
    Node*& condition = test->left;
    split_off_step(fn, loop.tail, changes, condition);
    if (changes.is_counter(condition)) {
        Node* zero = fn.trees.new_icon(0, int_type);
        return condition = fn.trees.new_node(NEQ, condition, zero, int_type, word_bits);
    }
    if (!is_relation(condition->op))
        return nullptr;
    if (changes.is_invariant(condition->left) && !changes.is_invariant(condition->right))
        swap_operands(condition);
    split_off_step(fn, loop.tail, changes, condition->left);
    const bool is_countable = changes.is_counter(condition->left) &&
                              changes.is_invariant(condition->right) &&
                              types_fit(condition->left, condition->right);
    return is_countable ? condition : nullptr;
}

void accumulate_increment(const Node* node, LoopTest& test) {
    for (; node; node = node->left) {
        if (is_step(node) && node->left->is_name_of(test.counter->symbol)) {
            test.step = target::add(test.step, step_size(node));
            return;
        }
        test.calls |= is_call(node->op);
        test.reads_counter |= node != test.counter && node->is_name_of(test.counter->symbol);
        accumulate_increment(node->right, test);
    }
}

Node* find_init_value(Node* counter, const Block* block) {
    for (;; block = block->preds.front()) {
        for (auto stmt = block->stmts.rbegin(); stmt != block->stmts.rend(); ++stmt) {
            const Node* tree = stmt->tree;
            if (tree->is(ASG) && tree->left->is_name_of(counter->symbol) && tree->right->is(ICON))
                return tree->right;
            if (assigns(tree, counter->symbol))
                return counter;
        }
        if (block->preds.size() != 1 || block->preds.front()->dfn >= block->dfn)
            return counter;
    }
}

// Whether a counter that moves by more than one is sure to meet the bound, not to step over it.
// A signed one that missed it would overflow, unless the loop had ended in some other way.
bool meets_bound(const ProperLoop& loop, const LoopTest& test) {
    if (test.stride() == 1)
        return true;
    if (test.init->is(ICON) && test.bound->is(ICON)) {
        // A distance of 0 is a whole round of 2^32 values, which only a power of two divides.
        const auto distance =
            static_cast<std::uint32_t>(target::subtract(test.high()->value, test.low()->value));
        if (distance == 0 ? std::has_single_bit(test.stride()) : distance % test.stride() == 0)
            return true;
    }
    return !test.counter->type.is_unsigned() && !loop.may_end_early();
}

// An unsigned counter may wrap round before it is seen beyond its bound, and start over. With a
// stride that is a power of two it would do so for ever, unless the loop had another end.
bool may_wrap_round(const ProperLoop& loop, const LoopTest& test) {
    const std::uint32_t overshoot = test.stride() - (test.includes_bound() ? 0 : 1);
    std::uint32_t room = 0;
    if (test.bound->is(ICON))
        room = static_cast<std::uint32_t>(test.step > 0 ? ~test.bound->value : test.bound->value);
    return overshoot > room && (!std::has_single_bit(test.stride()) || loop.may_end_early());
}

bool runs_towards_bound(const ProperLoop& loop, const LoopTest& test) {
    switch (test.relation) {
    case NEQ: return meets_bound(loop, test);
    case LT:
    case LE: return test.step > 0;
    case GT:
    case GE: return test.step < 0;
    case ULT:
    case ULE: return test.step > 0 && !may_wrap_round(loop, test);
    case UGT:
    case UGE: return test.step < 0 && !may_wrap_round(loop, test);
    default: return false;
    }
}

// Whether the only way to the pre-header is by an IF that found `init relation bound`.
bool entry_makes_test(const CseTemps& temps, const Block* preheader, const LoopTest& test) {
    if (preheader->preds.size() != 1)
        return false;
    const Node* entry = preheader->preds.front()->last_tree();
    if (!entry->is(IF) || !is_relation(entry->left->op) ||
        entry->if_true()->target() == entry->if_false()->target())
        return false;

    Node found = *entry->left;
    if (entry->if_true()->target() != preheader)
        found.op = negated_relation(found.op);
    if (trees_equal(found.right, test.init) && !trees_equal(found.left, test.init))
        swap_operands(&found);
    const bool sets_counter = found.left->is(ASG) && !has_side_effects(found.left->right);
    return found.op == test.relation &&
           trees_equal(sets_counter ? found.left->left : found.left, test.init) &&
           temps.triple_of(found.right) == temps.triple_of(test.bound);
}

} // namespace

std::optional<ProperLoop> proper_loop_at(Block* header) {
    if (header->preds.size() != 2)
        return std::nullopt;
    const ProperLoop loop{header->preds.earliest(), header, header->preds.latest()};
    const auto leaves_or_repeats = [&](const Block* succ) {
        return succ == header || succ->dfn > loop.tail->dfn;
    };
    if (!loop.preheader->last_tree()->is(BRANCH) || loop.preheader->dfn >= header->dfn ||
        loop.tail->dfn < header->dfn || !loop.tail->succs.all(leaves_or_repeats) ||
        loop.blocks().has_side_entry())
        return std::nullopt;
    return loop;
}

std::optional<LoopTest> find_loop_test(Function& fn, const Dataflow& flow, const CseTemps& temps,
                                       const ProperLoop& loop) {
    const Node* condition = normalize_test(fn, loop, LoopChanges(flow, temps, loop));
    if (!condition)
        return std::nullopt;
    Node* counter = condition->left;
    LoopTest test{condition->op, counter, condition->right, counter, 0, false, false};
    for (const Block* block : loop.blocks())
        if (flow.blocks[block].iv.contains(counter->triple))
            for (const Stmt& stmt : block->stmts)
                accumulate_increment(stmt.tree, test);
    if (test.step == 0)
        return std::nullopt;

    test.init = find_init_value(counter, loop.preheader);
    if (fn.trace)
        fn.trace.print("\t    Match found: '%s' increment=%d, init=%s\n", expr_text(condition),
                       test.step, expr_text(test.init));
    return runs_towards_bound(loop, test) ? std::optional(test) : std::nullopt;
}

bool is_guarded(const Dataflow& flow, const CseTemps& temps, const ProperLoop& loop,
                const LoopTest& test) {
    if (loop.header->guarded_loop)
        return true;
    const BlockSets& sets = flow.blocks[loop.preheader];
    const BitSet altered = sets.altered | sets.candsr;
    return entry_makes_test(temps, loop.preheader, test) && !altered.contains(test.init->triple) &&
           !altered.contains(temps.triple_of(test.bound));
}

} // namespace kavrin::opt
