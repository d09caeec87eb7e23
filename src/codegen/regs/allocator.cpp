#include "codegen/regs/allocator.h"

#include "common/host/format.h"

#include <algorithm>
#include <array>

namespace kavrin::codegen {
namespace {

// Any instruction sequence gets by with this many registers of each kind.
constexpr int working_registers = 2;

bool is_among(const Value* value, std::initializer_list<const Value*> values) {
    return std::ranges::find(values, value) != values.end();
}

// The registers that could take the place of `reg` in the value.
RegisterSet substitutes(const Location& value, Register reg) {
    if (value.is_indexed_by(reg))
        return regs::index;
    if (value.is_indirect())
        return regs::address;
    // A call may come later, so a register that functions save must be of the right kind.
    const RegisterSet kinds = value.floating ? regs::extended : regs::extended | regs::address;
    return kinds & (regs::save_on_call | regs::surviving_calls(value.floating));
}

bool holds_float(const Location& value) {
    return value.form == Form::REGVAL && value.floating;
}

} // namespace

Allocator::Allocator(const Options& options, Frame& frame, LineBuffer& lines, Emitter& emitter,
                     const Contents& contents, Diagnostics& diagnostics)
    : options_(options), frame_(frame), lines_(lines), emitter_(emitter), contents_(contents),
      diagnostics_(diagnostics), usable_(regs::usable(options)) {}

Allocator::ConditionalCode::ConditionalCode(Allocator& allocator, const Needs& needs)
    : allocator_(allocator), outer_frozen_before_(allocator.frozen_before_) {
    allocator.prespill_for_subtree(needs);
    allocator.frozen_before_ = allocator.births_;
}

void Allocator::begin_statement(RegisterSet locked) {
    locked_ = locked;
    temp_slot_counter_ = 0;
}

Value Allocator::hold(const Location& location) {
    Value value(location);
    if (!location.registers().empty()) {
        value.birth_ = births_++;
        value.holders_ = &holders_;
        holders_.push_back(&value);
    }
    return value;
}

Value Allocator::allocate(const Request& request, bool floating, Operands operands) {
    return hold(Location::regval(choose_register(request, floating, operands), floating));
}

Register Allocator::choose_register(const Request& request, bool floating, Operands operands) {
    const RegisterSet taken = held(operands);
    const RegisterSet possible = floating ? regs::extended : regs::general;
    if (request.exact && possible.has(*request.exact) &&
        is_available(*request.exact, request, taken))
        return *request.exact;

    const RegisterSet free = usable_ - locked_ - taken;
    const RegisterSet wanted = request.candidates & possible;
    const auto spill_one_of = [&](RegisterSet candidates) {
        const std::optional<Register> victim = find_spill_victim(candidates, operands);
        if (victim)
            spill_register(*victim, regs::general, operands);
        return victim;
    };
    // An address has to end up in an address register; anything else can do without its wish.
    std::optional<Register> reg = request_register(free & wanted, ChoiceOrder::save_on_call_first);
    if (!reg && !wanted.intersects(regs::extended))
        reg = spill_one_of(wanted & regs::address);
    if (!reg)
        reg = request_register(free & regs::extended, ChoiceOrder::save_on_call_first);
    if (!reg)
        reg = spill_one_of(regs::extended);
    if (!reg)
        diagnostics_.compiler_error("REGISTER ALLOCATION FAILURE");
    return reg.value_or(regs::result);
}

// Within the first group that has one, a register without known contents is preferred.
std::optional<Register> Allocator::request_register(RegisterSet free, ChoiceOrder order) const {
    const RegisterSet saved = regs::save_on_entry & emitter_.used();
    const auto groups = order == ChoiceOrder::saved_first
                            ? std::array{saved, regs::save_on_call, regs::save_on_entry}
                            : std::array{regs::save_on_call, saved, regs::save_on_entry};
    for (const RegisterSet group : groups) {
        RegisterSet choice = free & group;
        if (choice.empty())
            continue;
        if (choice.intersects(regs::extended))
            choice = choice & regs::extended;
        const RegisterSet blank = choice - contents_.known();
        return blank.empty() ? choice.last() : blank.first();
    }
    return std::nullopt;
}

std::optional<Register> Allocator::find_spill_victim(RegisterSet candidates,
                                                     Operands operands) const {
    candidates -= locked_;
    for (const Value* holder : holders_) {
        if (is_among(holder, operands) ? (*holder)->modifies() : !is_movable(*holder))
            candidates -= (*holder)->registers();
    }
    for (const Value* holder : holders_) {
        if ((*holder)->registers().intersects(candidates))
            return ((*holder)->registers() & candidates).first();
    }
    return std::nullopt;
}

// A pointer that an access is going to modify is needed afterwards, so it always counts.
RegisterSet Allocator::held(Operands except) const {
    RegisterSet registers;
    for (const Value* holder : holders_) {
        if (!is_among(holder, except) || (*holder)->modifies())
            registers |= (*holder)->registers();
    }
    return registers;
}

bool Allocator::is_movable(const Value& value) const {
    return value.pins_ == 0 && value.birth_ >= frozen_before_;
}

bool Allocator::is_available(Register reg, const Request& request, RegisterSet held) const {
    const bool may_change =
        !locked_.has(reg) || (request.overwrites_variable && request.exact == reg);
    return regs::general.has(reg) && may_change && !held.has(reg);
}

bool Allocator::is_last_use(const Value& value, Register reg, const Request& request) const {
    return is_available(reg, request, held({&value}));
}

bool Allocator::grants_exact(const Request& request, const Value& value) const {
    return request.exact && (!value->floating || is_extended(*request.exact)) &&
           is_last_use(value, *request.exact, request);
}

RegisterSet Allocator::free_registers() const {
    return usable_ - locked_ - held();
}

FreeRegisters Allocator::count_free_registers() const {
    const RegisterSet free = free_registers();
    return {(free & regs::extended).size(), (free & regs::address).size()};
}

void Allocator::vacate(RegisterSet registers, const Value* keep) {
    for (const Register reg : held({keep}) & registers)
        spill_register(reg, regs::general - registers, {keep});
}

bool Allocator::try_vacate(RegisterSet registers) {
    const bool possible =
        !locked_.intersects(registers) && std::ranges::all_of(holders_, [&](const Value* holder) {
            return is_movable(*holder) || !(*holder)->registers().intersects(registers);
        });
    if (possible)
        vacate(registers);
    return possible;
}

void Allocator::spill_for_call() {
    RegisterSet endangered;
    for (Value* holder : holders_) {
        if (holder->pins_ > 0)
            continue;
        settle(*holder); // the callee may look at the pointer
        endangered |= (*holder)->registers() - regs::surviving_calls(holds_float(**holder));
    }
    for (const Register reg : endangered)
        spill_register(reg, regs::save_on_entry);
}

std::vector<Value*> Allocator::unpinned_holders(Register reg, Operands except) const {
    std::vector<Value*> values;
    for (Value* holder : holders_) {
        if ((*holder)->registers().has(reg) && holder->pins_ == 0 && !is_among(holder, except))
            values.push_back(holder);
    }
    return values;
}

// Moves the values in `reg`, except `keep` and the pinned ones, to a free one of `targets` or else
// to the frame.
void Allocator::spill_register(Register reg, RegisterSet targets, Operands keep) {
    if (!unpinned_holders(reg, keep).empty())
        settle_all(reg); // which is all it takes if the register only addresses a pointer's home
    const std::vector<Value*> victims = unpinned_holders(reg, keep);
    if (victims.empty())
        return;
    for (const Value* victim : victims) {
        if (!is_movable(*victim))
            diagnostics_.compiler_error("REGISTER ALLOCATION FAILURE");
        targets = targets & substitutes(**victim, reg);
    }
    if (options_.register_trace || options_.register_trace_level > 0)
        lines_.comment(format(";\t**** SPILL %s *****\n", register_name(reg)));

    const bool floating = holds_float(**victims.front());
    if (const auto to = request_register(free_registers() & targets, ChoiceOrder::saved_first)) {
        emitter_.load(Location::regval(reg, floating), *to);
        for (Value* victim : victims)
            rewrite_register(*victim, reg, *to);
    } else {
        const std::int32_t slot = new_temporary(1);
        emitter_.store_temporary(reg, floating, slot);
        for (Value* victim : victims)
            rewrite_to_temporary(*victim, reg, slot);
    }
}

void Allocator::rewrite_register(Value& value, Register from, Register to) {
    (value->is_indexed_by(from) ? value->index->reg : value->reg) = to;
}

void Allocator::rewrite_to_temporary(Value& value, Register reg, std::int32_t slot) {
    if (value->is_indexed_by(reg)) {
        value->index->slot = slot;
    } else if (value->form == Form::REGVAL && value->offset == 0) {
        value->form = Form::REGIND;
        value->reg = Register::FP;
        value->offset = slot;
    } else {
        value->form = value->form == Form::REGVAL ? Form::MEMADDR : Form::MEMIND;
        value->slot = slot;
    }
    if (value->registers().empty())
        value.unlist();
}

void Allocator::reload_spilled(Value& value, const Request& request) {
    if (value->form == Form::MEMADDR || value->form == Form::MEMIND) {
        const bool is_address = value->form == Form::MEMIND;
        const Value base = allocate(is_address ? Request::address() : request, false);
        emitter_.load_temporary(Instr::LDI, value->slot, base->reg);
        Location reloaded = *value;
        reloaded.form = is_address ? Form::REGIND : Form::REGVAL;
        reloaded.reg = base->reg;
        value = hold(reloaded);
    }
    // A spilled index is added to the base, since no index register may be free.
    if (value->index && value->index->slot) {
        Location sum = *value;
        if (!is_last_use(value, value->reg)) {
            sum.reg = allocate(Request::address(), false, {&value})->reg;
            if (sum.reg != value->reg)
                emitter_.load(Location::regval(value->reg), sum.reg);
        }
        const Instr instr = sum.index->subtracted ? Instr::SUBI : Instr::ADDI;
        emitter_.load_temporary(instr, *sum.index->slot, sum.reg);
        sum.index.reset();
        sum.offset = value->offset;
        value = hold(sum);
    }
}

void Allocator::finish_modified_address(Value& value) {
    if (!value->modifies())
        return;
    const std::int32_t step = value->offset;
    for (Value* holder : holders_) {
        if (holder != &value && (*holder)->is_based_on(value->reg))
            (*holder)->offset = target::subtract((*holder)->offset, step);
    }
    if (const std::optional<Home> home = std::exchange(value->home, std::nullopt))
        emitter_.store(value->reg, Location::at(*home));
    value->offset = value->form == Form::PREIND ? 0 : -step;
    value->form = Form::REGIND;
}

void Allocator::settle(Value& value) {
    if (value->modifies()) {
        emitter_.emit_reg_imm(Instr::ADDI, value->reg, value->offset);
        finish_modified_address(value);
    }
}

void Allocator::settle_all(RegisterSet registers) {
    for (Value* holder : holders_) {
        if ((*holder)->registers().intersects(registers))
            settle(*holder);
    }
}

void Allocator::prespill_for_subtree(const Needs& needs) {
    settle_all(regs::general);
    vacate(needs.has_runtime_call ? needs.writes | regs::any_runtime_changed : needs.writes);
    if (needs.has_call)
        spill_for_call();
    spill_until_free(regs::extended, std::max<int>(needs.extended, working_registers));
    spill_until_free(regs::address, std::max<int>(needs.address, working_registers));
}

void Allocator::spill_until_free(RegisterSet registers, int wanted) {
    while ((free_registers() & registers).size() < wanted) {
        const std::optional<Register> victim = find_spill_victim(registers, {});
        if (!victim)
            break;
        spill_register(*victim, {});
    }
}

std::int32_t Allocator::new_temporary(std::int32_t words) {
    const std::int32_t slot = target::add(frame_.words, target::add(temp_slot_counter_, 1));
    temp_slot_counter_ = target::add(temp_slot_counter_, words);
    frame_.note_size(target::add(frame_.words, temp_slot_counter_));
    return slot;
}

} // namespace kavrin::codegen
