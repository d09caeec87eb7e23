/*
 * Runs a program one instruction per step(): fetch, execute as control, stack or data, then settle
 * delay slots and repeat blocks. next_pc_ starts as the following word, and whatever redirects the
 * program overwrites it before step() commits it to pc_. Delayed transfers wait in delay_ across
 * steps, while a repeat lives in RS, RE, RC and the repeat mode flag. Address register updates
 * collect in updates_ until the operands have been read.
 */
#include "sim/processor.h"

#include "sim/floating.h"
#include "sim/support_routines.h"

namespace kavrin::sim {
namespace {

using enum Opcode;
using enum target::Register;
using Kind = Operand::Kind;

constexpr int slot_count = 3;
constexpr int branch_cycles = 4;
constexpr std::uint32_t routine_stack_words = 256; // above SP, that a run-time routine may change

} // namespace

// stack_ points into the memory's regions, so all of them must be added before this runs. Without
// a .stack section it is null, and then push and pop fault.
Processor::Processor(Memory& memory, std::uint32_t entry, Convention convention)
    : memory_(memory), stack_(memory.find_region(".stack")), registers_(memory.poison()),
      pc_(entry), contracts_(convention) {}

void Processor::step() {
    if (contracts_.arrive(pc_, registers_))
        registers_.undefined_flags = status::carry | status::result_flags; // a call changes them
    // A copy, because a store by this very instruction may discard the decoded original.
    const Instruction instruction = memory_.fetch(pc_);
    const Opcode opcode = instruction.halves[0].opcode;
    // Both conditions are taken before execution. A delayed branch sets delay_ itself and must not
    // be counted as its own first slot.
    const bool is_slot = delay_.has_value();
    const bool ends_round =
        registers_.flag(status::repeat_mode) && pc_ == memory_.wrap(registers_.get(RE));
    if (is_control(opcode) && is_slot)
        throw Fault{"control instruction in a delay slot"};
    if (ends_round && (is_control(opcode) || is_slot))
        throw Fault{"control instruction or delay slot at the end of a repeat block"};

    // Popped words are poisoned too: if SP falls from 0x210 to 0x20E, 0x20F and 0x210 are
    // overwritten. After a push the range is empty.
    const std::uint32_t old_sp = registers_.get(SP);
    next_pc_ = pc_ + 1;
    ++cycles_;
    if (is_control(opcode))
        execute_control(instruction);
    else if (is_stack_or_trap(opcode))
        execute_stack(instruction.halves[0]);
    else
        execute_data(instruction);
    poison_stack(registers_.get(SP), old_sp);

    if (is_slot)
        count_slot();
    if (ends_round)
        end_repeat_round();
    pc_ = memory_.wrap(next_pc_);
}

bool Processor::interrupt(std::uint32_t handler) {
    if (!registers_.flag(status::interrupts_enabled) || delay_ || repeats_single_ ||
        contracts_.is_serving_interrupt())
        return false;
    // The contracts see the registers before the push moves SP and the flag is cleared. pc_ is the
    // next instruction to run, so it serves as the return address.
    contracts_.interrupt(pc_, registers_);
    push(pc_);
    registers_.set_flag(status::interrupts_enabled, false);
    pc_ = handler;
    return true;
}

// Only records the new value of an address register; update_address_registers() stores it later.
// With a base of 0x100 and a displacement of 1, updating before gives address 0x101 and updating
// after gives 0x100, but the register ends at 0x101 either way.
std::uint32_t Processor::address_of(const Operand& operand) {
    if (operand.kind == Kind::direct)
        return registers_.get(DP) << 16 | operand.value;
    const std::uint32_t base = registers_.get(operand.reg);
    const std::uint32_t distance =
        operand.index != 0 ? registers_.get(operand.index) : operand.value;
    const std::uint32_t moved = operand.subtracts ? base - distance : base + distance;
    if (operand.update != Operand::Update::none) {
        for (const AddressUpdate& update : updates_)
            if (update.reg == operand.reg)
                throw Fault{"two operands update one address register"};
        updates_.push_back({operand.reg, moved});
    }
    return operand.update == Operand::Update::after ? base : moved;
}

std::uint64_t Processor::read(const Operand& operand, bool is_floating) {
    switch (operand.kind) {
    case Kind::none:
    case Kind::immediate: return operand.value;
    case Kind::reg:
        return is_floating ? registers_.extended(operand.reg) : registers_.get(operand.reg);
    default:
        const std::uint32_t word = memory_.read(address_of(operand));
        return is_floating ? from_single(word) : word;
    }
}

void Processor::update_address_registers() {
    for (const AddressUpdate& update : updates_)
        registers_.set(update.reg, update.value);
    updates_.clear();
}

void Processor::write_register(Opcode opcode, int reg, const Outcome& outcome) {
    if (is_repeating() && (reg == code(RC) || reg == code(RS) || reg == code(RE)))
        throw Fault{"write to RC, RS or RE inside a repeat block"};
    if (writes_floating(opcode))
        registers_.set_extended(reg, outcome.value);
    else
        registers_.set(reg, outcome.value);
    if (is_extended(reg))
        registers_.set_flags(outcome);
}

// Both halves of a pair read and form their addresses before either writes.
void Processor::execute_data(const Instruction& instruction) {
    const std::size_t count = instruction.is_pair ? 2 : 1;
    std::array<Outcome, 2> outcomes{};
    std::array<std::uint32_t, 2> addresses{};
    for (std::size_t i = 0; i < count; ++i) {
        const Operation& half = instruction.halves[i];
        // The address is formed only for the register update it may carry; memory is not touched.
        if (half.opcode == NOP) {
            address_of(half.a);
            continue;
        }
        if ((half.opcode == ADDC || half.opcode == SUBB) &&
            (registers_.undefined_flags & status::carry))
            throw Fault{"ADDC or SUBB reads an undefined carry"};
        const bool is_floating = reads_floating(half.opcode);
        const std::uint64_t a = read(half.a, is_floating);
        const std::uint64_t b = read(half.b, is_floating);
        outcomes[i] = compute(half.opcode, a, b, registers_.flag(status::carry), memory_.model());
        if (half.d.is_memory())
            addresses[i] = address_of(half.d);
    }
    // Updates come before results, so a register that is both moved and written ends with the
    // result. They also happen when the condition fails.
    update_address_registers();
    if (!registers_.holds(instruction.condition))
        return;

    // If both halves write the same place, the second one wins.
    for (std::size_t i = 0; i < count; ++i) {
        const Operation& half = instruction.halves[i];
        if (instruction.spoils_flags)
            outcomes[i].affected = 0;
        if (half.d.kind == Kind::none)
            registers_.set_flags(outcomes[i]);
        else if (half.d.kind == Kind::reg)
            write_register(half.opcode, half.d.reg, outcomes[i]);
        else
            memory_.write(addresses[i],
                          half.opcode == STF ? to_single(outcomes[i].value) : outcomes[i].value);
    }
    if (instruction.spoils_flags)
        registers_.undefined_flags |= status::result_flags;
}

void Processor::execute_stack(const Operation& operation) {
    const Opcode opcode = operation.opcode;
    if (opcode == TRAP && operation.a.value == end_run_trap) {
        registers_.set(R0, 0);
        is_idle_ = true;
    } else if (opcode == TRAP) {
        cycles_ += serve_trap(operation.a.value, registers_, memory_.model(), is_repeating());
        cycles_ -= 1 + branch_cycles; // the trap and the return behind it are counted as they run
        const std::uint32_t sp = registers_.get(SP);
        poison_stack(sp, sp + routine_stack_words);
    } else if (opcode == PUSH) {
        push(registers_.get(operation.a.reg));
    } else if (opcode == PUSHF) {
        push(to_single(registers_.extended(operation.a.reg)));
    } else {
        const std::uint64_t value = opcode == POPF ? from_single(pop()) : pop();
        // The popped value goes through compute() so that it reaches write_register() as an
        // Outcome, with flags like any other result.
        write_register(opcode, operation.d.reg, compute(opcode, value, 0, false, memory_.model()));
    }
}

void Processor::execute_control(const Instruction& instruction) {
    const Operation& operation = instruction.halves[0];
    const bool holds = registers_.holds(instruction.condition);
    // The target is read before a call pushes or links, so it comes from the registers as they
    // were.
    const std::uint32_t operand = read(operation.a, false);
    update_address_registers();
    // step() has counted one cycle already, so this makes four, whether or not the branch is
    // taken. Delayed forms skip it because their slots count themselves.
    if (!instruction.is_delayed && operation.opcode != IDLE)
        cycles_ += branch_cycles - 1;
    if ((operation.opcode == RPTB || operation.opcode == RPTS) && is_repeating())
        throw Fault{"repeat inside a repeat block"};

    switch (operation.opcode) {
    case BRAF:
    case BRAT:
        // BRAT with a true condition and BRAF with a false one skip the slots but still pay for
        // them. A BRAF at 0x100 whose condition fails goes on at 0x104.
        if (holds == (operation.opcode == BRAT)) {
            cycles_ += slot_count;
            next_pc_ = holds ? operand : next_pc_ + slot_count;
            return;
        }
        return transfer(instruction, holds, operand);
    case CALL:
        if (holds) {
            // Reported before the push, while SP still has the caller's value.
            contracts_.call(pc_, next_pc_, registers_);
            push(next_pc_);
        }
        return transfer(instruction, holds, operand);
    // count_down() stands first so that the counter drops even when the condition fails.
    case DB: return transfer(instruction, count_down(operation.b.reg) && holds, operand);
    case IDLE:
        contracts_.finish();
        is_idle_ = true;
        return;
    case LAJ:
        // The return address lies behind the slots: for a LAJ at 0x200 it is 0x204.
        if (holds)
            registers_.set(R11, next_pc_ + slot_count);
        return transfer(instruction, holds, operand);
    case RETI: return return_from_interrupt(holds);
    case RETS: return transfer(instruction, holds, holds ? pop() : 0);
    case RPTB:
        // The block starts after the slots, so count_slot() begins the repeat once they have run.
        if (instruction.is_delayed)
            delay_ = {.slots_left = slot_count, .repeat_end = operand};
        else
            begin_repeat(next_pc_, operand);
        return;
    case RPTS:
        // The next instruction is both start and end of the block, and runs operand + 1 times.
        // repeats_single_ holds off interrupts until the last round.
        registers_.set(RC, operand);
        repeats_single_ = true;
        return begin_repeat(next_pc_, next_pc_);
    default: return transfer(instruction, holds, operand);
    }
}

void Processor::return_from_interrupt(bool is_taken) {
    if (!is_taken)
        return;
    next_pc_ = pop();
    registers_.set_flag(status::interrupts_enabled, true);
    if (contracts_.is_serving_interrupt())
        registers_.undefined_flags = contracts_.return_from_interrupt(next_pc_, registers_);
}

// A delayed branch that is not taken still sets delay_, without a target, so that its slots are
// held to the same rules.
void Processor::transfer(const Instruction& instruction, bool is_taken, std::uint32_t target) {
    if (instruction.is_delayed)
        delay_ = {.slots_left = slot_count,
                  .target = is_taken ? std::optional(target) : std::nullopt};
    else if (is_taken)
        next_pc_ = target;
}

// Whether the count is still not negative, in the width of an address.
bool Processor::count_down(int reg) {
    const std::uint32_t count = registers_.get(reg) - 1;
    registers_.set(reg, count);
    // On the m61 the limit is 0x7FFFFF. A count of 1 drops to 0 and passes; 0 drops to 0xFFFFFF
    // and fails.
    return memory_.wrap(count) <= memory_.wrap(UINT32_MAX) / 2;
}

void Processor::begin_repeat(std::uint32_t start, std::uint32_t end) {
    registers_.set(RS, start);
    registers_.set(RE, end);
    registers_.set_flag(status::repeat_mode, true);
}

// Runs after each slot has executed. Nothing happens until the third, when next_pc_ is already the
// word behind the slots: the start of a delayed block, or where an untaken branch goes on.
void Processor::count_slot() {
    if (!delay_ || --delay_->slots_left > 0)
        return;
    if (delay_->repeat_end)
        begin_repeat(next_pc_, *delay_->repeat_end);
    next_pc_ = delay_->target.value_or(next_pc_);
    delay_.reset();
}

void Processor::end_repeat_round() {
    const std::uint32_t count = registers_.get(RC) - 1;
    registers_.set(RC, count);
    // RC holds one less than the number of rounds: starting from 2 it goes to 1, 0 and -1, which
    // makes three rounds.
    if (static_cast<std::int32_t>(count) >= 0) {
        next_pc_ = registers_.get(RS);
    } else {
        registers_.set_flag(status::repeat_mode, false);
        repeats_single_ = false;
    }
}

void Processor::push(std::uint32_t word) {
    // The stack grows upward and SP points at its top word, so the push moves first and stores
    // after. The bounds are checked before SP changes.
    const std::uint32_t top = registers_.get(SP) + 1;
    if (!stack_ || !stack_->contains(memory_.wrap(top)))
        throw Fault{"push outside the stack"};
    registers_.set(SP, top);
    memory_.write(top, word);
}

std::uint32_t Processor::pop() {
    const std::uint32_t top = registers_.get(SP);
    if (!stack_ || !stack_->contains(memory_.wrap(top)))
        throw Fault{"pop outside the stack"};
    registers_.set(SP, top - 1);
    // The word is still intact here; step() poisons it only after the instruction is done.
    return memory_.read(top);
}

// An interrupt could overwrite the words above SP at any time, and a run-time routine those that
// it uses. Poisons from + 1 to `to`, as far as the stack goes.
void Processor::poison_stack(std::uint32_t from, std::uint32_t to) {
    // Does nothing while SP points outside .stack.
    if (!stack_ || !stack_->contains(from))
        return;
    for (std::uint32_t address = from + 1; address <= to && stack_->contains(address); ++address)
        memory_.write(address, memory_.poison().word());
}

// An interrupt function is held to the repeat's rules until it clears RM: the hardware would be.
bool Processor::is_repeating() const {
    return registers_.flag(status::repeat_mode);
}

} // namespace kavrin::sim
