#include "codegen/select/address.h"

#include "codegen/select/arithmetic.h"
#include "codegen/select/assign.h"
#include "codegen/select/operands.h"
#include "common/host/byte_order.h"

namespace kavrin::codegen {
namespace {

// Says of the place what the node knows about the object there.
Value described(Value place, const Node& node) {
    place->floating = node.ty.is_floating();
    place->is_volatile = node.is_volatile;
    if (node.is_bit_field())
        place->field = BitField{node.bit_position, node.sz, node.own_type.is_unsigned()};
    return place;
}

bool is_in_address_register(const Value& value) {
    return value->is_regval() && is_address(value->reg);
}

bool is_in_index_register(const Value& value) {
    return value->is_regval() && is_index(value->reg);
}

// The pointer keeps its displacement, since the access can add that for nothing.
void to_address_register(Context& ctx, Value& pointer) {
    ctx.allocator.reload_spilled(pointer, Request::address());
    const std::int32_t displacement = take_displacement(pointer);
    if (!is_in_address_register(pointer))
        ensure_register(ctx, pointer, Request::address());
    if (!is_in_address_register(pointer))
        load_into_register(ctx, pointer, Request::address());
    pointer->offset = displacement;
}

bool has_free_index(Context& ctx) {
    return ctx.allocator.free_registers().intersects(regs::index);
}

// An index register spares the addition. That is no gain if the index is in some other register,
// or if the sum can be made in the register that the base is in.
bool should_index(Context& ctx, const Value& base, const Value& index) {
    if (is_in_index_register(index))
        return true;
    if (index->is_regval() || index->is_icon() || index->field || !has_free_index(ctx))
        return false;
    if (base->is_regval())
        return is_address(base->reg) && !ctx.allocator.is_last_use(base, base->reg);
    return true;
}

Value indexed_word(Context& ctx, Value base, Value index, bool subtracted) {
    const std::int32_t index_displacement = take_displacement(index);
    {
        const Pin base_pin(base);
        if (!is_in_index_register(index))
            ensure_register(ctx, index, Request::index());
        if (!is_in_index_register(index))
            load_into_register(ctx, index, Request::index());
    }
    const Pin index_pin(index);
    to_address_register(ctx, base);
    const auto combine = subtracted ? target::subtract : target::add;
    Location place = Location::regind(base->reg, combine(base->offset, index_displacement));
    place.index = Index{index->reg, subtracted};
    return ctx.allocator.hold(place);
}

// *(p + i) or *(p - i)
Value gen_address_sum(Context& ctx, const Node& sum) {
    const bool both_in_memory =
        sum.left->needs.is_memory_operand && sum.right->needs.is_memory_operand;
    const bool may_index = has_free_index(ctx) && (ctx.options.is_model_71() || !both_in_memory);
    auto [base, index] =
        gen_operands(ctx, sum, Request::address(), may_index ? Request::index() : Request());
    if (sum.op == Op::PLUS && is_in_index_register(base))
        std::swap(base, index);
    if (base->is_frame_address())
        base->offset = take_displacement(base);

    // Making the operands ready must not take the index register that was free.
    make_addressable(ctx, index);
    if ((may_index || is_in_index_register(index)) && should_index(ctx, base, index))
        return indexed_word(ctx, std::move(base), std::move(index), sum.op == Op::MINUS);
    return word_at(ctx, apply_operator(ctx, sum.op, BasicType::T_INT,
                                       {std::move(base), std::move(index)}, Request::address()));
}

bool is_sum(const Node& node) {
    return node.op == Op::PLUS || node.op == Op::MINUS;
}

// The access of a PREIND or POSTIND, which is going to step the register.
Value stepping_access(Context& ctx, const Node& node, Register pointer, std::optional<Home> home) {
    ctx.emitter.clobber(pointer); // so that no other value is taken from it
    return ctx.allocator.hold({.form = node.op == Op::PREIND ? Form::PREIND : Form::POSTIND,
                               .reg = pointer,
                               .offset = node.right->value,
                               .home = home});
}

// Where no access can make the step, the pointer has been advanced beforehand.
Value access_after_step(Context& ctx, const Node& node, Value advanced) {
    const std::int32_t back = node.op == Op::PREIND ? 0 : target::negate(node.right->value);
    return word_at(ctx, std::move(advanced), back);
}

Value step_register_variable(Context& ctx, const Node& node) {
    const Register pointer = node.left->symbol->reg();
    const std::int32_t step = node.right->value;
    if (!fits_displacement(step) || !is_address(pointer))
        return access_after_step(ctx, node, advance_variable(ctx, *node.left, step));
    ctx.allocator.vacate(pointer);
    return stepping_access(ctx, node, pointer, std::nullopt);
}

// Until the access, the address of the pointer waits as well as the pointer itself, and the other
// operand may need a register too.
bool can_store_back_later(const Context& ctx, const Location& home) {
    const RegisterSet waiting = (home.registers() & regs::address) - ctx.allocator.locked();
    return waiting.empty() || ctx.allocator.count_free_registers().address >= 2;
}

Value step_pointer_in_memory(Context& ctx, const Node& node) {
    const std::int32_t step = node.right->value;
    Value home = gen_value(ctx, *node.left);
    if (!home->is_memory())
        throw DamagedInput();
    ctx.allocator.settle(home);
    make_addressable(ctx, home);
    if (!fits_displacement(step) || !can_store_back_later(ctx, *home))
        return access_after_step(ctx, node, advance_pointer(ctx, std::move(home), step));

    const Pin home_pin(home);
    Value pointer = ctx.allocator.hold(*home);
    load_into_register(ctx, pointer, Request::address());
    return stepping_access(ctx, node, pointer->reg, home->as_home());
}

} // namespace

Value gen_variable(Context& ctx, const Node& node) {
    if (is_register_variable(node))
        return ctx.variables.read(node);
    return described(Value(Location::vardata(*node.symbol, node.offset)), node);
}

Value gen_indirection(Context& ctx, const Node& node) {
    std::int32_t offset = node.op == Op::STREF ? node.offset : 0;
    const Node* pointer = node.left;
    for (; is_sum(*pointer) && pointer->right->op == Op::ICON; pointer = pointer->left) {
        const auto combine = pointer->op == Op::PLUS ? target::add : target::subtract;
        offset = combine(offset, pointer->right->value);
    }
    if (!is_sum(*pointer))
        return described(word_at(ctx, gen_value(ctx, *pointer, Request::address()), offset), node);
    Value place = gen_address_sum(ctx, *pointer);
    place->offset = target::add(place->offset, offset);
    return described(std::move(place), node);
}

Value gen_stdot(Context& ctx, const Node& node) {
    Value place = gen_value(ctx, *node.left);
    if (!place->is_memory())
        ctx.diagnostics.compiler_error("STDOT");
    ctx.allocator.settle(place);
    place->offset = target::add(place->offset, node.offset);
    return described(std::move(place), node);
}

Value gen_modify_address(Context& ctx, const Node& node) {
    return described(is_register_variable(*node.left) ? step_register_variable(ctx, node)
                                                      : step_pointer_in_memory(ctx, node),
                     node);
}

Value gen_address_of(Context& ctx, const Node& object, const Request& request) {
    const Request for_base = request.for_operand();
    switch (object.op) {
    case Op::SCON: return gen_value(ctx, object);
    case Op::UMULT: return gen_value(ctx, *object.left, request);
    case Op::STREF:
        return add_constant(ctx, gen_value(ctx, *object.left, for_base), object.offset, request);
    case Op::STDOT:
        return add_constant(ctx, gen_address_of(ctx, *object.left, for_base), object.offset,
                            request);
    default: return address_of(ctx, gen_value(ctx, object));
    }
}

Value word_at(Context& ctx, Value pointer, std::int32_t offset) {
    // Only data is sure to lie on the page that direct addressing reaches.
    if (pointer->form == Form::VARADDR && !pointer->symbol->stype.is_function())
        return Value(Location::vardata(*pointer->symbol, target::add(pointer->offset, offset)));
    if (pointer->is_icon())
        pointer->offset = target::add(pointer->offset, std::exchange(offset, 0));
    to_address_register(ctx, pointer);
    return ctx.allocator.hold(Location::regind(pointer->reg, target::add(pointer->offset, offset)));
}

Value address_of(Context& ctx, Value place) {
    if (!place->is_memory()) {
        ctx.diagnostics.compiler_error("ILLEGAL &");
        return place;
    }
    ctx.allocator.settle(place);
    ctx.allocator.reload_spilled(place, {});
    if (place->index)
        fold_index_register(ctx, place);
    return ctx.allocator.hold({.form = place->form == Form::VARDATA ? Form::VARADDR : Form::REGVAL,
                               .reg = place->reg,
                               .offset = place->offset,
                               .symbol = place->symbol});
}

} // namespace kavrin::codegen
