#include "codegen/select/address.h"

#include "codegen/select/arithmetic.h"
#include "codegen/select/assign.h"
#include "codegen/select/operands.h"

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

// The pointer of *p++ in a register that the access can advance, if there is such a way.
std::optional<Location> modifiable_pointer(Context& ctx, const Node& pointer) {
    if (is_register_variable(pointer)) {
        const Register reg = pointer.symbol->reg();
        if (!is_address(reg))
            return std::nullopt;
        ctx.allocator.vacate(reg);
        return Location::regval(reg);
    }
    // Storing the pointer back must take no register, for it may have to be done during a spill.
    if (pointer.op != Op::VARDATA || pointer.is_volatile)
        return std::nullopt;
    Value value = gen_variable(ctx, pointer);
    if (value->is_frame_variable() && !fits_displacement(value->frame_offset()))
        return std::nullopt;
    load_into_register(ctx, value, Request::address());
    Location loaded = *value;
    loaded.symbol = pointer.symbol;
    loaded.home_offset = pointer.offset;
    return loaded;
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
    const std::int32_t step = node.right->value;
    const bool is_pre = node.op == Op::PREIND;
    if (auto place = fits_displacement(step) ? modifiable_pointer(ctx, *node.left) : std::nullopt) {
        ctx.emitter.clobber(place->reg); // so that no other value is taken from it
        place->form = is_pre ? Form::PREIND : Form::POSTIND;
        place->offset = step;
        return described(ctx.allocator.hold(*place), node);
    }
    Value advanced = advance_pointer(ctx, *node.left, step);
    return described(word_at(ctx, std::move(advanced), is_pre ? 0 : target::negate(step)), node);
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
