/*
 * Generates c ? a : b, for its value or for its effects. Where both arms are simple operands,
 * gen_conditional_loads tests once and loads under opposite relations. Otherwise gen_two_paths
 * branches around the arms, and gen_colon makes the second arm deliver into the register that the
 * first one chose. Structures are chosen by address and read afterwards.
 */
#include "codegen/select/choices.h"

#include "codegen/select/address.h"
#include "codegen/select/conditions.h"
#include "codegen/select/expression.h"
#include "codegen/select/operands.h"

namespace kavrin::codegen {
namespace {

// A conditional load reads its operand either way, and nothing before it may touch the flags.
bool can_load_conditionally(const Node& arm) {
    if (arm.is_volatile || arm.is_bit_field())
        return false;
    switch (arm.op) {
    case Op::ICON:
    case Op::FCON:
    case Op::SCON:
    case Op::VARDATA: return true;
    case Op::UAND:
        return arm.left->op == Op::SCON ||
               (arm.left->op == Op::VARDATA && !arm.left->symbol->is_in_frame());
    case Op::UMULT:
    case Op::STREF: return is_register_variable(*arm.left);
    default: return false;
    }
}

// The register of an arm can serve as the result, and then that arm needs no load.
Value result_register(Context& ctx, const Value& a, const Value& b, const Request& request) {
    for (const Value* arm : {&a, &b}) {
        const Location& location = **arm;
        const bool is_wanted =
            request.exact ? request.exact == location.reg : request.candidates.has(location.reg);
        if (location.is_regval() && is_wanted &&
            ctx.allocator.is_last_use(*arm, location.reg, request))
            return ctx.allocator.hold(location);
    }
    // The base of an indirect arm must stay a valid address until both loads are done.
    const auto if_register = [](const Value& arm) { return arm->is_regval() ? &arm : nullptr; };
    return ctx.allocator.allocate(request, a->floating, {if_register(a), if_register(b)});
}

Value gen_conditional_loads(Context& ctx, const Node& node, const Request& request) {
    const Node& arms = *node.right;
    const Test test = gen_cond(ctx, *node.left);
    // With the condition known, one arm is generated as an ordinary value and the other not at
    // all.
    if (test.outcome)
        return gen_value(ctx, *test.outcome ? *arms.left : *arms.right, request);

    // From here to the second load nothing may change the flags that gen_cond has set.
    const Emitter::KeepFlags condition(ctx.emitter);
    Value a = gen_value(ctx, *arms.left);
    Value b = gen_value(ctx, *arms.right);
    const Pin a_pin(a);
    const Pin b_pin(b);
    prepare_operand(ctx, a);
    prepare_operand(ctx, b);
    Value result = result_register(ctx, a, b, request);
    const auto load_if = [&](Op relation, const Value& arm) {
        if (!arm->is_in(result->reg))
            ctx.emitter.operate(conditional_load(relation), result->floating, *arm, result->reg);
    };
    // The relations are opposites, so one of the two loads takes effect. An arm that already is in
    // the result register gets none: if `a` is there, the load of `b` alone remains. The second
    // load relies on the first leaving the flags alone.
    load_if(test.relation, a);
    load_if(REV_COND(test.relation), b);
    return result;
}

// `first` and `second` each generate one arm.
void gen_two_paths(Context& ctx, const Node& node, auto first, auto second) {
    const Allocator::ConditionalCode conditional(ctx.allocator, node.needs);
    const Label second_arm = ctx.flow.new_label();
    branch_on_cond(ctx, *node.left, false, second_arm);
    const Node& arms = *node.right;
    // One run takes one arm, so the variable reads of the second are put aside while the first is
    // generated and come back at its label. The condition belongs to both paths and is generated
    // before this.
    const auto second_reads = ctx.variables.set_aside_reads(*arms.left, *arms.right);
    first(*arms.left);
    const Label done = ctx.flow.new_label();
    ctx.flow.branch(done);
    ctx.flow.define_label(second_arm);
    ctx.variables.resume_reads(second_reads);
    second(*arms.right);
    ctx.flow.define_label(done);
}

// `gen_arm` gives the value of an arm for a request.
Value gen_colon(Context& ctx, const Node& node, const Request& request, auto gen_arm) {
    // `first` must run before `second`, because it sets same_register. Its own value is local and
    // released when it returns, which frees the register for the second arm. The result is the
    // second arm's value, and it stands for both paths.
    Request same_register;
    Value result;
    const auto first = [&](const Node& arm) {
        Value value = gen_arm(ctx, arm, request);
        load_into_register(ctx, value, request);
        same_register = Request::into_variable(value->reg);
    };
    const auto second = [&](const Node& arm) {
        result = gen_arm(ctx, arm, same_register);
        load_exactly(ctx, result, same_register);
    };
    gen_two_paths(ctx, node, first, second);
    return result;
}

} // namespace

Value gen_quest(Context& ctx, const Node& node, const Request& request) {
    // The arms give the addresses of structures, so the two paths deliver an address and word_at
    // makes it the operand.
    if (node.ty.is_struct_or_union())
        return word_at(ctx, gen_colon(ctx, node, Request::address(), gen_address_of));
    const Node& arms = *node.right;
    if (node.op == Op::SQUEST && can_load_conditionally(*arms.left) &&
        can_load_conditionally(*arms.right))
        return gen_conditional_loads(ctx, node, request);
    return gen_colon(ctx, node, request, gen_value);
}

void gen_quest_effect(Context& ctx, const Node& node) {
    const auto effect = [&](const Node& arm) { gen_effect(ctx, arm); };
    gen_two_paths(ctx, node, effect, effect);
}

} // namespace kavrin::codegen
