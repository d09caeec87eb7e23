/*
 * Lowers a Value step by step until an instruction can use it, rewriting the caller's Value in
 * place. Bitfields and spilled values are dealt with first, then the known register contents are
 * searched, and what is left gets an encodable address and is loaded. The steps call one another:
 * make_addressable may need load_into_register for a base that is too far away, and
 * load_into_register calls make_addressable before it allocates. That ends because the inner call
 * gets a register plus a constant, which has no address to fix.
 */
#include "codegen/select/operands.h"

#include "codegen/select/bitfields.h"
#include "common/host/format.h"

namespace kavrin::codegen {
namespace {

Location displaced(Register reg, std::int32_t offset) {
    Location location = Location::regval(reg);
    location.offset = offset;
    return location;
}

void take_from_register(Context& ctx, Value& value, const Location& found) {
    if (ctx.options.register_trace_level > 0)
        ctx.lines.comment(format(";\t**** FOUND %s *****\n", register_name(found.reg)));
    value = ctx.allocator.hold(found);
}

// The address of one local is the address of another plus a constant.
bool find_nearby_frame_address(Context& ctx, Value& value, RegisterSet candidates) {
    for (const Register reg : ctx.allocator.free_registers() & candidates) {
        const Content* known = ctx.contents.find(reg, Form::VARADDR);
        if (known && known->symbol->is_in_frame()) {
            // If a register holds the address of frame offset 3 and the value is the address of
            // frame offset 5, the value becomes that register plus 2. The addition itself is
            // emitted when the value is loaded.
            const std::int32_t base = target::add(known->symbol->value, known->offset);
            const std::int32_t difference = target::subtract(value->frame_offset(), base);
            take_from_register(ctx, value, displaced(reg, difference));
            return true;
        }
    }
    return false;
}

// Base and index may not come with a displacement; it goes into whichever can be overwritten.
void fold_displacement(Context& ctx, Value& place) {
    const Index index = *place->index;
    if (ctx.allocator.is_last_use(place, place->reg)) {
        ctx.emitter.emit_reg_imm(Instr::ADDI, place->reg, std::exchange(place->offset, 0));
    } else if (ctx.allocator.is_last_use(place, index.reg)) {
        // Under a subtracted index the sign turns: AR2 - IR0 + 5 equals AR2 - (IR0 - 5), hence
        // SUBI.
        ctx.emitter.emit_reg_imm(index.subtracted ? Instr::SUBI : Instr::ADDI, index.reg,
                                 std::exchange(place->offset, 0));
    } else {
        // This removes the index and keeps the displacement, so the caller still has to check
        // whether the displacement fits.
        fold_index_register(ctx, place);
    }
}

// A displacement beyond the instruction's field goes into an index register or, if there is none to
// be had, into a copy of the base.
void displacement_to_index(Context& ctx, Value& place) {
    Location near = *place;
    near.offset = 0;
    // The index register gets the magnitude and the addressing form the sign: for an offset of
    // -300, the constant 300 is found or loaded, and then subtracted. No index is present yet,
    // because make_addressable has already resolved a place that had both.
    const bool subtracted = place->offset < 0;
    const Location distance =
        Location::icon(subtracted ? target::negate(place->offset) : place->offset);
    const RegisterSet holding = ctx.contents.holding(distance) & regs::index;
    const RegisterSet free = ctx.allocator.free_registers() & regs::index;

    if (!holding.empty()) {
        near.index = Index{holding.first(), subtracted};
    } else if (!free.empty()) {
        ctx.emitter.load(distance, free.first());
        near.index = Index{free.first(), subtracted};
    } else {
        // The whole offset is added into the new base, so near keeps its displacement of zero and
        // needs no index.
        place = ctx.allocator.hold(displaced(place->reg, place->offset));
        load_into_register(ctx, place, Request::address());
        near.reg = place->reg;
    }
    place = ctx.allocator.hold(near);
}

// Sets destination to source.reg plus source.offset, in one three-operand addition where that is
// possible, else by a copy and an addition in place. If both are the same register, only the
// addition remains.
void copy_register(Context& ctx, const Location& source, Register destination) {
    const Location base = Location::regval(source.reg, source.floating);
    const bool adds_on_the_way = ctx.options.is_model_71() && source.offset != 0 &&
                                 fits_three_operand_immediate(source.offset) &&
                                 source.reg != Register::SP;
    if (source.reg != destination && adds_on_the_way)
        return ctx.emitter.operate3(Instr::ADDI, false, base, Location::icon(source.offset),
                                    destination);
    if (source.reg != destination)
        ctx.emitter.load(base, destination);
    ctx.emitter.emit_reg_imm(Instr::ADDI, destination, source.offset);
}

// The value is addressable, and nothing else needs `destination`.
void move_to(Context& ctx, Value& value, Register destination) {
    if (value->form == Form::REGVAL) {
        copy_register(ctx, *value, destination);
    } else if (value->is_frame_address()) {
        copy_register(ctx, displaced(Register::FP, value->frame_offset()), destination);
        // Recorded so that find_in_registers can reuse this address later, or derive that of a
        // nearby local from it.
        ctx.contents.add_contents(destination, *value);
    } else {
        ctx.emitter.load(*value, destination);
        ctx.allocator.finish_modified_address(value);
    }
    value = ctx.allocator.hold(Location::regval(destination, value->floating));
}

// To stay means to be overwritten, so this must be the last use of the register. If the allocator
// grants the exact register, no other will do; a floating value is content with the one it has.
bool can_stay(Context& ctx, const Value& value, const Request& request) {
    if (!value->is_regval() || !ctx.allocator.is_last_use(value, value->reg, request))
        return false;
    if (ctx.allocator.grants_exact(request, value))
        return request.exact == value->reg;
    return value->floating || request.candidates.has(value->reg);
}

// What every operand goes through first; afterwards it is a whole word and not spilled.
void unpack(Context& ctx, Value& value, const Request& request) {
    if (value->field)
        load_field(ctx, value, request);
    ctx.allocator.reload_spilled(value, request);
}

} // namespace

bool find_in_registers(Context& ctx, Value& value, const Request& request) {
    const RegisterSet wanted = value->floating ? regs::extended : request.candidates;
    const RegisterSet holding = ctx.contents.holding(*value);
    const RegisterSet exact = request.exact ? RegisterSet(*request.exact) : RegisterSet();
    // The first match wins: the exact register needs no further move, then come free registers of
    // the requested kind, then busy ones, and last any extended register, from which a copy can
    // still be made.
    for (const RegisterSet choice :
         {exact, wanted & ctx.allocator.free_registers(), wanted, regs::extended}) {
        if (holding.intersects(choice)) {
            take_from_register(ctx, value,
                               Location::regval((holding & choice).first(), value->floating));
            return true;
        }
    }
    return value->is_frame_address() && find_nearby_frame_address(ctx, value, wanted);
}

std::optional<std::int32_t> known_constant(const Context& ctx, const Location& value) {
    if (value.is_icon())
        return value.offset;
    if (value.floating)
        return std::nullopt;
    // For a register value the offset is part of the value: a register known to hold 7, with
    // offset 2, gives 9. For a word in memory the offset belongs to the address and is not added.
    for (const Register reg : value.is_regval() ? value.registers() : ctx.contents.holding(value)) {
        if (const Content* known = ctx.contents.find(reg, Form::ICON))
            return target::add(known->offset, value.is_regval() ? value.offset : 0);
    }
    return std::nullopt;
}

void make_addressable(Context& ctx, Value& place) {
    ctx.allocator.reload_spilled(place, {});
    // A local too far from FP is rewritten as FP plus an explicit offset, so that the treatment of
    // REGIND below can shorten it.
    if (place->is_frame_variable() && !fits_displacement(place->frame_offset())) {
        place->offset = place->frame_offset();
        place->form = Form::REGIND;
        place->reg = Register::FP;
        place->symbol = nullptr;
    }
    if (place->form != Form::REGIND)
        return;
    // This comes before the range check, since folding may leave a displacement that is still too
    // long.
    if (place->index && place->offset != 0)
        fold_displacement(ctx, place);
    if (!fits_displacement(place->offset))
        displacement_to_index(ctx, place);
}

void prepare_operand(Context& ctx, Value& value, const Request& request) {
    unpack(ctx, value, request);
    find_in_registers(ctx, value, request);
    // A frame address or a register plus a constant is a sum and has to be computed first.
    // Offering the value's own register too lets the addition happen in place if this is its last
    // use.
    if (value->is_frame_address())
        load_into_register(ctx, value, request);
    else if (value->is_regval() && value->offset != 0)
        load_into_register(ctx, value, request.or_any_of(value->reg));
    else
        make_addressable(ctx, value);
}

void ensure_register(Context& ctx, Value& value, const Request& request) {
    prepare_operand(ctx, value, request);
    if (!value->is_regval())
        load_into_register(ctx, value, request);
}

void load_into_register(Context& ctx, Value& value, const Request& request) {
    unpack(ctx, value, request);
    find_in_registers(ctx, value, request);
    if (can_stay(ctx, value, request))
        return move_to(ctx, value, value->reg);
    // Making the address encodable may itself take registers, so it precedes the choice of the
    // result register.
    make_addressable(ctx, value);
    const Register reg = ctx.allocator.allocate(request, value->floating, {&value})->reg;
    move_to(ctx, value, reg);
}

void load_exactly(Context& ctx, Value& value, const Request& request) {
    // The request must name an exact register.
    const Register reg = *request.exact;
    unpack(ctx, value, request);
    // A short constant costs no more than a copy, and the post-pass can read a repeat count.
    const bool is_short = value->is_icon() && fits_immediate(value->offset);
    // A short constant is therefore looked up only if this very register holds it already.
    if (!is_short || ctx.contents.holding(*value).has(reg))
        find_in_registers(ctx, value, request);
    if (value->is_in(reg))
        return;
    ctx.allocator.settle_all(reg);
    make_addressable(ctx, value);
    // Cleared only now, because make_addressable may still allocate and load registers. The value
    // may itself be addressed through this register, as move_to reads it before overwriting.
    ctx.allocator.vacate(reg, &value);
    move_to(ctx, value, reg);
}

// The address of a local at frame offset 5 becomes plain FP and yields 5; a register gives up its
// pending offset in the same way. Other forms stay as they are and yield 0.
std::int32_t take_displacement(Value& value) {
    if (value->is_frame_address())
        *value = displaced(Register::FP, value->frame_offset());
    return value->is_regval() ? std::exchange(value->offset, 0) : 0;
}

void fold_index_register(Context& ctx, Value& place) {
    // The sum gets a register of its own, so base and index keep their values for other users. The
    // displacement survives in the copy: AR2 + IR0 + 5 becomes the new register plus 5.
    const Value base = ctx.allocator.allocate(Request::address(), false, {&place});
    ctx.emitter.operate3(place->index->subtracted ? Instr::SUBI : Instr::ADDI, false,
                         Location::regval(place->reg), Location::regval(place->index->reg),
                         base->reg);
    Location folded = *place;
    folded.reg = base->reg;
    folded.index.reset();
    place = ctx.allocator.hold(folded);
}

// A compare reads its operand and changes nothing but the flags.
void discard_value(Context& ctx, Value value) {
    if (!value->is_volatile || !value->is_memory())
        return ctx.allocator.settle(value);
    make_addressable(ctx, value);
    ctx.emitter.compare(Instr::CMPI, false, Location::regval(Register::R0), *value);
    ctx.allocator.finish_modified_address(value);
}

} // namespace kavrin::codegen
