#include "codegen/select/convert.h"

#include "codegen/select/expression.h"
#include "codegen/select/forms.h"
#include "codegen/select/operands.h"

namespace kavrin::codegen {
namespace {

constexpr Location zero = Location::fcon(0.0, "0.0");
constexpr Location minus_one = Location::fcon(-1.0, "-1.0");
constexpr Location two_to_31 = Location::fcon(2147483648.0, "2147483648.0");
constexpr Location two_to_32 = Location::fcon(4294967296.0, "4294967296.0");

// Adds or subtracts `if_less` or `otherwise`, as the flags say. `x` may be overwritten.
void adjust_by_flags(Context& ctx, Instr instr, Value& x, const Location& if_less,
                     const Location& otherwise) {
    const Pin x_pin(x);
    const Emitter::KeepFlags condition(ctx.emitter);
    const Value amount = ctx.allocator.allocate({}, true);
    ctx.emitter.operate(Instr::LDILT, true, if_less, amount->reg);
    ctx.emitter.operate(Instr::LDIGE, true, otherwise, amount->reg);
    ctx.emitter.operate(instr, true, *amount, x->reg);
}

// Takes the ceiling in place of the floor unless it is positive. The ceiling is ~floor(-1 - x):
// the plainer -floor(-x) would overflow for the lowest integer.
Value truncate(Context& ctx, Value x, const Request& request) {
    if (ctx.options.fast_fix)
        return gen_unary(ctx, Instr::FIX, std::move(x), request);
    const RegisterSet for_result = request.exact ? RegisterSet(*request.exact) : RegisterSet();
    load_into_register(ctx, x, {.candidates = regs::extended - for_result});
    const Pin x_pin(x);
    const Location ceiling = Location::regval(x->reg);
    Value result = ctx.allocator.allocate(request, false);
    ctx.emitter.operate(Instr::FIX, false, *x, result->reg);
    ctx.emitter.operate(Instr::SUBRI, true, minus_one, x->reg);
    ctx.emitter.operate(Instr::FIX, false, *x, x->reg);
    ctx.emitter.operate(Instr::NOT, false, ceiling, x->reg);
    ctx.emitter.operate(Instr::LDILE, false, ceiling, result->reg);
    return result;
}

// From 2^31 on, an unsigned value has the bits of the signed value 2^32 below it.
Value truncate_unsigned(Context& ctx, Value x, const Request& request) {
    load_into_register(ctx, x);
    ctx.emitter.compare(Instr::CMPI, true, *x, two_to_31);
    adjust_by_flags(ctx, Instr::SUBI, x, zero, two_to_32);
    return truncate(ctx, std::move(x), request);
}

Value float_unsigned(Context& ctx, Value value, const Request& request) {
    Value x = gen_unary(ctx, Instr::FLOAT, std::move(value), request);
    adjust_by_flags(ctx, Instr::ADDI, x, two_to_32, zero);
    return x;
}

} // namespace

Value gen_sconv(Context& ctx, const Node& node, const Request& request) {
    return convert(ctx, gen_value(ctx, *node.left), node.left->ty, node.own_type, request);
}

Value convert(Context& ctx, Value value, TypeWord from, TypeWord to, const Request& request) {
    if (from.is_floating() == to.is_floating())
        return value;
    if (from.is_floating()) {
        return to.is_unsigned() ? truncate_unsigned(ctx, std::move(value), request)
                                : truncate(ctx, std::move(value), request);
    }
    return from.is_unsigned() ? float_unsigned(ctx, std::move(value), request)
                              : gen_unary(ctx, Instr::FLOAT, std::move(value), request);
}

} // namespace kavrin::codegen
