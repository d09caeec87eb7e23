#include "asm/module/predefined.h"

namespace kavrin::assembler {
namespace {

struct SpecialRegister {
    std::string_view name;
    int code;
    RegisterClass register_class;
};

// Those that compiled code never uses, and that the common table therefore lacks.
constexpr SpecialRegister special_registers[] = {
    {"IE", 22, RegisterClass::interrupt_m61},  {"IF", 23, RegisterClass::interrupt_m61},
    {"IOF", 24, RegisterClass::interrupt_m61}, {"DIE", 22, RegisterClass::interrupt_m71},
    {"IIE", 23, RegisterClass::interrupt_m71}, {"IIF", 24, RegisterClass::interrupt_m71},
    {"IVTP", 0, RegisterClass::expansion},     {"TVTP", 1, RegisterClass::expansion},
};

constexpr RegisterClass class_of(target::Register reg) {
    if (is_extended(reg))
        return is_m71_only(reg) ? RegisterClass::extended_m71 : RegisterClass::extended;
    return is_address(reg) ? RegisterClass::auxiliary : RegisterClass::control;
}

void make_register_symbol(SymbolTable& symbols, std::string_view name, int code,
                          RegisterClass register_class) {
    for (const std::string& spelling : {to_lower(name), to_upper(name)}) {
        Symbol& symbol = symbols.enter(spelling, Use::definition);
        symbol.kind = SymbolKind::cpu_register;
        symbol.value = Value::of(code);
        symbol.value.register_class = register_class;
    }
}

void define_predefined_symbol(SymbolTable& symbols, std::string_view name, int value) {
    Symbol& symbol = symbols.enter(name.substr(0, max_name_length), Use::definition);
    if (symbol.kind == SymbolKind::cpu_register)
        return;
    symbol.kind = SymbolKind::defined;
    symbol.value = Value::of(value);
    symbol.defined_this_pass = true;
}

} // namespace

void make_registers(SymbolTable& symbols) {
    for (int number = 0; number < target::register_count; ++number) {
        const auto reg = static_cast<target::Register>(number);
        make_register_symbol(symbols, name_of(reg), hardware_code(reg), class_of(reg));
    }
    for (const SpecialRegister& reg : special_registers)
        make_register_symbol(symbols, reg.name, reg.code, reg.register_class);
}

void select_model(Module& module, target::Model model, const Options& options) {
    module.model = model;
    const bool m71 = model == target::Model::m71;
    const std::pair<std::string_view, int> target_symbols[] = {
        {".KAVRINM61", !m71},
        {".KAVRINM71", m71},
        {".KAVRINxx", static_cast<int>(model)},
        {".kavrinM61", !m71},
        {".kavrinM71", m71},
        {".kavrinxx", static_cast<int>(model)},
        {".REGPARM", options.register_parameters},
        {".BIGMODEL", options.big_model},
        {".kavrixM71", m71 && options.prototype_silicon},
    };
    for (const auto& [name, value] : target_symbols)
        define_predefined_symbol(module.symbols, name, value);
    for (const PredefinedName& predefined : options.predefined_names)
        define_predefined_symbol(module.symbols, predefined.name, predefined.value);
}

} // namespace kavrin::assembler
