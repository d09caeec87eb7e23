/*
 * Keeps the declared symbols under the level and position by which the file refers to them. A
 * record is checked, copied into a Symbol and entered in the innermost scope, and resolve_symbol
 * finds it again through the scope stack. The scopes hold only pointers, so closing one drops its
 * list, while the locals themselves go when the level is back at 0. Block numbers and positions
 * have to match those that EscapeScan counts.
 */
#include "codegen/input/symbols.h"

#include "common/host/byte_order.h"
#include "common/host/format.h"

#include <algorithm>

namespace kavrin::codegen {
namespace {

using enum StorageClass;

constexpr std::size_t max_name_length = 32;

// A register variable's value is 0, for kvgen to choose its register, or the optimizer's choice.
bool names_register_or_none(std::int32_t value) {
    // Widened first, since the subtraction could overflow in 32 bits.
    const std::int64_t number = std::int64_t{value} - ifile::register_value_base;
    return value == 0 || (number >= 0 && number < target::register_count);
}

// What the record says must be true of the symbol before anything looks at it: its initial data
// is read, and can name it, before it is declared.
void check_record(const ifile::SymbolRecord& record) {
    const StorageClass sclass = record.sclass;
    const bool is_local =
        sclass == C_AUTO || sclass == C_ARG || sclass == C_REG || sclass == C_REGPARM;
    if (record.is_initialized && is_local)
        throw DamagedInput();
    if (sclass == C_REG && !names_register_or_none(record.value))
        throw DamagedInput();
}

Symbol from_record(const ifile::SymbolRecord& record) {
    check_record(record);
    using enum ifile::SymbolFlag;
    Symbol symbol;
    symbol.name = symbol.c_name = record.name.substr(0, max_name_length);
    symbol.is_static_inline = record.scqual.has_all({is_inline, is_static_inline});
    // ModuleCompiler skips the body of such a function, so no definition of it is written.
    symbol.sclass = symbol.is_static_inline ? C_EXTREF : record.sclass;
    symbol.stype = record.stype;
    // Of a bit field's type, only the signedness is kept.
    if (symbol.sclass == C_FIELD)
        symbol.stype = record.stype.is_unsigned() ? BasicType::T_UINT : BasicType::T_INT;
    symbol.squal = record.squal;
    symbol.value = record.value;
    symbol.size = record.size;
    symbol.dims.assign(record.dims.begin(), record.dims.end());
    symbol.tag_name = record.tag_name.substr(0, max_name_length);
    return symbol;
}

} // namespace

Symbol& SymbolTable::read_symbol_record(const ifile::SymbolRecord& record) {
    // A deque leaves its elements in place as it grows, which the pointers in the scopes, next and
    // tag rely on.
    Symbol& symbol = (level() == 0 ? globals_ : locals_).emplace_back(from_record(record));
    symbol.block = block();
    // The counter runs on from function to function, so a static x in each of two functions
    // becomes STATIC_1 and STATIC_2.
    if (level() > 0 && symbol.sclass == C_STAT && !symbol.stype.is_function())
        symbol.name = format("STATIC_%d", ++static_counter_);

    if (symbol.sclass != C_LABEL) {
        std::vector<Symbol*>& symbols = scope_stack_.back().symbols;
        const LocalRef position{symbol.block, static_cast<int>(symbols.size())};
        symbol.address_escapes =
            level() > 0 && std::ranges::binary_search(escaping_locals_, position);
        if (!symbols.empty())
            symbols.back()->next = &symbol;
        symbols.push_back(&symbol);
    }
    // A member can point to a structure whose tag is still to come; the name alone serves then.
    if (const Symbol* tag = find_symbol(record.tag); tag && is_tag(tag->sclass))
        symbol.tag = tag;
    return symbol;
}

Symbol& SymbolTable::resolve_symbol(ifile::SymbolRef reference) const {
    Symbol* symbol = find_symbol(reference);
    if (!symbol)
        throw DamagedInput();
    return *symbol;
}

Symbol* SymbolTable::find_symbol(ifile::SymbolRef reference) const {
    if (reference.is_none() || reference.level > level())
        return nullptr;
    const std::vector<Symbol*>& symbols = scope_stack_[reference.level].symbols;
    return reference.index < std::ssize(symbols) ? symbols[reference.index] : nullptr;
}

void SymbolTable::open_scope() {
    // Blocks side by side share a level but not a number: two inside the body are both at level 3,
    // as blocks 3 and 4.
    scope_stack_.push_back({++block_counter_});
}

void SymbolTable::close_scope() {
    for (Symbol* symbol : symbols_of_level())
        symbol->in_scope = false;
    scope_stack_.pop_back();
    if (level() == 0) {
        // No pointer to a local is valid after this.
        locals_.clear();
        escaping_locals_.clear();
        block_counter_ = 0;
    }
}

} // namespace kavrin::codegen
