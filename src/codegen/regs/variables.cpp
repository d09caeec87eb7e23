#include "codegen/regs/variables.h"

#include "common/host/byte_order.h"
#include "common/ifile/records.h"

namespace kavrin::codegen {
namespace {

RegisterSet variable_registers(TypeWord type) {
    if (type.is_pointer())
        return regs::saved_as_integer & regs::address;
    if (type.is_floating())
        return regs::saved_as_float;
    return type.is_integral() ? regs::saved_as_integer & regs::extended : RegisterSet();
}

Register optimizer_choice(const Symbol& symbol, const Options& options) {
    const RegisterSet possible =
        regs::usable(options) & (symbol.stype.is_floating() ? regs::extended : regs::general);
    for (const Register reg : possible) {
        if (symbol.value == ifile::register_value_base + number_of(reg))
            return reg;
    }
    throw DamagedInput();
}

template <class Visit>
void visit_reads(const Node& node, RegisterSet variables, const Visit& visit) {
    if (!node.needs.reads.intersects(variables))
        return;
    if (is_register_variable(node))
        visit(node);
    for (const Node* operand : {node.left, node.right}) {
        if (operand)
            visit_reads(*operand, variables, visit);
    }
}

int count_reads(const Node& node, Register variable) {
    int count = 0;
    visit_reads(node, variable, [&](const Node&) { ++count; });
    return count;
}

} // namespace

std::vector<std::optional<Register>> assign_arg_registers(std::span<const TypeWord> types) {
    std::vector<std::optional<Register>> registers(types.size());
    RegisterSet taken;
    const auto hand_out = [&](std::span<const Register> supply, auto is_wanted) {
        auto next = supply.begin();
        for (std::size_t i = 0; i < types.size(); ++i) {
            next = std::find_if(next, supply.end(), [&](Register reg) { return !taken.has(reg); });
            if (next != supply.end() && is_wanted(types[i])) {
                registers[i] = *next;
                taken |= *next;
            }
        }
    };
    hand_out(regs::float_arguments, [](TypeWord type) { return type.is_floating(); });
    hand_out(regs::integer_arguments,
             [](TypeWord type) { return type.is_integral() || type.is_derived(); });
    return registers;
}

void assign_param_registers(std::span<Symbol* const> parameters) {
    std::vector<Symbol*> wanting;
    std::vector<TypeWord> types;
    for (Symbol* parameter : parameters) {
        if (parameter->sclass == StorageClass::C_REGPARM) {
            wanting.push_back(parameter);
            types.push_back(parameter->stype);
        }
    }
    const auto registers = assign_arg_registers(types);
    for (std::size_t i = 0; i < wanting.size(); ++i) {
        if (registers[i])
            wanting[i]->value = number_of(*registers[i]);
        else
            wanting[i]->sclass = StorageClass::C_ARG;
    }
}

std::vector<SavedRegister> registers_to_save(RegisterSet used, bool is_interrupt,
                                             const Options& options) {
    std::vector<SavedRegister> saved;
    used = used & regs::usable(options);
    if (!is_interrupt) {
        for (const Register reg : used& regs::save_on_entry)
            saved.push_back({reg, regs::saved_as_integer.has(reg), regs::saved_as_float.has(reg)});
        return saved;
    }
    saved.push_back({Register::ST, true, false});
    for (const Register reg : options.big_model ? used | Register::DP : used)
        saved.push_back({reg, true, is_extended(reg)});
    return saved;
}

bool Variables::assign_register_variable(Symbol& symbol) {
    Register reg;
    if (symbol.value != 0) {
        reg = optimizer_choice(symbol, options_);
    } else {
        const RegisterSet free =
            (variable_registers(symbol.stype) & regs::usable(options_)) - bound_;
        if (free.empty())
            return false;
        reg = free.first();
        self_chosen_ |= reg;
    }
    bound_ |= reg;
    emitter_.mark_used(reg);
    symbol.value = number_of(reg);
    return true;
}

void Variables::release_register_variable(const Symbol& symbol) {
    bound_ -= symbol.reg();
    self_chosen_ -= symbol.reg();
}

void Variables::begin_statement(const Node& root, std::optional<RegisterSet> live) {
    RegisterSet locked = self_chosen_ | live.value_or(bound_) | root.needs.writes;
    const bool assigns_variable = root.op == Op::ASG && is_register_variable(*root.left);
    if (assigns_variable)
        locked -= root.left->needs.reads - root.right->needs.writes;
    // Code cannot do without these, whatever a damaged file says.
    allocator_.begin_statement(locked - regs::runtime_changed - Register::IR0);

    const Node& reader = assigns_variable ? *root.right : root;
    being_read_ = reader.needs.reads - locked;
    visit_reads(reader, being_read_, [&](const Node& read) {
        const Register reg = read.symbol->reg();
        Released& variable = released_[number_of(reg)];
        if (variable.reads++ == 0)
            variable.value = allocator_.hold(Location::regval(reg, read.ty.is_floating()));
    });
}

void Variables::end_statement() {
    for (const Register reg : being_read_)
        released_[number_of(reg)] = Released();
}

Value Variables::read(const Node& variable) {
    Released& released = released_[number_of(variable.symbol->reg())];
    if (released.reads == 0)
        return allocator_.hold(Location::regval(variable.symbol->reg(), variable.ty.is_floating()));
    Value value = allocator_.hold(*released.value);
    if (--released.reads == 0)
        released.value = Value();
    return value;
}

std::vector<Variables::PendingReads> Variables::set_aside_reads(const Node& first_path,
                                                                const Node& second_path) {
    std::vector<PendingReads> pending;
    for (const Register reg : second_path.needs.reads& being_read_) {
        Released& variable = released_[number_of(reg)];
        const int later = count_reads(second_path, reg);
        if (variable.reads != count_reads(first_path, reg) + later)
            continue; // it is also read after the paths have joined
        pending.push_back({reg, *variable.value, later});
        variable.reads -= later;
        if (variable.reads == 0)
            variable.value = Value();
    }
    return pending;
}

void Variables::resume_reads(std::span<const PendingReads> pending) {
    for (const PendingReads& reads : pending)
        released_[number_of(reads.variable)] = {allocator_.hold(reads.location), reads.count};
}

} // namespace kavrin::codegen
