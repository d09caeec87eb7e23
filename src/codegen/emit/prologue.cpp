/*
 * Writes the entry and exit code around a function body, as ordinary lines in the buffer. On entry
 * it saves FP, points it at the current stack top, reserves the frame and pushes the registers to
 * preserve; the exit undoes this in reverse. Both sides work from the same `FrameLayout` and the
 * same `is_framed` test, so a change to what one pushes needs a matching change in the other.
 * Interrupt functions have their own exit and a later place for the marker.
 */
#include "codegen/emit/prologue.h"

#include <algorithm>

namespace kavrin::codegen {
namespace {

using enum Register;

constexpr TypeWord word = BasicType::T_INT;
constexpr std::int32_t ada_marker_offset = 1;
constexpr std::int32_t linkage_words = 2; // the return address and the caller's FP

bool is_framed(const Frame& frame, const Options& options) {
    return frame.size != 0 || frame.has_stack_parameters || options.debug_restricted;
}

void emit_stack_op(LineBuffer& lines, Instr instr, bool floating, Register reg) {
    lines.emit_plain(format("\t%s\t%s\n", mnemonic(instr, floating), register_name(reg)));
}

// The integer half is pushed before the float half, and `restore_registers` relies on exactly this
// order.
void save_registers(LineBuffer& lines, const FrameLayout& layout) {
    for (const SavedRegister& saved : layout.saved) {
        if (saved.as_integer)
            emit_stack_op(lines, Instr::PUSH, false, saved.reg);
        if (saved.as_float)
            emit_stack_op(lines, Instr::PUSH, true, saved.reg);
    }
    // The interrupted code may be inside a repeat block: leave the repeat mode until ST is
    // restored.
    if (std::ranges::any_of(layout.saved, target::is_repeat, &SavedRegister::reg))
        lines.emit_plain("\tANDN\t0100h,ST\n");
}

void restore_registers(LineBuffer& lines, const FrameLayout& layout) {
    // The order is mirrored within a register too. The float pop comes first and sets bits 39-8;
    // the integer pop then sets bits 31-0 and leaves the top eight alone. The other way round, the
    // float pop would spoil the lowest eight bits.
    for (auto saved = layout.saved.rbegin(); saved != layout.saved.rend(); ++saved) {
        if (saved->as_float)
            emit_stack_op(lines, Instr::POP, true, saved->reg);
        if (saved->as_integer)
            emit_stack_op(lines, Instr::POP, false, saved->reg);
    }
}

// The marker is the address of the epilogue.
void load_ada_marker(LineBuffer& lines, const Labels& labels, Pools& pools) {
    const Operand marker =
        const_pool_operand(pools.address_index(labels.label_text(epilogue_label)));
    lines.load_data_page(marker);
    lines.emit_instr(Instr::LDI, word, marker, R0);
}

void emit_interrupt_exit(LineBuffer& lines, const FrameLayout& layout, const Options& options) {
    if (!layout.frame.is_boot_routine) {
        restore_registers(lines, layout);
        // Only the frame itself is dropped, without `linkage_words`: the pop below takes the
        // caller's FP, and RETI takes the return address from the stack itself.
        lines.adjust_stack(-layout.frame.size);
        if (is_framed(layout.frame, options))
            emit_stack_op(lines, Instr::POP, false, FP);
    }
    lines.emit_fixed("\tRETI\n");
}

} // namespace

void emit_prologue(LineBuffer& lines, const FrameLayout& layout, const Options& options,
                   const Labels& labels, Pools& pools) {
    const Frame& frame = layout.frame;
    if (frame.is_boot_routine)
        return;
    if (is_framed(frame, options)) {
        emit_stack_op(lines, Instr::PUSH, false, FP);
        lines.append({.kind = LineKind::reads_sp, .text = "\tLDI\tSP,FP\n"});
    }

    // Loading the marker changes R0, DP and the flags, which an interrupt function must save first.
    const bool marker_waits = options.ada_marker && frame.is_interrupt;
    // The pushes below fill the first words of the frame, so they count towards its size. With a
    // size of 5, a marker and a structure address leave 3 words to reserve. The marker, pushed
    // right after FP was set, lands at FP+1, which is `ada_marker_offset`.
    std::int32_t words_left = frame.size;
    if (options.ada_marker && !marker_waits) {
        load_ada_marker(lines, labels, pools);
        emit_stack_op(lines, Instr::PUSH, false, R0);
        --words_left;
    }
    if (frame.returns_structure && !marker_waits) {
        emit_stack_op(lines, Instr::PUSH, false, AR0);
        --words_left;
    }
    // The saved registers go above the whole frame, so the epilogue can pop them before it
    // releases the frame.
    lines.adjust_stack(words_left);
    save_registers(lines, layout);
    // The frame is already reserved in full here, so both words are stored through FP at their
    // offsets instead of being pushed.
    if (marker_waits) {
        load_ada_marker(lines, labels, pools);
        lines.emit_instr(Instr::STI, word, indirect_operand(FP, ada_marker_offset), R0);
        if (frame.returns_structure)
            lines.emit_instr(Instr::STI, word, indirect_operand(FP, frame.struct_dest), AR0);
    }
}

// The return address is read through FP before FP itself is reloaded. Once the saved registers are
// popped, a single adjustment drops the frame, the saved FP and the return address: a size of 3
// gives -5. Without a frame, the return address is on top after the pops and RETS takes it.
void emit_epilogue(LineBuffer& lines, const FrameLayout& layout, const Options& options) {
    if (layout.frame.is_interrupt) {
        emit_interrupt_exit(lines, layout, options);
    } else if (is_framed(layout.frame, options)) {
        // Returning through a register lets the rest of the epilogue fill the delay slots.
        lines.emit_fixed("\tLDI\t*-FP(1),R1\n", FlagsOwner{R1});
        lines.emit_plain("\tLDI\t*FP,FP\n");
        restore_registers(lines, layout);
        lines.adjust_stack(-(layout.frame.size + linkage_words));
        lines.return_through(R1);
    } else {
        restore_registers(lines, layout);
        lines.emit_fixed("\tRETS\n");
    }
}

} // namespace kavrin::codegen
