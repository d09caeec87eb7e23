// Value numbers are looked at before the node is rewritten: the simplifier moves operands about
// and leaves the numbers behind.
#include "opt/redundancy/local_rewrite.h"

#include "opt/redundancy/forms.h"
#include "opt/redundancy/known_values.h"
#include "opt/redundancy/value_numbering.h"
#include "opt/simplify/simplify.h"
#include "opt/trace/dumps.h"
#include "opt/trace/expr_printer.h"

#include <utility>

namespace kavrin::opt {
namespace {

using enum Op;

// Two nodes without a number are not taken for equal, although their numbers agree.
bool have_one_value(const Node* a, const Node* b) {
    return a && b && a->value_number != no_value && a->value_number == b->value_number;
}

// What the operator yields for two equal operands, if that is a constant.
std::optional<std::int32_t> result_for_equals(const Node* node) {
    const Op op = node->op;
    if (op == EQ || op == LE || op == GE || op == ULE || op == UGE)
        return 1;
    // The relations left over, such as x < x, are false for equal operands. A difference becomes 0
    // only in type int.
    if (is_relation(op) || (op == MINUS && node->type == int_type))
        return 0;
    return std::nullopt;
}

// A repetition that fails this test is simply computed again where it stands.
bool gets_temp(const Node* dupe) {
    return worth_temp(dupe->right) && dupe->right->type != enum_type;
}

// Rewrites one statement. Whatever has to run before it is inserted in front, and first_ moves to
// the foremost of these statements, so the caller can go on backwards from there without meeting
// them again.
class StatementRewrite {
public:
    StatementRewrite(Function& fn, StmtList& stmts, StmtList::iterator stmt)
        : fn_(fn), stmts_(stmts), stmt_(stmt), first_(stmt) {}

    // The result is the first of the statements that have come of it, or the one that follows.
    StmtList::iterator run() {
        // Nothing is left if the rewritten tree has no effect, and the statement is then erased.
        stmt_->tree = keep_side_effects(fn_, rewrite_cse(stmt_->tree));
        if (stmt_->tree)
            return first_;
        // Compared before the erasure, after which stmt_ no longer refers to a statement.
        const bool defines = first_ != stmt_;
        const auto following = stmts_.erase(stmt_);
        return defines ? first_ : following;
    }

private:
    // `target` is the variable that the node's value is assigned to, if any.
    Node* rewrite_cse(Node* node, const Node* target = nullptr) {
        if (!node || !node->left)
            return node;
        switch (node->op) {
        case BRANCH:
        case URETURN: return node;
        // The left of a CSE_DUPE is the node that computed the value first, and the right is the
        // repeated expression itself.
        case CSE_DUPE: return gets_temp(node) ? read_temp(node) : rewrite_cse(node->right, target);
        case CSE_ORIG: return define_temp(node);
        case IF:
        case SWITCH: return rewrite_branch(node);
        case ASG: return rewrite_assignment(node);
        case COMMAOP:
            // The left side is evaluated first, so it may hold the original of a repetition on the
            // right. Going from right to left, the repetition turns that original into a CSE_ORIG
            // before it is visited.
            node->right = rewrite_cse(node->right);
            node->left = rewrite_cse(node->left);
            return simplify_node(fn_, node);
        default: return rewrite_operator(node, target);
        }
    }

    Node* rewrite_operator(Node* node, const Node* target) {
        const bool operands_agree = have_one_value(node->left, node->right);
        const bool left_is_in_target = have_one_value(node->left, target);
        const bool right_is_in_target = have_one_value(node->right, target);
        node->left = rewrite_cse(node->left);
        node->right = rewrite_cse(node->right);

        if (node->is(RETURN) || is_call(node->op))
            return node;
        if (const std::optional<std::int32_t> result = result_for_equals(node);
            result && operands_agree)
            return constant_result(node, *result);

        // The target's old value is still there while the right side is evaluated, so an operand
        // with the same value can be read from it. A second operand is tried only on its own
        // merits, so x = y + y may become x = x + x.
        const bool takes_left = is_pure(node->op) && left_is_in_target && reuse(target, node->left);
        const bool takes_right =
            is_pure(node->op) && right_is_in_target && reuse(target, node->right);
        node = simplify_node(fn_, node);
        // With only the right operand taken from the target, z + x becomes x + z, to have the
        // target first. The name is checked again because the simplifier may have moved or
        // replaced the operands.
        if (takes_right && !takes_left && is_commutative(node->op) &&
            node->right->is_name_of(target->symbol))
            std::swap(node->left, node->right);
        return node;
    }

    // x = y + z  ->  x = x + z, where x holds the value of y: one instruction with two operands
    bool reuse(const Node* target, Node*& operand) {
        // Reading the target must not cost more than the operand did: either the target is an auto
        // variable, or the operand is itself a name that is not auto.
        const bool is_no_dearer =
            target->symbol->is_auto() || (operand->is(NAME) && !operand->symbol->is_auto());
        if (!is_no_dearer || has_side_effects(operand))
            return false;
        operand = name_in_place_of(fn_.trees, target->symbol, operand);
        return true;
    }

    Node* constant_result(Node* node, std::int32_t value) {
        Node* constant = fn_.trees.new_icon(value, node->type);
        // The node stays as the left side of the comma, so that side effects in its operands are
        // not lost with the result.
        return simplified(fn_, COMMAOP, node, constant, node->type);
    }

    Node* rewrite_assignment(Node* assignment) {
        const Node* target = assignment->left->is(NAME) ? assignment->left : nullptr;
        // The target already holds the value assigned, as in the second of x = y; x = y;.
        const bool is_redundant = have_one_value(target, assignment->right);
        assignment->left = rewrite_cse(assignment->left);
        assignment->right = rewrite_cse(assignment->right, target);
        if (!is_redundant)
            return simplify_node(fn_, assignment);

        fn_.trace.print("\n\t(%d,%d) REDUNDANT ASSIGNMENT ELIMINATED IN LCSE:\n", stmt_->rel_line,
                        stmt_->line);
        dump_tree(fn_.trace, assignment);
        Node* source = assignment->right;
        // The assignment goes, but its value may be used by the tree around it, so one side stands
        // in for it. A source with side effects must be the one kept; otherwise it is the target,
        // unless that is at file level and the source is a plain name.
        const bool is_nearer = source->is(NAME) && target->symbol->level == file_level;
        return is_nearer || has_side_effects(source) ? source : assignment->left;
    }

    Node* rewrite_branch(Node* branch) {
        branch->left = rewrite_cse(branch->left);
        branch = simplify_node(fn_, branch);
        // if (a, (b, c)) becomes a; b; if (c). Each left side goes directly in front of the
        // branch, which keeps them in order and behind the temporaries already defined.
        for (; branch->left->is(COMMAOP); branch->left = branch->left->right) {
            const auto inserted = stmts_.insert(stmt_, stmt_->with(branch->left->left));
            // Only the first one inserted can be the foremost, and only if no temporary was
            // defined before.
            if (first_ == stmt_)
                first_ = inserted;
        }
        return branch;
    }

    Node* read_temp(const Node* dupe) {
        Node* original = dupe->left;
        // The first repetition met makes the temporary, and further ones of the same original
        // share it. The original is changed in place, so the tree around it and the other
        // repetitions see the CSE_ORIG.
        if (!original->is(CSE_ORIG)) {
            Symbol* temp = fn_.symbols.make_temp('C', original->nsize, original->type);
            // Copied before the operator and left operand are overwritten, as the copy is what
            // remains of the computation.
            original->right = fn_.trees.copy_node(original);
            original->left = fn_.trees.new_name(temp);
            original->op = CSE_ORIG;
        }
        if (fn_.trace) {
            const Node* definition = fn_.trees.new_assign(original->left, original->right);
            fn_.trace.print("\nRedundant CSE eliminated:\n %s\n",
                            stmt_line_text(definition, stmt_->line));
        }
        return name_in_place_of(fn_.trees, original->left->symbol, dupe);
    }

    // Whatever is met from here on was numbered earlier, and is defined further to the front.
    Node* define_temp(const Node* original) {
        // The statement takes its place before its tree is built, because rewriting the operand
        // may define further temporaries. Those go in front of it in turn: with C$2 = x*y + 1 in
        // place, C$1 = x*y lands before it.
        const auto definition = first_ = stmts_.insert(first_, stmt_->with(nullptr));
        definition->tree = fn_.trees.new_assign(original->left, rewrite_cse(original->right));
        if (fn_.trace)
            fn_.trace.print("\nOriginal  CSE defined:\n %s\n",
                            stmt_line_text(definition->tree, stmt_->line));
        // The definition already owns the name in original->left, so the place of use gets a node
        // of its own.
        return fn_.trees.copy_node(original->left);
    }

    Function& fn_;
    StmtList& stmts_;
    StmtList::iterator stmt_;
    StmtList::iterator first_;
};

// Rewriting may have changed the last tree, so the successors are collected afresh from the labels
// it still refers to.
void relink_successors(Block* block) {
    block->succs.clear();
    for_each_label_ref(block->last_tree(),
                       [&](const Node* ref) { block->succs.add(ref->target()); });
}

} // namespace

bool rewrite_cse_pass(Function& fn) {
    bool cfg_changed = false;
    for (Block* block : fn.cfg.backwards()) {
        // Everything from done onwards is finished. Working from the end meets a repetition before
        // the statement of its original, which must be marked CSE_ORIG by the time it is reached.
        for (auto done = block->stmts.end(); done != block->stmts.begin();)
            done = StatementRewrite(fn, block->stmts, std::prev(done)).run();
        relink_successors(block);
        cfg_changed |= is_constant_test(block->last_tree());
    }
    return cfg_changed;
}

} // namespace kavrin::opt
