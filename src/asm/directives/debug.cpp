// The directives in which a compiler describes its source program to a debugger. All but .line
// make one entry of the symbol table, and all act in pass 2 only.

#include "asm/directives/handlers.h"

namespace kavrin::assembler {
namespace {

using enum StorageClass;

// Steps over the comma to the next operand. False if that is left out.
bool reach_operand(Scanner& scanner) {
    if (!scanner.at_end())
        scanner.expect(TokenKind::comma, Message::comma_missing);
    return !scanner.at_end() && !scanner.at(TokenKind::comma);
}

std::uint32_t further_number(Pass& pass) {
    return reach_operand(pass.scanner) ? pass.evaluator.evaluate().bits : 0;
}

bool next_is_name(Scanner& scanner) {
    scanner.next();
    return scanner.at(TokenKind::identifier) || scanner.fail(Message::symbol_required);
}

std::string take_name(Scanner& scanner) {
    std::string name(scanner.token().text);
    scanner.next();
    return name;
}

bool require_tag_definition(Pass& pass, bool inside) {
    return pass.debug.inside_tag_definition == inside ||
           pass.scanner.fail(Message::illegal_structure_definition);
}

// name, value, type, class, size, tag, dimensions
struct Description {
    std::string name;
    std::optional<Value> value;
    std::string tag;
    Entry entry;
};

std::string read_tag(Scanner& scanner) {
    if (!reach_operand(scanner))
        return {};
    if (scanner.at(TokenKind::identifier))
        return take_name(scanner);
    scanner.report(Message::illegal_tag);
    scanner.next();
    return {};
}

// The entry's name is a view of the description's.
void read_description(Pass& pass, Description& description) {
    Entry& entry = description.entry;
    entry.n_name = description.name = take_name(pass.scanner);
    entry.n_numaux = 1;
    if (reach_operand(pass.scanner)) {
        description.value = pass.evaluator.evaluate();
        entry.n_value = description.value->bits;
        entry.n_scnum = section_number(*description.value);
    }
    entry.n_type = TypeWord(static_cast<std::uint16_t>(further_number(pass)));
    entry.n_sclass = static_cast<StorageClass>(further_number(pass));
    entry.aux.set(coff::x_size, further_number(pass));
    description.tag = read_tag(pass.scanner);
    for (const coff::AuxField dimension : coff::x_dimen)
        entry.aux.set(dimension, further_number(pass));
}

constexpr bool is_external(StorageClass sclass) {
    return sclass == C_EXT || sclass == C_EXTREF || sclass == C_LOADEXT;
}

// The symbol of this module that the entry will stand for. A C label or a local static may share
// its name with an unrelated symbol, and an `extern` declaration comes without the address.
Symbol* described_symbol(Pass& pass, const Description& description) {
    Symbol* symbol = pass.symbols.find(description.name);
    if (!symbol || !symbol->is_defined() || symbol->value.base == Base::external)
        return nullptr;
    const std::optional<Value>& value = description.value;
    const StorageClass sclass = description.entry.n_sclass;
    if (is_external(sclass))
        return !value || value->bits == symbol->value.bits ? symbol : nullptr;
    const bool has_address = sclass == C_STAT || sclass == C_LABEL || sclass == C_LOADSTAT;
    return has_address && value && value->symbol == symbol ? symbol : nullptr;
}

Entry& store_symbol_description(Pass& pass, Description& description) {
    Entry& entry = description.entry;
    Symbol* symbol = described_symbol(pass, description);
    const bool only_declares = !symbol && is_external(entry.n_sclass);
    if (pass.options.fold_case && (symbol || only_declares))
        entry.n_name = description.name = to_upper(description.name);
    if (symbol) {
        symbol->has_entry = true;
        if (symbol->value.section)
            entry.n_scnum = symbol->value.section->number;
    } else if (only_declares) {
        entry.n_scnum = coff::N_UNDEF;
    }

    if (entry.n_sclass == C_EXT && !entry.n_type.is_function())
        return pass.entries.store_table_b_entry(entry);
    if (only_declares)
        return pass.entries.store_symbol_entry(entry);
    if (symbol)
        symbol->entry_index = pass.entries.next_index();
    return pass.debug.add_symbol_entry(entry);
}

void describe(Pass& pass, bool is_member) {
    if (!next_is_name(pass.scanner) || !require_tag_definition(pass, is_member))
        return;
    Description description;
    read_description(pass, description);
    Entry& stored = is_member ? pass.debug.add_symbol_entry(description.entry)
                              : store_symbol_description(pass, description);
    if (!description.tag.empty())
        pass.debug.refer_to_tag(stored, description.tag);
}

// name, size
void begin_tag(Pass& pass, StorageClass sclass, BasicType type) {
    Scanner& scanner = pass.scanner;
    if (!require_tag_definition(pass, false))
        return;
    pass.debug.inside_tag_definition = true;
    if (!next_is_name(scanner))
        return;
    const std::string name = take_name(scanner);
    if (!scanner.expect(TokenKind::comma, Message::operand_missing))
        return;

    Entry entry;
    entry.n_name = name;
    entry.n_type = type;
    entry.n_sclass = sclass;
    if (!scanner.at_end())
        entry.aux.set(coff::x_size, pass.evaluator.evaluate().bits);
    pass.debug.add_symbol_entry(entry);
}

// [line], and for the end of a function also [, saved registers [, frame size]]
void mark_scope(Pass& pass, std::string_view name, StorageClass sclass) {
    if (!require_tag_definition(pass, false))
        return;
    Entry entry;
    entry.n_name = name;
    entry.n_sclass = sclass;
    pass.scanner.next();
    if (!pass.scanner.at_end() && !pass.scanner.at(TokenKind::comma))
        entry.aux.set(coff::x_lnno, pass.evaluator.evaluate().bits);

    FrameInfo frame;
    if (name == ".ef")
        frame = {further_number(pass), further_number(pass)};
    pass.debug.add_symbol_entry(entry, frame);
}

} // namespace

void note_file_directive(Pass& pass) {
    pass.assembly.has_file_directive = true;
}

// .file "name"
void file_directive(Pass& pass) {
    if (!require_tag_definition(pass, false))
        return;
    pass.scanner.next();
    if (pass.scanner.at(TokenKind::string))
        pass.entries.make_file_symbol(pass.scanner.token().text);
    else
        pass.report(Message::string_required);
}

void sym_directive(Pass& pass) {
    describe(pass, false);
}

void member_directive(Pass& pass) {
    describe(pass, true);
}

void stag_directive(Pass& pass) {
    begin_tag(pass, C_STRTAG, BasicType::T_STRUCT);
}

void utag_directive(Pass& pass) {
    begin_tag(pass, C_UNTAG, BasicType::T_UNION);
}

void etag_directive(Pass& pass) {
    begin_tag(pass, C_ENTAG, BasicType::T_ENUM);
}

void eos_directive(Pass& pass) {
    if (!require_tag_definition(pass, true))
        return;
    pass.debug.inside_tag_definition = false;
    Entry entry;
    entry.n_name = ".eos";
    entry.n_sclass = C_EOS;
    pass.debug.add_symbol_entry(entry);
}

void func_directive(Pass& pass) {
    mark_scope(pass, ".bf", C_FCN);
}

void endfunc_directive(Pass& pass) {
    mark_scope(pass, ".ef", C_FCN);
}

void block_directive(Pass& pass) {
    mark_scope(pass, ".bb", C_BLOCK);
}

void endblock_directive(Pass& pass) {
    mark_scope(pass, ".eb", C_BLOCK);
}

// .line number [, address]
void line_directive(Pass& pass) {
    pass.scanner.next();
    const Value number = pass.evaluator.evaluate();
    if (!number.defined)
        return pass.report(Message::absolute_value_required);
    if (number.negative)
        return pass.report(Message::positive_value_required);
    const std::uint32_t address =
        reach_operand(pass.scanner) ? pass.evaluator.evaluate().bits : pass.sections.location();
    pass.debug.add_line_entry({address, static_cast<std::uint16_t>(number.bits)});
}

} // namespace kavrin::assembler
