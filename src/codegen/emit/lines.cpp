/*
 * Turns chosen operations into `Line` records at the end of `lines_`, which the post-pass works on
 * once the function is complete. Instructions are formatted by `add_instruction` and pass through
 * `add_code`, while directives, comments and blank lines go through `add_note` and so don't count
 * as code. On the way, each line is marked with its effect on the flags and, where it could be
 * half of a parallel pair, with a candidate. `pending_label_` and `text_is_current_` carry state
 * from one line to the next, so the order of calls matters.
 */
#include "codegen/emit/lines.h"

#include "codegen/emit/pairing.h"

#include <algorithm>

namespace kavrin::codegen {
namespace {

// Only an instruction whose destination is an extended register sets the flags.
void note_result(Line& line, Register destination, bool floating) {
    // For any other destination `sets_flags` stays false, which tells the post-pass that the flags
    // still describe whatever they described before this line.
    if (!is_extended(destination))
        return;
    line.sets_flags = true;
    line.flags = FlagsOwner{destination, floating};
}

// Registers for which the 71 model gets LDA in place of LDI; `emit_load` asks only for integer
// loads.
bool loads_with_lda(Register reg) {
    return is_address(reg) || reg == Register::BK || reg == Register::SP || reg == Register::DP;
}

} // namespace

// The form of the instruction, not its name, decides which operands are written and in what order:
// a store puts `reg` first, a load puts it last. Commutative and ordered operations pass `reg`
// both as second source and as destination, so ADDI with operand 5 and R0 means R0 = R0 + 5.
void LineBuffer::emit_instr(Instr instr, TypeWord type, const Operand& operand, Register reg) {
    const bool floating = type.is_floating();
    const std::string_view name = mnemonic(instr, floating);
    switch (instr_info(instr).form) {
    case InstrForm::commutative:
    case InstrForm::ordered: emit_instr3(instr, type, operand, register_operand(reg), reg); break;
    case InstrForm::unary:
        // With source and destination the same register, one operand is enough. Otherwise the
        // instruction has the shape of a load, source then destination, and falls through to
        // `emit_load`.
        if (operand.desc.is_register(reg)) {
            note_result(add_instruction(name, operand.text), reg, floating);
            break;
        }
        [[fallthrough]];
    case InstrForm::load: emit_load(instr, floating, operand, reg); break;
    case InstrForm::conditional_load:
        add_instruction(name, operand.text, register_name(reg)).reads_flags = true;
        break;
    case InstrForm::store:
        // The place is given as both operands because `accepts_operands` wants a store to be
        // indirect in both positions; the stored register travels as the destination.
        add_instruction(name, register_name(reg), operand.text).candidate =
            pair_candidate(instr, floating, operand.desc, operand.desc, reg);
        break;
    case InstrForm::compare: emit_compare(instr, type, operand, register_operand(reg)); break;
    case InstrForm::push: add_instruction(name, register_name(reg)); break;
    case InstrForm::pop:
        note_result(add_instruction(name, register_name(reg)), reg, floating);
        break;
    case InstrForm::address_update: add_instruction(name, operand.text); break;
    }
}

void LineBuffer::emit_load(Instr instr, bool floating, const Operand& source,
                           Register destination) {
    // Loading RC starts a repeat, so it stays symbolic: the text is only the count operand, and
    // `count` is filled only if that was written as a decimal immediate. Such a line gets neither
    // flags nor a candidate.
    if (instr == Instr::LDI && destination == Register::RC) {
        add_code(LineKind::repeat_count, source.text).count = source.decimal;
        return;
    }
    const bool as_lda =
        instr == Instr::LDI && options_.is_model_71() && loads_with_lda(destination);
    Line& line = add_instruction(as_lda ? "LDA" : mnemonic(instr, floating), source.text,
                                 register_name(destination));
    note_result(line, destination, floating);
    // The kind is changed after the line has been added, so the post-pass can tell that this load
    // depends on the stack pointer and must keep its place among the stack adjustments.
    if (source.desc.is_register(Register::SP))
        line.kind = LineKind::reads_sp;
    line.candidate = pair_candidate(instr, floating, source.desc, source.desc, destination);
}

void LineBuffer::emit_instr3(Instr instr, TypeWord type, const Operand& source1,
                             const Operand& source2, Register destination) {
    const bool floating = type.is_floating();
    const std::string_view name = mnemonic(instr, floating);
    const bool commutes = instr_info(instr).form == InstrForm::commutative;
    // The two-operand logical instructions fill their immediate up with zeros; the three-operand
    // ones extend its sign.
    const auto fits_two_operands = [&](const Operand& source) {
        // An AND with -1 shows the difference: sign-extended, the mask keeps every bit, but filled
        // with zeros it would clear the upper ones. A negative decimal therefore forces the
        // three-operand form. Operands without a decimal value, such as registers and hex
        // immediates, count as 0 and pass.
        const bool is_logical =
            instr == Instr::ANDN || instr_info(instr).pair_class == PairClass::logic;
        return !is_logical || source.decimal.value_or(0) >= 0;
    };

    Line* line = nullptr;
    // The two-operand form works on its last operand in place, so one source must already be the
    // destination. For R0 = R0 + 5, with `source1` 5 and `source2` R0, this gives `ADDI 5,R0`. The
    // next branch swaps the sources and is open only to commutative operations; R0 = 5 - R0 has to
    // name all three.
    if (source2.desc.is_register(destination) && fits_two_operands(source1)) {
        line = &add_instruction(name, source1.text, source2.text);
    } else if (commutes && source1.desc.is_register(destination) && fits_two_operands(source2)) {
        line = &add_instruction(name, source2.text, source1.text);
    } else {
        line = &add_instruction(name, source1.text, source2.text, register_name(destination));
    }
    note_result(*line, destination, floating);
    // SUBB subtracts the borrow left by an earlier instruction, so nothing that changes the flags
    // may come between the two.
    line->reads_flags = instr == Instr::SUBB;
    line->candidate = pair_candidate(instr, floating, source1.desc, source2.desc, destination);
}

void LineBuffer::emit_compare(Instr instr, TypeWord type, const Operand& source1,
                              const Operand& source2) {
    const bool floating = type.is_floating();
    Line& line = add_instruction(mnemonic(instr, floating), source1.text, source2.text);
    // A compare changes the flags whatever its operands. Only an integer compare of a register
    // with a decimal 0 leaves them as if that register had just been computed, so only then is an
    // owner recorded; otherwise `flags` stays empty and the flags describe no register.
    line.sets_flags = true;
    if (instr == Instr::CMPI && source1.decimal == 0 && source2.desc.is_register()) {
        line.flags = FlagsOwner{source2.desc.reg, floating};
    }
}

void LineBuffer::emit_store_immediate(const Operand& value, const Operand& place) {
    add_instruction("STIK", value.text, place.text);
}

void LineBuffer::load_data_page(const Operand& direct) {
    if (options_.big_model)
        add_instruction(options_.is_model_71() ? "LDPK" : "LDP", direct.text);
}

// The callee may leave anything in the flags, so the line sets them without naming an owner. A
// later test of a register then can't rely on flags from before the call.
void LineBuffer::call(std::string_view name) {
    add_code(LineKind::fixed, format("\tCALL\t%s\n", name)).sets_flags = true;
}

void LineBuffer::call(Register target) {
    add_code(LineKind::fixed, format("\tCALLU\t%s\n", register_name(target))).sets_flags = true;
}

void LineBuffer::jump_through(Register target) {
    emit_fixed(format("\tB\t%s\n", register_name(target)));
}

void LineBuffer::return_through(Register target) {
    add_code(LineKind::register_branch).reg = target;
}

// One line carries at most `max_immediate` words in either direction. Twice that limit plus 5
// becomes three lines: the limit, the limit again, and 5. Negative counts, which release stack,
// are split the same way, and 0 adds no line at all.
void LineBuffer::adjust_stack(std::int32_t words) {
    while (words != 0) {
        const std::int32_t step = std::clamp(words, -max_immediate, max_immediate);
        add_code(LineKind::stack_adjust).count = step;
        words -= step;
    }
}

void LineBuffer::mark_unreachable() {
    add_code(LineKind::unreachable);
}

// Without an owner the line is recorded as leaving the flags alone, so text that does change them
// needs `flags` passed in.
void LineBuffer::emit_fixed(std::string text, FlagsRegister flags) {
    Line& line = add_code(LineKind::fixed, std::move(text));
    line.sets_flags = flags.has_value();
    line.flags = flags;
}

void LineBuffer::emit_plain(std::string text) {
    add_code(LineKind::instruction, std::move(text));
}

void LineBuffer::directive(std::string text) {
    add_note(LineKind::directive, std::move(text));
}

void LineBuffer::comment(std::string text) {
    add_note(LineKind::comment, std::move(text));
}

void LineBuffer::asm_text(std::string text) {
    add_code(LineKind::asm_text, std::move(text));
}

void LineBuffer::blank_line() {
    add_note(LineKind::blank, "");
}

// A new buffer starts out in the text section, so the first call writes nothing unless
// `use_cinit_section` has run before it.
void LineBuffer::use_text_section() {
    if (!text_is_current_)
        directive("\t.text\n");
    text_is_current_ = true;
}

void LineBuffer::use_cinit_section() {
    if (text_is_current_)
        directive("\t.sect\t\".cinit\"\n");
    text_is_current_ = false;
}

// The line goes in exactly as the caller built it, flags, candidate and kind included, and
// `pending_label_` is not touched.
void LineBuffer::append(Line line) {
    lines_.push_back(std::move(line));
}

// Any code ends the time in which the last label still marks the current position, hence the
// reset. The reference returned points into `lines_` and holds only until the next line is added,
// because the vector may then move its elements.
Line& LineBuffer::add_code(LineKind kind, std::string text) {
    pending_label_ = {};
    add_note(kind, std::move(text));
    return lines_.back();
}

// An empty second or third operand drops its comma too, so the same routine writes forms with one,
// two or three operands.
Line& LineBuffer::add_instruction(std::string_view name, std::string_view first,
                                  std::string_view second, std::string_view third) {
    std::string text = "\t";
    text.append(name).append("\t").append(first);
    if (!second.empty())
        text.append(",").append(second);
    if (!third.empty())
        text.append(",").append(third);
    text += '\n';
    return add_code(LineKind::instruction, std::move(text));
}

// Leaves `pending_label_` alone, so a directive or comment between a label and the next
// instruction doesn't separate them.
void LineBuffer::add_note(LineKind kind, std::string text) {
    Line& line = lines_.emplace_back();
    line.kind = kind;
    line.text = std::move(text);
}

} // namespace kavrin::codegen
