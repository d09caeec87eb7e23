// Hands out the registers that no variable has, and spills when they run out: the value that has
// waited longest moves to another register or to a temporary in the frame.
//
// Only R0, R1, AR0 and AR1 are sure not to be variables, so no instruction sequence may need more
// than two extended and two address registers at one time.
#pragma once

#include "codegen/input/frame.h"
#include "codegen/regs/emitter.h"
#include "codegen/regs/request.h"
#include "codegen/regs/value.h"
#include "codegen/tree/numbering.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace kavrin::codegen {

class Allocator {
public:
    Allocator(const Options& options, Frame& frame, LineBuffer& lines, Emitter& emitter,
              const Contents& contents, Diagnostics& diagnostics);

    // Code that runs only under a condition. A spill in it would happen on some paths only, so the
    // values that wait outside first make room for all that the code needs, and then stay put.
    class ConditionalCode {
    public:
        ConditionalCode(Allocator& allocator, const Needs& needs);
        ~ConditionalCode() { allocator_.frozen_before_ = outer_frozen_before_; }
        ConditionalCode(const ConditionalCode&) = delete;
        ConditionalCode& operator=(const ConditionalCode&) = delete;

    private:
        Allocator& allocator_;
        std::uint64_t outer_frozen_before_;
    };

    // `locked` are the registers of the variables that outlive the statement.
    void begin_statement(RegisterSet locked);
    RegisterSet locked() const { return locked_; }

    Value hold(const Location& location);
    // A REGVAL for the result of an instruction. It may be one of the registers of `operands`,
    // which that instruction must be the last to read.
    Value allocate(const Request& request, bool floating,
                   std::initializer_list<const Value*> operands = {});
    // Whether the register may be overwritten as far as anything but `value` is concerned.
    bool is_last_use(const Value& value, Register reg, const Request& request = {}) const;
    // Whether `allocate` would grant the exact register of the request in place of `value`.
    bool grants_exact(const Request& request, const Value& value) const;
    RegisterSet free_registers() const;
    FreeRegisters count_free_registers() const;

    // Moves all values but `keep` out of the registers.
    void vacate(RegisterSet registers, const Value* keep = nullptr);
    // The same, if that is possible here and no variable is in them.
    bool try_vacate(RegisterSet registers);
    // Moves every value that is not pinned to where a call of a function leaves it alone.
    void spill_for_call();
    // Brings a spilled register or index of the value back.
    void reload_spilled(Value& value, const Request& request);

    // After an instruction has accessed a PREIND or POSTIND: the pointer goes back to its home,
    // and the value becomes a REGIND of the same word.
    void finish_modified_address(Value& value);
    // The same without an access: the pointer is advanced by an instruction of its own.
    void settle(Value& value);
    void settle_all(RegisterSet registers);

    // The frame offset of so many words, which are free until the end of the statement.
    std::int32_t new_temporary(std::int32_t words);

private:
    // Among free registers, those that cost no save in the prologue come first.
    enum class ChoiceOrder : std::uint8_t { save_on_call_first, saved_first };
    using Operands = std::initializer_list<const Value*>;

    RegisterSet held(Operands except = {}) const;
    bool is_movable(const Value& value) const;
    bool is_available(Register reg, const Request& request, RegisterSet held) const;
    std::optional<Register> request_register(RegisterSet free, ChoiceOrder order) const;
    std::optional<Register> find_spill_victim(RegisterSet candidates, Operands operands) const;
    Register choose_register(const Request& request, bool floating, Operands operands);

    std::vector<Value*> unpinned_holders(Register reg, Operands except) const;
    void spill_register(Register reg, RegisterSet targets, Operands keep = {});
    void rewrite_register(Value& value, Register from, Register to);
    void rewrite_to_temporary(Value& value, Register reg, std::int32_t slot);
    void prespill_for_subtree(const Needs& needs);
    void spill_until_free(RegisterSet registers, int wanted);

    const Options& options_;
    Frame& frame_;
    LineBuffer& lines_;
    Emitter& emitter_;
    const Contents& contents_;
    Diagnostics& diagnostics_;

    const RegisterSet usable_;
    RegisterSet locked_;
    std::vector<Value*> holders_; // the values that have registers, oldest first
    std::uint64_t births_ = 0;
    std::uint64_t frozen_before_ = 0; // older values wait outside the conditional code
    std::int32_t temp_slot_counter_ = 0;
};

} // namespace kavrin::codegen
