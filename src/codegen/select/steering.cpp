/*
 * Changes the other operand's register under a condition instead of first turning the condition
 * into 0 or 1. Operator and side decide whether that works, and gen_steered relies on can_steer
 * having agreed. It loads the operand into a register that it may overwrite, then emits the
 * condition and the change; if a spill takes that register away, it falls back on the ordinary
 * operation.
 */
#include "codegen/select/steering.h"

#include "codegen/select/arithmetic.h"
#include "codegen/select/conditions.h"
#include "codegen/select/operands.h"

namespace kavrin::codegen {
namespace {

const Node& condition_of(const Node& node, Side side) {
    return side == Side::right ? written_right_operand(node) : *node.left;
}

// A logical condition branches around the clearing. A comparison needs no label: a < b becomes a
// load of 0 under >=. With an outcome known in advance, either a plain load or nothing is emitted.
void clear_unless(Context& ctx, const Node& condition, Register reg) {
    if (condition.cl() == OpClass::logical) {
        const Label done = ctx.flow.new_label();
        branch_on_cond(ctx, condition, true, done);
        ctx.emitter.load(Location::icon(0), reg);
        ctx.flow.define_label(done);
    } else if (const Test test = gen_cond(ctx, condition); !test.outcome) {
        ctx.emitter.operate(conditional_load(REV_COND(test.relation)), false, Location::icon(0),
                            reg);
    } else if (!*test.outcome) {
        ctx.emitter.load(Location::icon(0), reg);
    }
}

void steer(Context& ctx, const Node& node, Side side, Register reg) {
    const Op op = plain_operator(node.op);
    const Node& condition = condition_of(node, side);
    // x % 1 is 0 and x % 0 is undefined in C, so the condition is generated only for its side
    // effects.
    if (op == Op::MOD) {
        gen_effect(ctx, condition);
        ctx.emitter.load(Location::icon(0), reg);
    } else if (is_one_of(op, Op::MULT, Op::DIV, Op::ANDB)) {
        clear_unless(ctx, condition, reg);
        // With a true condition the operand must still lose all but its lowest bit: 6 & 1 is 0, 7
        // & 1 is 1.
        if (op == Op::ANDB)
            ctx.emitter.emit_reg_imm(Instr::AND, reg, 1);
    } else {
        const Label done = ctx.flow.new_label();
        branch_on_cond(ctx, condition, false, done);
        ctx.emitter.emit_reg_imm(op_instruction(op, arithmetic_type(node)), reg,
                                 op == Op::SRL ? -1 : 1);
        ctx.flow.define_label(done);
        // The register holds the right operand. For (a && b) - 5, a true condition makes it 4 and
        // then -4, which is 1 - 5; a false one gives -5. Both paths need the negation, so it
        // stands behind the label.
        if (op == Op::MINUS && side == Side::left)
            ctx.emitter.operate(Instr::NEGI, false, Location::regval(reg), reg);
    }
}

} // namespace

bool can_steer(const Node& node, Side side) {
    using enum Op;
    const Op op = plain_operator(node.op);
    const Node& condition = condition_of(node, side);
    const bool is_right = side == Side::right;
    if (condition.is_truth_value() && (op == MULT || (is_right && is_one_of(op, DIV, MOD))))
        return true;
    return condition.cl() == OpClass::logical && (is_one_of(op, PLUS, MINUS, ORB, XORB, ANDB) ||
                                                  (is_right && is_one_of(op, ANDN, SLL, SRL)));
}

Value gen_steered(Context& ctx, const Node& node, Side side, Value value, const Request& request) {
    const Node& operand = side == Side::right ? *node.right : *node.left;
    load_into_register(ctx, value, request);
    {
        const Allocator::ConditionalCode conditional(ctx.allocator, operand.needs);
        if (value->is_regval()) { // unless it has just been spilled
            steer(ctx, node, side, value->reg);
            return value;
        }
    }
    // The condition now becomes an ordinary value, and the swap restores the written order if it
    // stood on the left.
    OperandValues operands{std::move(value), gen_value(ctx, operand)};
    if (side == Side::left)
        std::swap(operands.left, operands.right);
    return apply_operator(ctx, plain_operator(node.op), arithmetic_type(node), std::move(operands),
                          request);
}

} // namespace kavrin::codegen
