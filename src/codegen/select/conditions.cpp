/*
 * Turns conditions into flags, branches and 0-or-constant values. gen_cond gives a Test, which is
 * either an outcome known in advance or a relation to be asked of the flags just set, so it must
 * be used before anything else changes them. branch_on_cond follows !, &&, ||, ?: and the comma
 * through the tree by redirecting labels, and calls gen_cond for what remains. gen_truth_value
 * uses branches for logical operators and conditional loads for the rest.
 */
#include "codegen/select/conditions.h"

#include "codegen/select/expression.h"
#include "codegen/select/forms.h"
#include "codegen/select/operands.h"

namespace kavrin::codegen {
namespace {

bool is_equality(Op relation) {
    return relation == Op::EQ || relation == Op::NEQ;
}

// A floating -0.0 counts as zero here as well, since it compares equal to 0.
bool is_zero(const Location& value) {
    return value.is_icon(0) || (value.form == Form::FCON && value.real == 0);
}

// Flips both parts, so the caller need not know which of them is in use.
Test negated(Test test) {
    test.relation = REV_COND(test.relation);
    if (test.outcome)
        test.outcome = !*test.outcome;
    return test;
}

// The field is tested where it lies, without extraction. For position 4 and width 3 the mask is
// 0x70.
Test field_test(Context& ctx, Value value) {
    const BitField field = *std::exchange(value->field, std::nullopt);
    return {
        gen_compare(ctx, Instr::TSTB, Op::NEQ, std::move(value), constant(field.mask_in_word()))};
}

// Whatever put the value into its register has set the Z flag, often enough.
Test test_nonzero(Context& ctx, Value value) {
    if (const std::optional<std::int32_t> known = known_constant(ctx, *value))
        return {.outcome = *known != 0};
    // The address of a variable is never zero, so it gives a true outcome without code.
    if (value->form == Form::FCON || value->form == Form::VARADDR)
        return {.outcome = !is_zero(*value)};
    if (value->field)
        return field_test(ctx, std::move(value));
    // A register with a pending displacement needs no addition: r + 3 is nonzero when r != -3, so
    // r is compared with -3.
    if (value->is_regval() && value->offset != 0) {
        const std::int32_t opposite = target::negate(take_displacement(value));
        return {gen_compare(ctx, Instr::CMPI, Op::NEQ, std::move(value), constant(opposite))};
    }
    ensure_register(ctx, value);
    ctx.emitter.compare_with_zero(value->reg, value->floating);
    // The empty Test means "not equal", asked of the flags for the value against zero.
    return {};
}

Test compare_values(Context& ctx, Op relation, Value left, Value right) {
    // Exchanging the sides mirrors the relation and does not negate it: 5 < x becomes x > 5.
    // NEG_COND does the former and REV_COND the latter.
    if (left->is_constant()) {
        std::swap(left, right);
        relation = NEG_COND(relation);
    }
    const std::optional<std::int32_t> a = known_constant(ctx, *left);
    const std::optional<std::int32_t> b = known_constant(ctx, *right);
    if (a && b)
        return {.outcome = relation_holds(relation, *a, *b)};
    // r + 1 == 5 -> r == 4. An ordering would go wrong where r + 1 wraps.
    if (is_equality(relation) && left->is_regval() && right->is_icon())
        right->offset = target::subtract(right->offset, take_displacement(left));
    // The step above can produce the zero, as r + 1 == 1 becomes r == 0, so this check has to
    // follow it. test_nonzero may then manage without a compare.
    if (is_equality(relation) && is_zero(*right)) {
        const Test test = test_nonzero(ctx, std::move(left));
        return relation == Op::EQ ? negated(test) : test;
    }
    return {gen_compare(ctx, Instr::CMPI, relation, std::move(left), std::move(right))};
}

Test gen_bit_test(Context& ctx, const Node& node) {
    auto [left, right] = gen_operands(ctx, node);
    return {gen_compare(ctx, Instr::TSTB, Op::NEQ, std::move(left), std::move(right))};
}

Test gen_relation(Context& ctx, const Node& node) {
    // (a < b) == 0 becomes a >= b with no value made in between. A plain value on the left ends in
    // test_nonzero.
    if (is_equality(node.op) && node.right->is_icon(0)) {
        const Test test = gen_cond(ctx, *node.left);
        return node.op == Op::EQ ? negated(test) : test;
    }
    // TSTB gives the sign as well, but no carry.
    if (node.left->op == Op::ANDB && node.right->is_icon(0) &&
        is_one_of(node.op, Op::LE, Op::LT, Op::GE, Op::GT)) {
        // The bit test is made for its flags; its own relation is dropped in favour of the node's.
        gen_bit_test(ctx, *node.left);
        return {node.op};
    }
    auto [left, right] = gen_operands(ctx, node);
    return compare_values(ctx, node.op, std::move(left), std::move(right));
}

// The truth of the left operand that makes the right one needless.
bool deciding_truth(const Node& logical) {
    return logical.op == Op::OROR;
}

// For `a && b` branching when false, both operands jump to `label`. Branching when true, a false
// `a` must skip the test of `b`, so it jumps to a local label behind it.
void branch_on_logical(Context& ctx, const Node& node, bool when, Label label) {
    const Allocator::ConditionalCode conditional(ctx.allocator, node.needs);
    const bool decides = deciding_truth(node);
    const Label decided = when == decides ? label : ctx.flow.new_label();
    branch_on_cond(ctx, *node.left, decides, decided);
    branch_on_cond(ctx, *node.right, when, label);
    if (when != decides)
        ctx.flow.define_label(decided);
}

void branch_on_choice(Context& ctx, const Node& node, bool when, Label label) {
    const Allocator::ConditionalCode conditional(ctx.allocator, node.needs);
    const Label done = ctx.flow.new_label();
    const Label second_arm = ctx.flow.new_label();
    branch_on_cond(ctx, *node.left, false, second_arm);
    // After this branch one truth of the arm remains, so the next branch is unconditional and goes
    // to the other target. The second arm needs no such branch, because it falls through to
    // `done`.
    branch_on_cond(ctx, *node.right->left, true, when ? label : done);
    ctx.flow.branch(when ? done : label);
    ctx.flow.define_label(second_arm);
    branch_on_cond(ctx, *node.right->right, when, label);
    ctx.flow.define_label(done);
}

Value logical_value(Context& ctx, const Node& node, std::int32_t true_value,
                    const Request& request) {
    const Allocator::ConditionalCode conditional(ctx.allocator, node.needs);
    const Label holds = ctx.flow.new_label();
    branch_on_cond(ctx, node, true, holds);
    const Label done = ctx.flow.new_label();
    // The register is allocated after the condition, so it is not occupied during its evaluation,
    // and before the paths part, so both load the same one.
    Value result = ctx.allocator.allocate(request, false);
    ctx.emitter.load(Location::icon(0), result->reg);
    ctx.flow.branch(done);
    ctx.flow.define_label(holds);
    ctx.emitter.load(Location::icon(true_value), result->reg);
    ctx.flow.define_label(done);
    return result;
}

} // namespace

Test gen_cond(Context& ctx, const Node& node) {
    if (is_relation(node.op))
        return gen_relation(ctx, node);
    switch (node.op) {
    // Negation costs no instruction; it changes how the flags are read.
    case Op::EXCLAIM: return negated(gen_cond(ctx, *node.left));
    case Op::ANDB: return gen_bit_test(ctx, node);
    case Op::COMMAOP: gen_effect(ctx, *node.left); return gen_cond(ctx, *node.right);
    default: return test_nonzero(ctx, gen_value(ctx, node));
    }
}

void branch_on_cond(Context& ctx, const Node& node, bool when, Label label) {
    switch (node.op) {
    // !x branches when x has the opposite truth, so nested negations cancel out.
    case Op::EXCLAIM: return branch_on_cond(ctx, *node.left, !when, label);
    case Op::ANDAND:
    case Op::OROR: return branch_on_logical(ctx, node, when, label);
    case Op::QUEST: return branch_on_choice(ctx, node, when, label);
    case Op::COMMAOP:
        gen_effect(ctx, *node.left);
        return branch_on_cond(ctx, *node.right, when, label);
    default: break;
    }
    const Test test = gen_cond(ctx, node);
    // A known outcome leaves a plain jump or none at all. In the latter case the label is told of
    // the branch that was not made.
    if (!test.outcome)
        ctx.flow.branch_if(when ? test.relation : REV_COND(test.relation), label);
    else if (test.outcome == when)
        ctx.flow.branch(label);
    else
        ctx.labels.note_folded_branch(label);
}

Value gen_truth_value(Context& ctx, const Node& node, std::int32_t true_value,
                      const Request& request) {
    if (node.cl() == OpClass::logical)
        return logical_value(ctx, node, true_value, request);
    const Test test = gen_cond(ctx, node);
    if (test.outcome)
        return constant(*test.outcome ? true_value : 0);

    // The flags must last until the conditional load. The zero is therefore loaded with LDIU,
    // which leaves them as they are. For a < b the register gets 0 first and then true_value if
    // the relation holds.
    const Emitter::KeepFlags condition(ctx.emitter);
    Value result = ctx.allocator.allocate(request, false);
    ctx.emitter.operate(Instr::LDIU, false, Location::icon(0), result->reg);
    ctx.emitter.operate(conditional_load(test.relation), false, Location::icon(true_value),
                        result->reg);
    return result;
}

// In `a && f()` a false `a` jumps past the call, in `a || f()` a true one. No value is made.
void gen_logical_effect(Context& ctx, const Node& node) {
    const Allocator::ConditionalCode conditional(ctx.allocator, node.needs);
    const Label done = ctx.flow.new_label();
    branch_on_cond(ctx, *node.left, deciding_truth(node), done);
    gen_effect(ctx, *node.right);
    ctx.flow.define_label(done);
}

} // namespace kavrin::codegen
