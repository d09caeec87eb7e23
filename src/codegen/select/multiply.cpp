#include "codegen/select/multiply.h"

#include "codegen/select/calls.h"
#include "codegen/select/forms.h"
#include "codegen/select/operands.h"

#include <bit>
#include <limits>

namespace kavrin::codegen {
namespace {

// The operands of model 61's MPYI must be positive in 24 bits.
constexpr int mpyi_bits = 23;

Value negated_if(Context& ctx, bool negate, Value value, const Request& request) {
    return negate ? gen_unary(ctx, Instr::NEGI, std::move(value), request) : std::move(value);
}

Value shifted(Context& ctx, Value value, int count, const Request& request = {}) {
    return count == 0 ? std::move(value)
                      : op_with_immediate(ctx, Instr::LSH, std::move(value), count, request);
}

// x * 7 -> (x << 3) - x,  x * 10 -> (x << 3) + (x << 1)
Value multiply_by_two_shifts(Context& ctx, Value x, std::uint32_t factor, const Request& request) {
    const bool subtracts = std::has_single_bit(factor + 1);
    const int high = std::bit_width(factor) - (subtracts ? 0 : 1);
    ensure_register(ctx, x);
    Value high_part = gen_binary(ctx, Instr::LSH, ctx.allocator.hold(*x), constant(high));
    Value low_part = shifted(ctx, std::move(x), std::countr_zero(factor));
    return gen_binary(ctx, subtracts ? Instr::SUBI : Instr::ADDI, std::move(high_part),
                      std::move(low_part), request);
}

// The high word of x * ceil(2^32 / d) is the quotient or one more; multiplying back tells which.
Value udiv_const_mpyuhi(Context& ctx, Value x, std::uint32_t divisor, const Request& request) {
    const std::uint32_t reciprocal = std::numeric_limits<std::uint32_t>::max() / divisor + 1;
    ensure_register(ctx, x);
    const bool is_in_the_way = request.exact == x->reg && ctx.allocator.is_last_use(x, x->reg);
    Value factor = ctx.allocator.hold(*x);
    if (is_in_the_way)
        load_into_register(ctx, x);
    Value quotient = op_with_immediate(ctx, Instr::MPYUHI, std::move(factor),
                                       target::wrap(reciprocal), request.for_operand());
    Value product =
        op_with_immediate(ctx, Instr::MPYI, ctx.allocator.hold(*quotient), target::wrap(divisor));
    {
        const Pin product_pin(product);
        ensure_register(ctx, x);
    }
    gen_compare(ctx, Instr::CMPI, Op::ULT, std::move(x), std::move(product));

    const Emitter::KeepFlags borrow(ctx.emitter);
    load_into_register(ctx, quotient, request.for_operand());
    ctx.emitter.operate(Instr::SUBB, false, Location::icon(0), quotient->reg);
    return quotient;
}

// x / d = (x + 1) * factor >> shift, for every x below `bound`.
struct Reciprocal {
    std::int32_t factor = 0;
    int shift = 0;
    std::int32_t bound = 0;
};

// The reciprocal with the largest bound among those that MPYI can multiply by.
Reciprocal best_reciprocal(std::uint64_t odd_divisor) {
    Reciprocal best;
    for (int shift = 0; shift < word_bits; ++shift) {
        const std::uint64_t power = std::uint64_t{1} << shift;
        const std::uint64_t factor = power / odd_divisor;
        const std::uint64_t bound = odd_divisor * (factor / (power % odd_divisor) + 1);
        const int factor_bits = static_cast<int>(std::bit_width(factor));
        const int bound_bits = static_cast<int>(std::bit_width(bound));
        const bool fits = factor > 0 && factor_bits <= mpyi_bits && bound_bits <= mpyi_bits &&
                          factor_bits + bound_bits <= word_bits;
        if (fits && static_cast<std::int32_t>(bound) > best.bound)
            best = {static_cast<std::int32_t>(factor), shift, static_cast<std::int32_t>(bound)};
    }
    return best;
}

// Small dividends are multiplied by a reciprocal; the others go to the support routine.
std::optional<Value> udiv_const_mpyi(Context& ctx, TypeWord type, Value& dividend,
                                     std::uint32_t divisor) {
    const int twos = std::countr_zero(divisor);
    const std::uint32_t odd_divisor = divisor >> twos;
    const Reciprocal reciprocal = best_reciprocal(odd_divisor);
    if (reciprocal.bound == 0)
        return std::nullopt;

    const Request in_result = Request::exactly(regs::result);
    Value x = shifted(ctx, std::move(dividend), -twos, in_result);
    load_exactly(ctx, x, in_result);
    ctx.allocator.vacate(regs::integer_division_changed, &x);

    const Label too_large = ctx.flow.new_label();
    const Label done = ctx.flow.new_label();
    ctx.emitter.compare(Instr::CMPI, false, *x, Location::icon(reciprocal.bound));
    ctx.flow.branch_if(Op::UGE, too_large);
    ctx.emitter.emit_reg_imm(Instr::ADDI, x->reg, 1);
    ctx.emitter.emit_reg_imm(Instr::MPYI, x->reg, reciprocal.factor);
    ctx.emitter.emit_reg_imm(Instr::LSH, x->reg, -reciprocal.shift);
    ctx.flow.branch(done);
    ctx.flow.define_label(too_large);
    x = gen_runtime_call(ctx, Op::DIV, type, std::move(x), constant(target::wrap(odd_divisor)));
    ctx.flow.define_label(done);
    return x;
}

// The optimizer counts on this one needing no routine, which could not run in a repeat block.
std::optional<Value> remainder_by_constant(Context& ctx, TypeWord type, Value& dividend,
                                           std::uint32_t divisor, const Request& request) {
    if (!type.is_unsigned() || !std::has_single_bit(divisor))
        return std::nullopt;
    return op_with_immediate(ctx, Instr::AND, std::move(dividend), target::wrap(divisor - 1),
                             request);
}

} // namespace

std::optional<Value> mult_div_by_constant(Context& ctx, Op op, TypeWord type, Value& left,
                                          const Location& right, const Request& request) {
    if (op == Op::MOD)
        return remainder_by_constant(ctx, type, left, right.offset, request);
    const double value = right.is_icon() ? right.offset : right.real;
    if (value == 0 && op == Op::DIV)
        return std::nullopt; // for the division routine to meet at run time
    if (value == 0) {
        discard_value(ctx, std::move(left));
        return Value(right);
    }
    const bool is_unsigned = type.is_unsigned();
    const bool negate = value < 0 && !is_unsigned;
    if (value == 1 || (value == -1 && negate))
        return negated_if(ctx, negate, std::move(left), request);
    if (!right.is_icon() || (op == Op::MULT ? ctx.options.use_mpyi : !is_unsigned))
        return std::nullopt;

    const auto magnitude =
        static_cast<std::uint32_t>(negate ? target::negate(right.offset) : right.offset);
    if (std::has_single_bit(magnitude)) {
        const int count = std::countr_zero(magnitude);
        Value result = shifted(ctx, std::move(left), op == Op::MULT ? count : -count, request);
        return negated_if(ctx, negate, std::move(result), request);
    }
    if (op == Op::DIV && ctx.options.is_model_71())
        return udiv_const_mpyuhi(ctx, std::move(left), magnitude, request);
    if (op == Op::DIV)
        return udiv_const_mpyi(ctx, type, left, magnitude);
    if (std::has_single_bit(magnitude + 1) || std::popcount(magnitude) == 2) {
        return multiply_by_two_shifts(ctx, negated_if(ctx, negate, std::move(left), {}), magnitude,
                                      request);
    }
    return std::nullopt;
}

} // namespace kavrin::codegen
