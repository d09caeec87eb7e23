// Runs instructions one at a time. docs/target-machine.md says what each does.
#pragma once

#include "sim/contracts.h"
#include "sim/memory.h"
#include "sim/registers.h"

#include <optional>

namespace kavrin::sim {

class Processor {
public:
    Processor(Memory& memory, std::uint32_t entry, Convention convention);

    // Throws Fault, with the program counter still at the instruction.
    void step();

    // Calls `handler` if an interrupt can be taken now, and tells whether it was.
    bool interrupt(std::uint32_t handler);

    bool is_idle() const { return is_idle_; }
    std::uint32_t pc() const { return pc_; }
    std::uint64_t cycles() const { return cycles_; }
    const Registers& registers() const { return registers_; }

private:
    // What is to happen when the slots of a delayed instruction have run.
    struct Delay {
        int slots_left;
        std::optional<std::uint32_t> target;
        std::optional<std::uint32_t> repeat_end;
    };

    struct AddressUpdate {
        int reg;
        std::uint32_t value;
    };

    std::uint32_t address_of(const Operand& operand);
    std::uint64_t read(const Operand& operand, bool is_floating);
    void update_address_registers();
    void write_register(Opcode opcode, int reg, const Outcome& outcome);
    void execute_data(const Instruction& instruction);
    void execute_stack(const Operation& operation);
    void execute_control(const Instruction& instruction);
    void return_from_interrupt(bool is_taken);
    void transfer(const Instruction& instruction, bool is_taken, std::uint32_t target);
    bool count_down(int reg);
    void begin_repeat(std::uint32_t start, std::uint32_t end);
    void count_slot();
    void end_repeat_round();
    void push(std::uint32_t word);
    std::uint32_t pop();
    void poison_stack(std::uint32_t from, std::uint32_t to);
    bool is_repeating() const;

    Memory& memory_;
    const Region* stack_;
    Registers registers_;
    std::uint32_t pc_;
    std::uint32_t next_pc_ = 0;
    std::uint64_t cycles_ = 0;
    std::optional<Delay> delay_;
    std::vector<AddressUpdate> updates_; // of the present instruction
    bool is_idle_ = false;
    bool repeats_single_ = false;
    Contracts contracts_;
};

} // namespace kavrin::sim
