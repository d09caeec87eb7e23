#include "codegen/select/arithmetic.h"

#include "codegen/select/calls.h"
#include "codegen/select/conditions.h"
#include "codegen/select/forms.h"
#include "codegen/select/multiply.h"
#include "codegen/select/operands.h"
#include "codegen/tree/integers.h"

namespace kavrin::codegen {
namespace {

Instr op_instruction(Op op, TypeWord type) {
    switch (op) {
    case Op::PLUS: return Instr::ADDI;
    case Op::MINUS: return Instr::SUBI;
    case Op::ANDB: return Instr::AND;
    case Op::ANDN: return Instr::ANDN;
    case Op::ORB: return Instr::OR;
    case Op::XORB: return Instr::XOR;
    case Op::SLL: return Instr::LSH;
    case Op::SRL: return type.is_unsigned() ? Instr::LSH : Instr::ASH; // the count is negative
    default: return Instr::MPYI;
    }
}

// (p + 3) - (p + 1) -> 2
bool have_same_base(const Location& a, const Location& b) {
    return (a.is_regval() && b.is_regval() && a.reg == b.reg) ||
           (a.form == Form::VARADDR && b.form == Form::VARADDR && a.symbol == b.symbol);
}

// (a + 1) + (b + 2) -> (a + b) + 3, and the 3 stays pending.
Value gen_plus_minus(Context& ctx, Op op, Value left, Value right, const Request& request) {
    const auto combine = op == Op::PLUS ? target::add : target::subtract;
    if (op == Op::PLUS && left->is_icon())
        std::swap(left, right);
    if (right->is_icon())
        return add_constant(ctx, std::move(left), combine(0, right->offset), request);
    if (op == Op::MINUS && have_same_base(*left, *right))
        return constant(target::subtract(left->offset, right->offset));

    const std::int32_t left_displacement = take_displacement(left);
    const std::int32_t displacement = combine(left_displacement, take_displacement(right));
    Value sum = gen_binary(ctx, op == Op::PLUS ? Instr::ADDI : Instr::SUBI, std::move(left),
                           std::move(right), request);
    sum->offset = displacement;
    return sum;
}

// Whether `condition` can steer the operation as that operand, with no 0 or 1 being made of it.
bool can_steer(Op op, const Node& condition, bool is_right) {
    using enum Op;
    if (condition.is_truth_value() && (op == MULT || (is_right && is_one_of(op, DIV, MOD))))
        return true;
    return condition.cl() == OpClass::logical &&
           (is_one_of(op, PLUS, MINUS, ORB, XORB, ANDB) || (is_right && is_one_of(op, ANDN, SLL)));
}

// x * (a < b) -> if (a >= b) x = 0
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

// x + (a && b) -> if (a && b) x += 1
void steer(Context& ctx, Op op, const Node& condition, bool is_right, Register reg) {
    if (op == Op::MOD) {
        gen_effect(ctx, condition);
        ctx.emitter.load(Location::icon(0), reg);
    } else if (is_one_of(op, Op::MULT, Op::DIV, Op::ANDB)) {
        clear_unless(ctx, condition, reg);
        if (op == Op::ANDB)
            ctx.emitter.emit_reg_imm(Instr::AND, reg, 1);
    } else {
        const Label done = ctx.flow.new_label();
        branch_on_cond(ctx, condition, false, done);
        ctx.emitter.emit_reg_imm(op_instruction(op, BasicType::T_INT), reg, 1);
        ctx.flow.define_label(done);
        if (op == Op::MINUS && !is_right)
            ctx.emitter.operate(Instr::NEGI, false, Location::regval(reg), reg);
    }
}

std::optional<Value> gen_logical_operand(Context& ctx, const Node& node, const Request& request) {
    if (!node.left->is_truth_value() && !node.right->is_truth_value())
        return std::nullopt;
    const bool is_right =
        evaluation_order(node, ctx.allocator.count_free_registers(), false) == Order::left_first;
    const Node& condition = is_right ? *node.right : *node.left;
    if (!can_steer(node.op, condition, is_right))
        return std::nullopt;

    Value value = gen_value(ctx, is_right ? *node.left : *node.right, request.for_operand());
    load_into_register(ctx, value, request.for_operand());
    {
        const Allocator::ConditionalCode conditional(ctx.allocator, condition.needs);
        if (value->is_regval()) { // unless it has just been spilled
            steer(ctx, node.op, condition, is_right, value->reg);
            return value;
        }
    }
    OperandValues operands{std::move(value), gen_value(ctx, condition)};
    if (!is_right)
        std::swap(operands.left, operands.right);
    return apply_operator(ctx, node.op, arithmetic_type(node), std::move(operands), request);
}

// The result can take over the register of an operand that is computed, so that one gets the wish.
OperandValues gen_arithmetic_operands(Context& ctx, const Node& node, const Request& request) {
    if (is_runtime_operation(ctx.options, node.op, arithmetic_type(node))) {
        return gen_operands(ctx, node, Request::exactly(Register::R0),
                            Request::exactly(Register::R1));
    }
    if (node.left->cl() != OpClass::leaf || is_one_of(node.op, Op::SLL, Op::SRL, Op::ANDN))
        return gen_operands(ctx, node, request, {});
    return gen_operands(ctx, node, {}, request);
}

} // namespace

bool is_runtime_operation(const Options& options, Op op, TypeWord type) {
    return op == Op::DIV || op == Op::MOD ||
           (op == Op::MULT && !type.is_floating() && !options.use_mpyi);
}

Value gen_arithmetic(Context& ctx, const Node& node, const Request& request) {
    if (std::optional<Value> value = gen_logical_operand(ctx, node, request))
        return std::move(*value);
    return apply_operator(ctx, node.op, arithmetic_type(node),
                          gen_arithmetic_operands(ctx, node, request), request);
}

Value apply_operator(Context& ctx, Op op, TypeWord type, OperandValues operands,
                     const Request& request) {
    auto& [left, right] = operands;
    // The difference of two addresses, say, turns out to be constant only now.
    if (left->is_icon() && right->is_icon())
        return constant(*integer_result(op, left->offset, right->offset, type.is_unsigned()));
    if (is_one_of(op, Op::PLUS, Op::MINUS) && !type.is_floating())
        return gen_plus_minus(ctx, op, std::move(left), std::move(right), request);
    if (op == Op::MULT && left->is_constant())
        std::swap(left, right);
    if (is_one_of(op, Op::MULT, Op::DIV, Op::MOD) && right->is_constant()) {
        if (std::optional<Value> value = mult_div_by_constant(ctx, op, type, left, *right, request))
            return std::move(*value);
    }
    if (is_runtime_operation(ctx.options, op, type))
        return gen_runtime_call(ctx, op, type, std::move(left), std::move(right));
    return gen_binary(ctx, op_instruction(op, type), std::move(left), std::move(right), request);
}

Value add_constant(Context& ctx, Value value, std::int32_t addend, const Request& request) {
    if (addend == 0)
        return value;
    if (!value->is_icon() && value->form != Form::VARADDR && !value->is_regval()) {
        prepare_operand(ctx, value, request);
        // An address is better off with the constant as the displacement of its access.
        if (!value->is_regval() && !request.wants_address() &&
            three_operand_form_allowed(ctx.options, *value, Location::icon(addend)))
            return op_with_immediate(ctx, Instr::ADDI, std::move(value), addend, request);
        ensure_register(ctx, value, request);
    }
    value->offset = target::add(value->offset, addend);
    return value;
}

Value gen_unary_handler(Context& ctx, const Node& node, const Request& request) {
    if (node.op == Op::UMINUS && node.left->is_truth_value())
        return gen_truth_value(ctx, *node.left, -1, request);
    const Instr instr = node.op == Op::UMINUS ? Instr::NEGI
                        : node.op == Op::ABS  ? Instr::ABSI
                                              : Instr::NOT;
    return gen_unary(ctx, instr, gen_value(ctx, *node.left, request.for_operand()), request);
}

} // namespace kavrin::codegen
