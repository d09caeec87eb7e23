// Register variables. The optimizer says which register each has and, for every statement, which
// of them are still live after it; for a plain `register` declaration kvgen chooses, and the
// variable counts as live throughout its block.
//
// A variable that dies in a statement, or that the statement as a whole assigns, is released: its
// register holds an ordinary value, which the last operation to read it may overwrite.
#pragma once

#include "codegen/emit/prologue.h"
#include "codegen/regs/allocator.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kavrin::codegen {

// The register of each argument of a call, or of each parameter; none for one on the stack.
std::vector<std::optional<Register>> assign_arg_registers(std::span<const TypeWord> types);

// Gives the C_REGPARM symbols their registers; one that gets none becomes C_ARG.
void assign_param_registers(std::span<Symbol* const> parameters);

// What the prologue must save of the registers that the function changes, in order.
std::vector<SavedRegister> registers_to_save(RegisterSet used, bool is_interrupt,
                                             const Options& options);

class Variables {
public:
    Variables(const Options& options, Allocator& allocator, Emitter& emitter)
        : options_(options), allocator_(allocator), emitter_(emitter) {}

    void begin_function() { bound_ = self_chosen_ = {}; }

    // Turns the value of a C_REG symbol into its register; false if it must stay in memory.
    bool assign_register_variable(Symbol& symbol);
    void release_register_variable(const Symbol& symbol);
    RegisterSet bound() const { return bound_; }

    // `live` are the registers live after the statement, if the optimizer has told.
    void begin_statement(const Node& root, std::optional<RegisterSet> live);
    void end_statement();

    Value read(const Node& variable);

    // Of two paths only one is taken, so the reads on the second need not keep a variable's value
    // alive on the first. They are set aside where the first begins and resumed where it ends.
    struct PendingReads {
        Register variable;
        Location location;
        int count;
    };
    std::vector<PendingReads> set_aside_reads(const Node& first_path, const Node& second_path);
    void resume_reads(std::span<const PendingReads> pending);

private:
    // The value of a released variable, held on behalf of the reads that are yet to come.
    struct Released {
        Value value;
        int reads = 0;
    };

    const Options& options_;
    Allocator& allocator_;
    Emitter& emitter_;
    RegisterSet bound_;
    RegisterSet self_chosen_;
    RegisterSet being_read_;
    std::array<Released, target::register_count> released_;
};

} // namespace kavrin::codegen
