/*
 * Turns Locations into operand text, hands the instruction to the line buffer and then updates
 * Contents and the set of used registers. Forming an operand has effects of its own: it may add a
 * constant to a pool, emit a page load or clobber a stepped pointer, so it comes before the
 * instruction, and the result is recorded after it. Results go through track(), which also makes
 * an extended register the owner of the flags; changes that leave the flags alone go through
 * clobber().
 */
#include "codegen/regs/emitter.h"

#include "codegen/data/floats.h"
#include "common/host/format.h"

#include <limits>

namespace kavrin::codegen {
namespace {

constexpr std::uint32_t max_logical_immediate = 0xFFFF;

TypeWord type_of(bool floating) {
    return floating ? BasicType::T_FLOAT : BasicType::T_INT;
}

// These fill their 16-bit immediate up with zeros; all others extend its sign.
bool is_logical(Instr instr) {
    return instr == Instr::AND || instr == Instr::ANDN || instr == Instr::OR || instr == Instr::XOR;
}

} // namespace

// Works through operate(), which wipes what the destination held, and then records the source as
// its new value. The opposite order would erase the new fact at once.
void Emitter::load(const Location& source, Register destination) {
    const bool spares_flags = flag_keepers_ > 0 && is_extended(destination);
    operate(spares_flags ? Instr::LDIU : Instr::LDI, source.floating, source, destination);
    contents_.add_contents(destination, source);
}

void Emitter::store(Register source, const Location& place, Instr instr) {
    lines_.emit_instr(instr, type_of(place.floating), operand_text(place), source);
    // The old facts must go before the new one comes, or the register just stored would lose its
    // claim to the variable. After `x = R0`, a register that held the old x no longer does, while
    // R0 holds x besides what it held already.
    forget_place(place);
    contents_.add_contents(source, place);
}

// No register receives the value, so there is nothing to add to the contents. The value has to fit
// the immediate field, as there is no detour through the constant table here.
void Emitter::store_immediate(std::int32_t value, const Location& place) {
    lines_.emit_store_immediate(immediate_operand(value), operand_text(place));
    forget_place(place);
}

void Emitter::push(const Location& regval) {
    lines_.emit_instr(Instr::PUSH, type_of(regval.floating), {}, regval.reg);
}

void Emitter::operate(Instr instr, bool floating, const Location& source, Register destination) {
    const Operand operand = source.is_icon() && is_logical(instr)
                                ? logical_operand(instr, source.offset)
                                : operand_text(source);
    lines_.emit_instr(instr, type_of(floating), operand, destination);
    // A conditional load does not set the flags, so their owner stays as it is unless it is the
    // destination itself.
    if (instr_info(instr).form == InstrForm::conditional_load)
        clobber(destination);
    else
        track(destination, floating);
}

void Emitter::operate3(Instr instr, bool floating, const Location& left, const Location& right,
                       Register destination) {
    // The right operand goes first because the machine subtracts its first source from its second.
    const Operand source1 = operand_text(right);
    const Operand source2 = operand_text(left);
    lines_.emit_instr3(instr, type_of(floating), source1, source2, destination);
    track(destination, floating);
}

void Emitter::compare(Instr instr, bool floating, const Location& left, const Location& right) {
    const Operand source1 = operand_text(right);
    const Operand source2 = operand_text(left);
    lines_.emit_compare(instr, type_of(floating), source1, source2);
    // Just a comparison of a plain register with 0 says whether that register is zero. After any
    // other, such as R0 with 5, the flags belong to no register.
    const bool describes_left = instr == Instr::CMPI && right.is_icon(0) && left.is_regval();
    contents_.set_flags_register(describes_left ? FlagsRegister({left.reg, floating})
                                                : std::nullopt);
}

void Emitter::compare_with_zero(Register reg, bool floating) {
    // After an ADDI into R0 the flags already belong to R0 as an integer, and no instruction is
    // emitted. The kind must match too: flags set for R0 as a float do not serve for R0 as an
    // integer.
    if (contents_.flags_register() != FlagsOwner{reg, floating})
        compare(Instr::CMPI, floating, Location::regval(reg, floating), Location::icon(0));
}

// A negative sum is turned round, so ADDI of -5 becomes SUBI of 5. The smallest integer has no
// positive counterpart and is passed on as it is. When nothing is emitted the flags are not set
// either, so a caller that needs them asks compare_with_zero.
void Emitter::emit_reg_imm(Instr instr, Register reg, std::int32_t value) {
    const bool adds = instr == Instr::ADDI || instr == Instr::SUBI;
    if (value == 0 && (adds || instr == Instr::OR || instr == Instr::LSH))
        return;
    if (adds && value < 0 && value != std::numeric_limits<std::int32_t>::min()) {
        instr = instr == Instr::ADDI ? Instr::SUBI : Instr::ADDI;
        value = -value;
    }
    operate(instr, false, Location::icon(value), reg);
}

// A far temporary is reached by moving FP there and back, which leaves the flags alone.
template <class Access>
void Emitter::access_temporary(std::int32_t slot, Access access) {
    // If slot -500 is out of reach, FP goes down by 500, the access uses offset 0, and FP goes up
    // by 500 again. For a near slot the detour is 0, and both adjustments vanish in emit_reg_imm.
    // The access must not touch other frame words, whose offsets are wrong while FP is displaced.
    const std::int32_t detour = fits_displacement(slot) ? 0 : slot;
    emit_reg_imm(Instr::ADDI, Register::FP, detour);
    access(slot - detour);
    emit_reg_imm(Instr::SUBI, Register::FP, detour);
}

void Emitter::store_temporary(Register source, bool floating, std::int32_t slot) {
    access_temporary(slot, [&](std::int32_t offset) {
        lines_.emit_instr(Instr::STI, type_of(floating), indirect_operand(Register::FP, offset),
                          source);
    });
}

void Emitter::load_temporary(Instr instr, std::int32_t slot, Register destination) {
    access_temporary(slot, [&](std::int32_t offset) {
        const Location temporary = Location::regind(Register::FP, offset);
        // A plain load goes through load() so that it respects a living KeepFlags.
        if (instr == Instr::LDI)
            load(temporary, destination);
        else
            operate(instr, false, temporary, destination);
    });
}

void Emitter::clobber(RegisterSet registers) {
    contents_.clear_contents(registers);
    used_ |= registers & regs::general;
}

// Everything is forgotten, even for registers that survive the call, but just those that a callee
// may change count as used.
void Emitter::note_call() {
    contents_.clear();
    used_ |= regs::save_on_call;
    has_called_ = true;
}

void Emitter::begin_function() {
    used_ = {};
    has_called_ = false;
}

void Emitter::track(Register destination, bool floating) {
    // The clobber comes first because it would drop a flags owner equal to the destination. For a
    // destination that is not extended, such as AR2, the flags go on describing the earlier
    // register.
    clobber(destination);
    if (is_extended(destination))
        contents_.set_flags_register(FlagsOwner{destination, floating});
}

// A store through a pointer may hit any variable.
void Emitter::forget_place(const Location& place) {
    if (place.form == Form::VARDATA)
        contents_.forget_variable(place);
    else
        contents_.forget_all_variables();
}

// The instruction must follow at once: in the big model a direct operand has loaded its page.
Operand Emitter::operand_text(const Location& location) {
    const std::int32_t offset = location.offset;
    switch (location.form) {
    case Form::ICON:
        return fits_immediate(offset) ? immediate_operand(offset)
                                      : pool_operand(pools_.integer_index(offset, false));
    case Form::FCON:
        return fits_short_float(location.text) ? float_operand(location.text)
                                               : pool_operand(pools_.float_index(location.text));
    case Form::CONSTVAL: return pool_operand(offset);
    case Form::VARADDR:
        // The address of a frame word is FP plus an offset, which takes an instruction to compute
        // and so cannot be an operand. The same goes for a register with an offset pending.
        if (location.is_frame_address())
            break;
        return pool_operand(pools_.address_index(location.symbol->name, offset));
    case Form::VARDATA: {
        if (location.is_frame_variable())
            return indirect_operand(Register::FP, location.frame_offset());
        Operand direct = location.is_element ? element_operand(location.symbol->name, offset)
                                             : direct_operand(location.symbol->name, offset);
        lines_.load_data_page(direct);
        return direct;
    }
    case Form::REGVAL:
        if (offset != 0)
            break;
        return register_operand(location.reg);
    case Form::REGIND:
    case Form::PREIND:
    case Form::POSTIND: return indirect_text(location);
    case Form::MEMADDR:
    case Form::MEMIND: break;
    }
    diagnostics_.compiler_error(format("BAD OPERAND: %s", name_of(location.form)));
    return {.text = "????"};
}

Operand Emitter::logical_operand(Instr instr, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Early chips of model 61 cannot be trusted with bit 15 of the immediate of an AND.
    if (instr == Instr::AND && options_.workarounds_61 > 0) {
        return bits <= max_immediate ? immediate_operand(value)
                                     : pool_operand(pools_.integer_index(value, false));
    }
    // The test is on the unsigned value: 0xFFFF fits because zeros fill it up, while -1 is
    // 0xFFFFFFFF and goes to the constant table.
    return bits <= max_logical_immediate ? hex_operand(bits)
                                         : pool_operand(pools_.integer_index(value, true));
}

Operand Emitter::pool_operand(std::int32_t index) {
    Operand operand = const_pool_operand(index);
    lines_.load_data_page(operand);
    return operand;
}

Operand Emitter::indirect_text(const Location& location) {
    if (location.index)
        return indexed_operand(location.reg, location.index->reg, location.index->subtracted);
    if (!location.modifies())
        return indirect_operand(location.reg, location.offset);
    // The access steps the pointer, so what was known of its register ends here.
    clobber(location.reg);
    return indirect_operand(location.reg, location.offset,
                            location.form == Form::PREIND ? Update::before : Update::after);
}

} // namespace kavrin::codegen
