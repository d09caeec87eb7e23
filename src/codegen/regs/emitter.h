// Writes instructions whose operands are Locations, and keeps the books on each: which registers
// the function uses, what they hold, and what the flags describe. All selected code passes through
// here, so no handler can forget to.
//
// An operand must be one that an instruction can encode; constants that do not fit the immediate
// field go to the constant table on the way.
#pragma once

#include "codegen/data/pools.h"
#include "codegen/diagnostics.h"
#include "codegen/emit/lines.h"
#include "codegen/regs/contents.h"

namespace kavrin::codegen {

constexpr bool fits_immediate(std::int32_t value) {
    return value >= min_immediate && value <= max_immediate;
}

constexpr bool fits_displacement(std::int64_t offset) {
    return offset >= -max_displacement && offset <= max_displacement;
}

// The immediate of model 71's three-operand instructions.
constexpr bool fits_three_operand_immediate(std::int32_t value) {
    return target::fits_signed(value, 8);
}

class Emitter {
public:
    Emitter(const Options& options, LineBuffer& lines, Pools& pools, Contents& contents,
            Diagnostics& diagnostics)
        : options_(options), lines_(lines), pools_(pools), contents_(contents),
          diagnostics_(diagnostics) {}

    // While one of these lives, a condition waits in the flags and loads leave them alone.
    class KeepFlags {
    public:
        explicit KeepFlags(Emitter& emitter) : emitter_(emitter) { ++emitter_.flag_keepers_; }
        ~KeepFlags() { --emitter_.flag_keepers_; }
        KeepFlags(const KeepFlags&) = delete;
        KeepFlags& operator=(const KeepFlags&) = delete;

    private:
        Emitter& emitter_;
    };

    void load(const Location& source, Register destination);
    void store(Register source, const Location& place, Instr instr = Instr::STI);
    void store_immediate(std::int32_t value, const Location& place);
    void push(const Location& regval);

    // `floating` tells the kind of the result.
    void operate(Instr instr, bool floating, const Location& source, Register destination);
    void operate3(Instr instr, bool floating, const Location& left, const Location& right,
                  Register destination);
    // The flags of left - right, or for TSTB of left & right.
    void compare(Instr instr, bool floating, const Location& left, const Location& right);
    // Makes the Z flag tell whether the register is zero, unless it does.
    void compare_with_zero(Register reg, bool floating);
    // An integer operation on a register in place; nothing if it would change nothing.
    void emit_reg_imm(Instr instr, Register reg, std::int32_t value);

    // These reach any word of the frame without the help of another register.
    void store_temporary(Register source, bool floating, std::int32_t slot);
    void load_temporary(Instr instr, std::int32_t slot, Register destination);

    // Registers that are changed by something other than the instructions above.
    void clobber(RegisterSet registers);
    // The registers that the function has changed so far.
    RegisterSet used() const { return used_; }
    void mark_used(RegisterSet registers) { used_ |= registers; }
    // After the call of a function, which may have changed any variable too.
    void note_call();
    bool has_called() const { return has_called_; }
    void begin_function();

private:
    Operand operand_text(const Location& location);
    Operand logical_operand(Instr instr, std::int32_t value);
    Operand pool_operand(std::int32_t index);
    Operand indirect_text(const Location& location);
    void track(Register destination, bool floating);
    void forget_place(const Location& place);
    template <class Access>
    void access_temporary(std::int32_t slot, Access access);

    const Options& options_;
    LineBuffer& lines_;
    Pools& pools_;
    Contents& contents_;
    Diagnostics& diagnostics_;
    RegisterSet used_;
    bool has_called_ = false;
    int flag_keepers_ = 0;
};

} // namespace kavrin::codegen
