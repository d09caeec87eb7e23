// Directives that declare and define symbols. Most have two handlers: pass 1 records what the
// statement says, and pass 2, which knows the whole source, finds what is wrong with it.

#include "asm/directives/handlers.h"

namespace kavrin::assembler {
namespace {

// Under -a, .setsym supplies the addresses that only the linker knows.
std::uint32_t linked_address(const Pass& pass, const Symbol& symbol) {
    const std::uint32_t* address = pass.module.setsym_values.find(symbol.name);
    return address ? *address : 0;
}

// An external, or a place that .label names: the symbols whose address .setsym gives.
bool is_linked(const Symbol& symbol) {
    if (symbol.is_undefined())
        return symbol.global;
    return symbol.is_defined() && symbol.value.base == Base::load_label && !symbol.equated;
}

// A .setsym after the .global or .label of its name moves the symbol there, and its aliases with
// it, so that the address does not depend on which of the two comes first.
void move_to_linked_address(SymbolTable& symbols, std::string_view name, std::uint32_t address) {
    Symbol* symbol = symbols.find(name);
    if (!symbol || !is_linked(*symbol))
        return;
    const std::int64_t distance = std::int64_t{address} - symbol->value.number();
    symbol->value.bits = address;
    symbol->value.negative = false;
    const auto is_alias = [](const Symbol& other) { return other.equated != nullptr; };
    for (Symbol* alias : symbols.in_hash_order(is_alias))
        if (alias->equated == symbol) {
            const std::int64_t moved = alias->value.number() + distance;
            alias->value.bits = static_cast<std::uint32_t>(moved);
            alias->value.negative = moved < 0;
        }
}

template <class Check>
void check_declarations(Pass& pass, Use use, Check check) {
    Scanner& scanner = pass.scanner;
    scanner.next();
    if (!scanner.at(TokenKind::identifier))
        pass.report(Message::symbol_required);
    while (scanner.at(TokenKind::identifier)) {
        const Symbol& symbol = pass.symbols.enter(scanner.token().text, use);
        if (symbol.is_structure)
            return pass.report(Message::duplicate_definition);
        check(symbol);
        scanner.next();
        if (!scanner.at_end())
            scanner.expect(TokenKind::comma, Message::comma_missing);
    }
}

// Null unless the value makes `symbol` an alias of another symbol.
Symbol* alias_target(const Value& value, const Symbol& symbol) {
    const bool moves_with_symbol = value.base == Base::external || value.base == Base::load_label;
    return moves_with_symbol && value.symbol != &symbol ? value.symbol : nullptr;
}

std::optional<Message> equate_fault(const Symbol& symbol, const Value& value) {
    if ((value.base != Base::external && !value.defined) ||
        symbol.equated != alias_target(value, symbol))
        return Message::invalid_identifier;
    if (symbol.equated && symbol.global)
        return Message::global_alias;
    if (!symbol.is_defined())
        return Message::invalid_expression;
    return std::nullopt;
}

StorageClass equate_class(const Symbol& symbol) {
    if (symbol.value.base == Base::load_label)
        return symbol.global ? StorageClass::C_LOADEXT : StorageClass::C_LOADSTAT;
    return symbol.global ? StorageClass::C_EXT : StorageClass::C_STAT;
}

// The last operand of .asg and .eval, from the comma before it.
void assign_substitution(Pass& pass, std::string text) {
    Scanner& scanner = pass.scanner;
    if (scanner.at(TokenKind::comma))
        scanner.next_unsubstituted();
    else
        pass.report(Message::comma_missing);
    if (scanner.at(TokenKind::identifier))
        pass.substitutions.assign(scanner.token().text, std::move(text));
    else
        pass.report(Message::symbol_required);
}

} // namespace

void declare_globals(Pass& pass) {
    Scanner& scanner = pass.scanner;
    scanner.next();
    while (scanner.at(TokenKind::identifier)) {
        Symbol& symbol = pass.symbols.enter(scanner.token().text, Use::declaration);
        symbol.global = true;
        if (symbol.is_undefined())
            symbol.value.bits = linked_address(pass, symbol);
        scanner.next();
        scanner.accept(TokenKind::comma);
    }
}

void global_directive(Pass& pass) {
    check_declarations(pass, Use::declaration, [&](const Symbol& symbol) {
        if (symbol.kind == SymbolKind::cpu_register)
            pass.report(Message::undefined_symbol);
    });
}

void def_directive(Pass& pass) {
    check_declarations(pass, Use::declaration, [&](const Symbol& symbol) {
        if (!symbol.is_defined())
            pass.report(Message::undefined_symbol);
    });
}

// Unlike .global, this makes the linker look for the symbol even if nothing uses it.
void ref_directive(Pass& pass) {
    check_declarations(pass, Use::reference, [&](const Symbol& symbol) {
        if (!symbol.is_undefined())
            pass.report(Message::both_ref_and_def);
    });
}

// The last .set of a name wins, and pass 2 objects to the earlier ones.
void define_equate(Pass& pass) {
    if (!take_label(pass))
        return;
    pass.scanner.next();
    Value value = pass.evaluator.evaluate(FloatMode::accepted);
    Symbol& symbol = pass.symbols.enter(pass.statement.label, Use::definition);
    if (symbol.kind == SymbolKind::cpu_register)
        return;
    if (value.symbol == &symbol && value.base != Base::section)
        value.base = Base::absolute;
    symbol.kind = SymbolKind::defined;
    symbol.value = value;
    symbol.equated = alias_target(value, symbol);
}

// label .set value
void set_directive(Pass& pass) {
    if (!take_label(pass))
        return pass.report(Message::label_required);
    pass.scanner.next();
    if (pass.scanner.at_end())
        return pass.report(Message::operand_missing);

    const Value value = pass.evaluator.evaluate(FloatMode::accepted);
    Symbol& symbol = pass.symbols.enter(pass.statement.label, Use::definition);
    if (const std::optional<Message> fault = equate_fault(symbol, value))
        return pass.report(*fault);
    if (value.base != Base::external)
        pass.entries.make_optional_entry(symbol, equate_class(symbol));

    const Value& first = symbol.value;
    if (first.bits != value.bits || first.negative != value.negative || first.base != value.base ||
        (value.lies_in_a_section() && first.section != value.section))
        pass.report(Message::pass_conflict);
    else
        symbol.defined_this_pass = true;
    pass.statement.fields.value = value;
}

void define_load_label(Pass& pass) {
    pass.scanner.next();
    if (!pass.scanner.at(TokenKind::identifier))
        return;
    Symbol& symbol = pass.symbols.enter(pass.scanner.token().text, Use::definition);
    if (!symbol.is_undefined())
        return;
    symbol.kind = SymbolKind::defined;
    symbol.value = pass.sections.here();
    symbol.value.base = Base::load_label;
    if (pass.options.absolute_listing)
        symbol.value.bits = linked_address(pass, symbol);
}

// .label name      The address at which this place is loaded, rather than run.
void label_directive(Pass& pass) {
    pass.scanner.next();
    if (!pass.scanner.at(TokenKind::identifier))
        return pass.report(Message::symbol_required);
    Symbol& symbol = pass.symbols.enter(pass.scanner.token().text, Use::definition);
    if (!symbol.is_defined())
        return pass.report(Message::both_ref_and_def);
    if (symbol.defined_this_pass || symbol.is_structure)
        return pass.report(Message::duplicate_definition);

    if (!symbol.global)
        pass.entries.make_optional_entry(symbol, StorageClass::C_LOADSTAT);
    const Value here = pass.sections.here();
    if (symbol.value.section != here.section ||
        (symbol.value.bits != here.bits && !pass.options.absolute_listing))
        pass.report(Message::pass_conflict);
    pass.statement.fields.address = symbol.value.bits;
    symbol.defined_this_pass = true;
}

// label .setsym address      The first for a name stands.
void setsym_directive(Pass& pass) {
    if (!pass.options.absolute_listing)
        return pass.report(Message::absolute_listing_only);
    if (!take_label(pass))
        return pass.report(Message::label_required);
    pass.scanner.next();
    const std::optional<std::uint32_t> address = pass.evaluator.evaluate_address();
    NameMap<std::uint32_t>& values = pass.module.setsym_values;
    if (!address || pass.is_final() || values.find(pass.statement.label))
        return;
    values[pass.statement.label] = *address;
    move_to_linked_address(pass.symbols, pass.statement.label, *address);
}

void newblock_directive(Pass& pass) {
    pass.module.local_labels.close_block();
}

// .asg text, name      Without quotes, the text runs to the comma just as it is written.
void asg_directive(Pass& pass) {
    Scanner& scanner = pass.scanner;
    scanner.skip_blanks();
    std::string text;
    if (scanner.rest().starts_with('"')) {
        scanner.next_unsubstituted();
        text = scanner.token().text;
    } else {
        text = scanner.rest().substr(0, scanner.rest().find_first_of(",;"));
        scanner.skip(text.size());
        if (text.empty())
            return pass.report(Message::string_required);
    }
    scanner.next_unsubstituted();
    assign_substitution(pass, std::move(text));
}

// .eval expression, name
void eval_directive(Pass& pass) {
    pass.scanner.next();
    const Value value = pass.evaluator.evaluate_size();
    assign_substitution(pass, value.defined ? format("%ld", value.signed_bits()) : "");
}

} // namespace kavrin::assembler
