/*
 * Reads and writes bit fields that lie within one word. load_field cuts a field out through
 * extract; store_bit_field moves the new bits into position, merges them into the loaded word and
 * stores it, then uses extract again if the result is wanted. Both take the field description off
 * the value first, so that the later steps treat it as a plain word, and both require that
 * description to be there.
 */
#include "codegen/select/bitfields.h"

#include "codegen/select/forms.h"
#include "codegen/select/operands.h"

#include <array>

namespace kavrin::codegen {
namespace {

// An unsigned field at bit 0 is masked with AND up to this width; a wider one is shifted, except
// on model 71.
constexpr int widest_immediate_mask = 16;

struct PartialLoad {
    int position;
    int width;
    Instr with_zeros;
    Instr with_sign;
};

// Bytes must stay ahead of halfwords, because the first match wins. An unsigned field of 8 bits at
// 0 takes LBU0 with no mask, whereas LHU0 would need one.
constexpr auto partial_loads = std::to_array<PartialLoad>({
    {0, 8, Instr::LBU0, Instr::LB0},
    {8, 8, Instr::LBU1, Instr::LB1},
    {16, 8, Instr::LBU2, Instr::LB2},
    {24, 8, Instr::LBU3, Instr::LB3},
    {0, 16, Instr::LHU0, Instr::LH0},
    {16, 16, Instr::LHU1, Instr::LH1},
});

// An unsigned field may be narrower than the load, since a mask can follow.
const PartialLoad* partial_load_for(BitField field) {
    for (const PartialLoad& load : partial_loads) {
        const bool covers =
            field.width == load.width || (field.is_unsigned && field.width < load.width);
        if (load.position == field.position && covers)
            return &load;
    }
    return nullptr;
}

// A positive count shifts left and a negative one right.
Value shift(Context& ctx, Instr instr, Value value, int count, const Request& request) {
    if (count == 0)
        return value;
    return op_with_immediate(ctx, instr, std::move(value), count, request);
}

Value extract(Context& ctx, Value word, BitField field, const Request& request) {
    const PartialLoad* load = ctx.options.is_model_71() ? partial_load_for(field) : nullptr;
    if (load) {
        const Instr instr = field.is_unsigned ? load->with_zeros : load->with_sign;
        Value part = gen_unary(ctx, instr, std::move(word), request);
        // An unsigned field of 5 bits at position 8 comes in with LBU1 and still has three foreign
        // bits above it.
        if (field.width < load->width)
            ctx.emitter.emit_reg_imm(Instr::AND, part->reg, field.mask());
        return part;
    }
    const bool takes_mask = field.width <= widest_immediate_mask || ctx.options.is_model_71();
    if (field.is_unsigned && field.position == 0 && takes_mask)
        return op_with_immediate(ctx, Instr::AND, std::move(word), field.mask(), request);

    // The field goes to the top of the word and back down. With 32-bit words, position 4 and width
    // 3 give a shift by 25 and then by -29. LSH fills with zeros and ASH with copies of the sign.
    const Instr instr = field.is_unsigned ? Instr::LSH : Instr::ASH;
    const int bits_above = word_bits - field.position - field.width;
    return shift(ctx, instr, shift(ctx, instr, std::move(word), bits_above, request),
                 field.width - word_bits, request);
}

// The bits of the field where they lie in the word, with zeros around them.
Value move_into_position(Context& ctx, Value value, BitField field) {
    // With width 3 and position 4, the constant 9 becomes 9 & 7 = 1 and then 16.
    if (value->is_icon())
        return constant(target::shift_left(value->offset & field.mask(), field.position));
    if (field.position == 0 && field.width <= widest_immediate_mask)
        return op_with_immediate(ctx, Instr::AND, std::move(value), field.mask());
    // Shifting left by 29 for a width of 3 drops the excess bits; at position 4 the next shift is
    // by -25.
    Value at_top = shift(ctx, Instr::LSH, std::move(value), word_bits - field.width, {});
    return shift(ctx, Instr::LSH, std::move(at_top), field.position + field.width - word_bits, {});
}

} // namespace

void load_field(Context& ctx, Value& value, const Request& request) {
    const BitField field = *std::exchange(value->field, std::nullopt);
    value = extract(ctx, std::move(value), field, request);
}

Value store_bit_field(Context& ctx, Value place, Value value, const Request& request,
                      Result result) {
    const BitField field = *std::exchange(place->field, std::nullopt);
    Value bits = move_into_position(ctx, std::move(value), field);
    const Pin bits_pin(bits);
    make_addressable(ctx, place);
    const Pin place_pin(place);

    Value word = ctx.allocator.hold(*place);
    load_into_register(ctx, word);
    // A constant that sets the whole field needs no clearing, since the OR sets those bits anyway.
    // A constant zero needs the clearing but no OR.
    if (!bits->is_icon(field.mask_in_word()))
        ctx.emitter.emit_reg_imm(Instr::ANDN, word->reg, field.mask_in_word());
    if (!bits->is_icon(0))
        ctx.emitter.operate(Instr::OR, false, *bits, word->reg);
    ctx.emitter.store(word->reg, *place);

    bits = Value();
    place = Value();
    // The result comes from the word still in its register, without reading memory again. Storing
    // 5 in a signed field of three bits gives -3. An unused result is an empty Value.
    return result == Result::used ? extract(ctx, std::move(word), field, request) : Value();
}

} // namespace kavrin::codegen
