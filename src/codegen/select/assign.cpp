/*
 * Generates code for scalar assignments, compound assignments and increments. The target decides
 * the route: a register variable gets its new value in its own register, while a place in memory
 * is read through read_before_store, changed by compute_update and written by emit_store. The read
 * and the store share one evaluated place, so an address that steps its register does so once.
 * emit_store hands bit fields over to store_bit_field. gen_pcomma stands apart: it gathers the
 * moves into register variables and carries them out together, as is done for the arguments of a
 * call.
 */
#include "codegen/select/assign.h"

#include "codegen/select/arguments.h"
#include "codegen/select/arithmetic.h"
#include "codegen/select/bitfields.h"
#include "codegen/select/convert.h"
#include "codegen/select/forms.h"
#include "codegen/select/operands.h"
#include "codegen/select/steering.h"
#include "common/host/byte_order.h"

namespace kavrin::codegen {
namespace {

constexpr int stik_bits = 5;

// The constant must fit a signed field of stik_bits, so -16 to 15 qualify and 16 goes through a
// register. Under the model 71 workarounds a direct variable outside the frame goes through a
// register whatever the constant is.
bool can_store_immediate(const Options& options, const Location& place, const Location& value) {
    const bool is_direct = place.form == Form::VARDATA && !place.is_frame_variable();
    return options.is_model_71() && value.is_icon() &&
           target::fits_signed(value.offset, stik_bits) &&
           !(is_direct && options.workarounds_71 > 0);
}

// Gives the value of the assignment.
Value emit_store(Context& ctx, Value place, Value value, const Request& request, Result result) {
    if (!place->is_memory())
        throw DamagedInput();
    // What a bit field holds afterwards is not the value as it came in, so it takes its own path.
    // `result` matters on that path alone; otherwise the value is given back either way.
    if (place->field)
        return store_bit_field(ctx, std::move(place), std::move(value), request, result);

    // This is settled before ensure_register, which would take the constant out of its immediate
    // form.
    const bool is_immediate = can_store_immediate(ctx.options, *place, *value);
    if (!is_immediate)
        ensure_register(ctx, value, request);
    // Making the place addressable may need registers too; the pin keeps the value where it is
    // until it is stored.
    const Pin value_pin(value);
    make_addressable(ctx, place);
    if (is_immediate)
        ctx.emitter.store_immediate(value->offset, *place);
    else
        ctx.emitter.store(value->reg, *place);
    ctx.allocator.finish_modified_address(place);
    return value;
}

Request into(const Node& variable) {
    return Request::into_variable(variable.symbol->reg());
}

// Wherever the value was computed, it ends in the variable's register. Callers pass into(variable)
// as the request beforehand so that it is usually there already.
Value assign_variable(Context& ctx, const Node& variable, Value value) {
    load_exactly(ctx, value, into(variable));
    return value;
}

// The old value of a place that is going to be stored. Of the two accesses, the read makes a step
// that comes before and the store one that comes after: *++AR0 then *AR0, or *AR0 then *AR0++.
Value read_before_store(Context& ctx, Value& place) {
    make_addressable(ctx, place);
    Location plain = *place;
    // An address that steps nothing can serve the read and the store alike.
    if (!place->modifies())
        return ctx.allocator.hold(plain);
    plain.form = Form::REGIND;
    plain.home.reset();
    // The stepping form goes to the read, and `place` is replaced by the plain one. Callers must
    // therefore store through `place` as this call leaves it.
    if (place->form == Form::PREIND)
        return std::exchange(place, ctx.allocator.hold(plain));
    plain.offset = 0;
    return ctx.allocator.hold(plain);
}

// Lets increments use the compound path: ++ becomes PLUS, and whatever else is not a compound
// assignment becomes MINUS.
Op operator_of(const Node& update) {
    if (is_compound_assignment(update.op))
        return plain_operator(update.op);
    return update.op == Op::PLUSPLUS ? Op::PLUS : Op::MINUS;
}

// In `i *= 2.5` the old value becomes floating and the new one an integer again.
Value compute_update(Context& ctx, const Node& node, Value old, Value operand,
                     const Request& request) {
    const TypeWord type = arithmetic_type(node);
    const TypeWord target_type = node.left->ty;
    const Op op = operator_of(node);
    // The sum is stored at once, so a constant would gain nothing by waiting as a displacement.
    if (is_one_of(op, Op::PLUS, Op::MINUS) && old->is_memory() && operand->is_icon())
        return gen_binary(ctx, op_instruction(op, type), std::move(old), std::move(operand),
                          request);
    if (type.is_floating() == target_type.is_floating())
        return apply_operator(ctx, op, type, {std::move(old), std::move(operand)}, request);
    // With i == 3, `i *= 2.5` computes 3.0 * 2.5 = 7.5 and stores 7. The operation in between gets
    // an empty request, because the caller's request describes the converted result, not this
    // intermediate of the other kind.
    old = convert(ctx, std::move(old), target_type, type);
    Value updated = apply_operator(ctx, op, type, {std::move(old), std::move(operand)}, {});
    return convert(ctx, std::move(updated), type, target_type, request);
}

// gen_runtime_call takes its right operand in R1, so asking for that register now saves a move
// later. Other operations leave the choice open.
Request operand_request(const Context& ctx, const Node& node) {
    return is_runtime_operation(ctx.options, operator_of(node), arithmetic_type(node))
               ? Request::exactly(Register::R1)
               : Request();
}

// Gives the old value of x++ or x-- in one of two ways: recomputed from the new value, or kept in
// a register of its own while the new one is made.
Value incdec_in_memory(Context& ctx, const Node& node, const Request& request) {
    auto [place, step] = gen_operands(ctx, node);
    Value old = read_before_store(ctx, place);
    // A field rules out the way back, because storing cuts the value: an unsigned field of three
    // bits goes from 7 to 0, and 0 - 1 is not 7.
    const bool is_whole_integer = step->is_icon() && !old->field;
    prepare_operand(ctx, old, request.for_operand());

    // Unless one instruction can make the new value beside the old, the old is "new minus step".
    const bool keeps_old = old->is_regval() && three_operand_form_allowed(ctx.options, *old, *step);
    if (is_whole_integer && !keeps_old) {
        // For x++ with x == 5 and a step of 1, 6 is stored and way_back is -1, which gives 5
        // again. Wrapping does no harm, since the opposite step wraps back. The new value is in a
        // register, so add_constant needs no instruction for it.
        const std::int32_t way_back =
            node.op == Op::PLUSPLUS ? target::negate(step->offset) : step->offset;
        Value updated = compute_update(ctx, node, std::move(old), std::move(step), request);
        updated = emit_store(ctx, std::move(place), std::move(updated), request, Result::used);
        return add_constant(ctx, std::move(updated), way_back, request);
    }
    ensure_register(ctx, old, request.for_operand());
    // The second hold lets the computation consume one handle while `old` stays valid as the value
    // to return.
    Value updated = compute_update(ctx, node, ctx.allocator.hold(*old), std::move(step), {});
    emit_store(ctx, std::move(place), std::move(updated), {}, Result::unused);
    return old;
}

// x *= a < b -> if (a >= b) x = 0. A call in the condition must come before x is read.
bool is_steered_update(const Node& node) {
    return is_compound_assignment(node.op) && !node.left->ty.is_floating() &&
           !node.right->needs.has_call && can_steer(node, Side::right);
}

// Unlike the ordinary compound path, this one reads the target before the condition is generated,
// which is why is_steered_update turns away conditions with calls.
Value gen_steered_update(Context& ctx, const Node& node, const Request& request, Result result) {
    const Node& target = *node.left;
    if (is_register_variable(target)) {
        Value updated =
            gen_steered(ctx, node, Side::right, ctx.variables.read(target), into(target));
        return assign_variable(ctx, target, std::move(updated));
    }
    Value place = gen_value(ctx, target);
    Value updated =
        gen_steered(ctx, node, Side::right, read_before_store(ctx, place), request.for_operand());
    return emit_store(ctx, std::move(place), std::move(updated), request, result);
}

// Equal frame offsets mean that a store would write a word back to itself. Volatile variables are
// excluded because their accesses must take place, and fields because they are part of a word.
bool is_same_slot(const Location& a, const Location& b) {
    const auto is_plain = [](const Location& variable) {
        return variable.is_frame_variable() && !variable.field && !variable.is_volatile;
    };
    return is_plain(a) && is_plain(b) && a.frame_offset() == b.frame_offset();
}

// Walks the list from left to right. Moves into register variables wait in `moves`, with their
// right sides not yet generated; anything else is generated on the spot, before gen_pcomma loads
// the first of the waiting registers.
void collect_parallel_moves(Context& ctx, const Node& node, std::vector<RegisterArgument>& moves) {
    if (node.op == Op::PCOMMA) {
        collect_parallel_moves(ctx, *node.left, moves);
        collect_parallel_moves(ctx, *node.right, moves);
    } else if (node.op == Op::ASG && is_register_variable(*node.left)) {
        moves.push_back({node.right, node.left->symbol->reg()});
    } else {
        gen_effect(ctx, node);
    }
}

} // namespace

Value gen_assign(Context& ctx, const Node& node, const Request& request, Result result) {
    if (is_register_variable(*node.left))
        return assign_variable(ctx, *node.left, gen_value(ctx, *node.right, into(*node.left)));
    auto [place, value] = gen_operands(ctx, node, {}, request);
    if (is_same_slot(*place, *value)) // a local that shares its parameter's word
        return std::move(value);
    return emit_store(ctx, std::move(place), std::move(value), request, result);
}

Value gen_compound_assign(Context& ctx, const Node& node, const Request& request, Result result) {
    if (is_steered_update(node))
        return gen_steered_update(ctx, node, request, result);
    const Node& target = *node.left;
    if (is_register_variable(target)) {
        // The operand comes first, so a call in it is over before the variable is read.
        Value operand = gen_operand(ctx, node, *node.right, operand_request(ctx, node));
        Value updated =
            compute_update(ctx, node, ctx.variables.read(target), std::move(operand), into(target));
        return assign_variable(ctx, target, std::move(updated));
    }
    auto [place, operand] = gen_operands(ctx, node, {}, operand_request(ctx, node));
    // The operand has been generated by now, so the old value is read after it. In `*p++ += 2` the
    // read uses *AR0 and the store *AR0++.
    Value old = read_before_store(ctx, place);
    Value updated = compute_update(ctx, node, std::move(old), std::move(operand), request);
    return emit_store(ctx, std::move(place), std::move(updated), request, result);
}

// The step is the node's right operand, so an increment whose value is unused is simply a compound
// assignment.
Value gen_incdec(Context& ctx, const Node& node, const Request& request, Result result) {
    if (result == Result::unused)
        return gen_compound_assign(ctx, node, request, result);
    if (!is_register_variable(*node.left))
        return incdec_in_memory(ctx, node, request);
    Value old = ctx.variables.read(*node.left);
    // The old value is loaded ahead of the update, which overwrites the variable's register.
    load_into_register(ctx, old, request.for_operand());
    gen_compound_assign(ctx, node, {}, Result::unused);
    return old;
}

Value advance_variable(Context& ctx, const Node& pointer, std::int32_t step) {
    Value advanced = add_constant(ctx, ctx.variables.read(pointer), step, Request::address());
    return assign_variable(ctx, pointer, std::move(advanced));
}

Value advance_pointer(Context& ctx, Value place, std::int32_t step) {
    const Request request = Request::address();
    // This has to be a statement of its own before the store, because read_before_store may
    // replace `place`.
    Value advanced = add_constant(ctx, read_before_store(ctx, place), step, request);
    return emit_store(ctx, std::move(place), std::move(advanced), request, Result::used);
}

void gen_pcomma(Context& ctx, const Node& node) {
    std::vector<RegisterArgument> moves;
    collect_parallel_moves(ctx, node, moves);
    RegisterArguments registers(ctx);
    registers.generate(std::move(moves));
    registers.load_register_args();
}

} // namespace kavrin::codegen
