// The lines of one function, collected until its end. Only then are the frame size, the saved
// registers and the references to each label known, and the post-pass can write the assembly.
#pragma once

#include "codegen/emit/line.h"
#include "codegen/options.h"

#include <string>
#include <string_view>
#include <vector>

namespace kavrin::codegen {

class LineBuffer {
public:
    explicit LineBuffer(const Options& options) : options_(options) {}

    // One- and two-operand instructions. `reg` is the destination, or the register that is
    // stored, compared or pushed. PUSH and POP ignore `operand`; NOP ignores `reg`.
    void emit_instr(Instr instr, TypeWord type, const Operand& operand, Register reg);
    // destination = source2 OP source1, in the two-operand form where that says the same.
    void emit_instr3(Instr instr, TypeWord type, const Operand& source1, const Operand& source2,
                     Register destination);
    // CMPI or TSTB in the three-operand form: the flags of source2 OP source1.
    void emit_compare(Instr instr, TypeWord type, const Operand& source1, const Operand& source2);
    void emit_store_immediate(const Operand& value, const Operand& place); // STIK
    // LDP for a direct operand; nothing in the small model.
    void load_data_page(const Operand& direct);

    void call(std::string_view name);
    void call(Register target);
    void jump_through(Register target); // never delayed
    void return_through(Register target);
    void adjust_stack(std::int32_t words);
    void mark_unreachable();

    // An instruction that the post-pass leaves where it is, with what it does to the flags.
    void emit_fixed(std::string text, FlagsRegister flags = {});
    // An instruction that no later branch or conditional load depends on.
    void emit_plain(std::string text);

    // The texts come with their newline.
    void directive(std::string text);
    void comment(std::string text);
    void asm_text(std::string text);
    void blank_line();

    // Each writes its directive only when the section changes.
    void use_text_section();
    void use_cinit_section();

    void append(Line line);

    // The label defined last, as long as no code has followed it.
    Label pending_label() const { return pending_label_; }
    void set_pending_label(Label label) { pending_label_ = label; }

    std::vector<Line>& lines() { return lines_; }

private:
    Line& add_code(LineKind kind, std::string text = {});
    Line& add_instruction(std::string_view name, std::string_view first,
                          std::string_view second = {}, std::string_view third = {});
    void add_note(LineKind kind, std::string text);
    void emit_load(Instr instr, bool floating, const Operand& source, Register destination);

    const Options& options_;
    std::vector<Line> lines_;
    Label pending_label_;
    bool text_is_current_ = true;
};

} // namespace kavrin::codegen
