#include "codegen/select/arithmetic.h"

#include "codegen/select/calls.h"
#include "codegen/select/conditions.h"
#include "codegen/select/forms.h"
#include "codegen/select/multiply.h"
#include "codegen/select/operands.h"
#include "codegen/select/steering.h"
#include "codegen/tree/integers.h"

namespace kavrin::codegen {
namespace {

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

// A condition that is generated second may steer the operation.
std::optional<Value> gen_logical_operand(Context& ctx, const Node& node, const Request& request) {
    if (!node.left->is_truth_value() && !written_right_operand(node).is_truth_value())
        return std::nullopt;
    const bool left_first =
        evaluation_order(node, ctx.allocator.count_free_registers(), false) == Order::left_first;
    const Side side = left_first ? Side::right : Side::left;
    if (!can_steer(node, side))
        return std::nullopt;
    Value value = gen_value(ctx, left_first ? *node.left : *node.right, request.for_operand());
    return gen_steered(ctx, node, side, std::move(value), request.for_operand());
}

// The result can take over the register of an operand that is computed, so the first of those gets
// the wish. Some instructions can only overwrite their left operand.
bool wish_goes_left(const Context& ctx, const Node& node, const Request& request) {
    if (is_one_of(node.op, Op::SLL, Op::SRL, Op::ANDN) || node.right->cl() == OpClass::leaf)
        return true;
    return node.left->cl() != OpClass::leaf &&
           evaluation_order(node, ctx.allocator.count_free_registers(), request.wants_address()) ==
               Order::left_first;
}

OperandValues gen_arithmetic_operands(Context& ctx, const Node& node, const Request& request) {
    if (is_runtime_operation(ctx.options, node.op, arithmetic_type(node))) {
        return gen_operands(ctx, node, Request::exactly(Register::R0),
                            Request::exactly(Register::R1));
    }
    return wish_goes_left(ctx, node, request) ? gen_operands(ctx, node, request, {})
                                              : gen_operands(ctx, node, {}, request);
}

} // namespace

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
    if (left->is_icon() && right->is_icon()) {
        if (const auto value = integer_result(op, left->offset, right->offset, type.is_unsigned()))
            return constant(*value);
    }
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
        const std::int32_t magnitude = addend < 0 ? target::negate(addend) : addend;
        if (!value->is_regval() && !request.wants_address() &&
            three_operand_form_allowed(ctx.options, *value, Location::icon(magnitude))) {
            return op_with_immediate(ctx, addend < 0 ? Instr::SUBI : Instr::ADDI, std::move(value),
                                     magnitude, request);
        }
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
