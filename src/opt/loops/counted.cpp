#include "opt/loops/counted.h"

#include "opt/loops/count_range.h"
#include "opt/loops/exit_condition.h"
#include "opt/simplify/simplify.h"
#include "opt/target/multiplier.h"
#include "opt/trace/dumps.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

using enum Op;

// The number of iterations of a loop whose test holds on the way in. The distance to go may exceed
// any int, so it is divided as an unsigned number, and rounded up in a way that cannot overflow.
Node* iterations(Function& fn, const LoopTest& test) {
    const auto plus = [&](Node* value, std::int32_t constant) {
        Node* addend = fn.trees.new_icon(constant, value->type);
        return simplified(fn, PLUS, value, addend, value->type);
    };
    Node* high = fn.trees.copy_tree(test.high());
    Node* low = fn.trees.copy_tree(test.low());
    const Type type = test.is_unsigned() ? unsigned_type : int_type;
    Node* distance = simplified(fn, MINUS, high, low, type);
    if (test.includes_bound())
        distance = plus(distance, 1);
    if (test.stride() == 1)
        return distance;

    Node* dividend = simplified(fn, SCONV, plus(distance, -1), nullptr, unsigned_type);
    Node* divisor = fn.trees.new_icon(target::wrap(test.stride()), unsigned_type);
    return plus(simplified(fn, DIV, dividend, divisor, unsigned_type), 1);
}

// Whether that number applies. An unsigned counter may wrap round in its first step.
Node* count_guard(Function& fn, const LoopTest& test) {
    Node* start = fn.trees.copy_tree(test.init);
    if (is_unsigned_relation(test.relation))
        start =
            simplified(fn, PLUS, start, fn.trees.new_icon(test.step, unsigned_type), unsigned_type);
    return simplified(fn, test.relation, start, fn.trees.copy_tree(test.bound), int_type);
}

// The body runs once even if the test fails from the start: guard ? iterations : 1
Node* make_count(Function& fn, const LoopTest& test, bool is_guarded) {
    Node* count = iterations(fn, test);
    if (count->is(SCONV) && count->type == int_type && count->left->type.is_integral())
        count = count->left;
    if (test.relation == NEQ || is_guarded)
        return count;
    Node* guard = count_guard(fn, test);
    Node* once = fn.trees.new_icon(1, count->type);
    if (guard->is(ICON))
        return guard->value != 0 ? count : once;
    Node* arms = fn.trees.new_node(COLON, count, once, count->type);
    return fn.trees.new_node(QUEST, guard, arms, count->type);
}

// A loop that already counts down gains nothing from a second counter that cannot be marked, or
// that a call keeps out of the repeat register.
bool test_is_good_enough(const Options& options, const LoopTest& test, const Node* count) {
    if (test.relation != NEQ || test.step != -1 || !test.bound->is(ICON) ||
        !(test.reads_counter || test.bound->value == 0))
        return false;
    const bool is_small = count->is(ICON) && count->value >= 0;
    return test.calls || (test.counter->type.is_unsigned() && !options.option_u && !is_small);
}

// Puts L = count at the end of the pre-header, which for L = g ? n : 1 takes blocks of its own.
// The result is the block that now leads to the header.
Block* insert_loop_setup(Function& fn, Node* setup, Block* preheader, Block* header) {
    const Stmt entry = preheader->stmts.back();
    const Node* count = setup->right;
    if (!count->is(QUEST)) {
        preheader->insert_before_last(entry.with(setup));
        return preheader;
    }
    const auto add_block_to = [&](Block* succ) {
        const Stmt branch = entry.with(fn.trees.new_branch(fn.cfg.label_of(succ)));
        Block* block = fn.cfg.insert_block(++fn.cfg.bb_count, preheader, {branch});
        add_edge(block, succ);
        return block;
    };
    remove_edge(preheader, header);
    Block* join = add_block_to(header);
    const auto add_arm = [&](Node* value) {
        Block* arm = add_block_to(join);
        Node* counter = fn.trees.copy_node(setup->left);
        arm->insert_before_last(entry.with(fn.trees.new_assign(counter, value)));
        return fn.cfg.label_of(arm);
    };
    Label* if_false = add_arm(count->right->right);
    Label* if_true = add_arm(count->right->left);
    Node* test = simplify_node(fn, fn.trees.new_if(count->left, if_true, if_false));
    preheader->stmts.back().tree = test;
    link_label_targets(preheader, test);
    return join;
}

// Finds the steps y = y + c of the header and the tail that nothing else in the loop can see.
class UnseenSteps {
public:
    explicit UnseenSteps(const ProperLoop& loop)
        : statics_are_seen_(loop.blocks().has_return() || loop.blocks().has_call()) {
        loop.blocks().for_each_node([&](const Node* node) {
            if (node->is(NAME))
                ++mentions_[node->symbol];
        });
    }

    bool contains(const Node* tree) const {
        if (!is_step(tree))
            return false;
        const Symbol* variable = tree->left->symbol;
        return !variable->aliased && !variable->is_volatile() &&
               (variable->stype.is_integral() || variable->stype.is_pointer()) &&
               (variable->is_auto() || !statics_are_seen_) && mentions_.at(variable) == 2;
    }

private:
    bool statics_are_seen_;
    SymbolMap<int> mentions_;
};

// y = y + c in every iteration  ->  y = y + c*count in front of the loop
void move_increments(Function& fn, const ProperLoop& loop) {
    if (loop.blocks().has_side_exit())
        return;
    const UnseenSteps unseen(loop);
    const Node* count = loop.header->loop_count;
    const bool may_multiply = count->is(ICON) || !has_narrow_multiply(fn.options);

    const auto move_out = [&](const Stmt& stmt) {
        if (!unseen.contains(stmt.tree) ||
            !(may_multiply || step_size(stmt.tree) == 1 || step_size(stmt.tree) == -1))
            return false;
        Node* times = count->is(ICON) ? fn.trees.new_icon(count->value, int_type)
                                      : fn.trees.new_name(loop.header->loop_var);
        Node*& amount = stmt.tree->right->right;
        amount = fn.trees.new_node(MULT, times, amount, amount->type);
        Node* moved = keep_side_effects(fn, simplify_tree(fn, stmt.tree));
        if (!moved)
            return true;
        loop.preheader->insert_before_last(stmt.with(moved));
        if (fn.trace)
            fn.trace.print("\t    Moving increment '%s' to block %d from loop [%d-%d]\n",
                           expr_text(moved), loop.preheader->dfn, loop.header->dfn, loop.tail->dfn);
        return true;
    };
    loop.header->stmts.remove_if(move_out);
    if (loop.tail != loop.header)
        loop.tail->stmts.remove_if(move_out);
}

void make_counted_loop(Function& fn, const ProperLoop& loop) {
    Block* header = loop.header;
    Symbol* counter = header->loop_var;
    const auto marker = [&](Op op, Node* operand) {
        Node* node = fn.trees.new_node(op, operand, nullptr, int_type);
        node->value = header->dfn;
        return node;
    };
    Node*& condition = loop.tail->last_tree()->left;
    condition = marker(ENDLOOP, condition);
    header->stmts.push_front(header->stmts.front().with(marker(LOOP, fn.trees.new_name(counter))));
    header->loop_mark = 1;
    Node* initloop = new_initloop(fn.trees, counter, new_count_down(fn.trees, counter));
    loop.preheader->insert_before_last(loop.preheader->stmts.back().with(initloop));
}

void count_loop(Function& fn, ProperLoop loop, const LoopTest& test, Node* count) {
    const bool gets_marks = count_fits_marked_loop(fn.options, loop, test, count);
    Symbol* counter = fn.symbols.make_temp('L', word_bits, int_type);
    Node* setup = fn.trees.new_assign(fn.trees.new_name(counter), count);
    if (fn.trace)
        fn.trace.print("\t    New loop setup: %s\n", expr_text(setup));

    loop.header->loop_var = counter;
    loop.header->loop_count = fn.trees.copy_tree(count);
    loop.preheader = insert_loop_setup(fn, setup, loop.preheader, loop.header);
    loop.tail->last_tree()->left = new_count_down(fn.trees, counter);
    move_increments(fn, loop);
    if (gets_marks)
        make_counted_loop(fn, loop);
}

} // namespace

// Blocks that are added lie in front of the header at hand, where no later loop has any.
void restructure_counted_loops(Function& fn, const Dataflow& flow, const CseTemps& temps) {
    for (Block* header : fn.cfg) {
        const std::optional<ProperLoop> loop = proper_loop_at(header);
        if (!loop)
            continue;
        fn.trace.print("\n\t'Proper' loop: BB->DFN [%d-%d] with pre-header %d\n\n", header->dfn,
                       loop->tail->dfn, loop->preheader->dfn);
        dump_bb_range(fn.trace, header, loop->tail);

        const std::optional<LoopTest> test = find_loop_test(fn, flow, temps, *loop);
        if (!test)
            continue;
        Node* count = make_count(fn, *test, is_guarded(flow, temps, *loop, *test));
        if (test_is_good_enough(fn.options, *test, count))
            fn.trace.print("\t    Existing loop test is good enough.\n");
        else
            count_loop(fn, *loop, *test, count);
    }
    fn.cfg.number_in_layout_order();
}

} // namespace kavrin::opt
