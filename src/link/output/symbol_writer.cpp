/*
 * Every output index is worked out in the constructor, before a single entry is written, so
 * entries can refer forward to ones that are not there yet. plocsyms then appends one file's block
 * per call, in load order, and add_global_block appends the globals behind them. Both must write
 * exactly the entries that the constructor counted, or the stored indexes point at the wrong ones.
 * Line pointers and the links between .file entries become known later and are patched into bytes
 * already written. finish comes last, because it moves those bytes out.
 */
#include "link/output/symbol_writer.h"

#include "common/host/path_names.h"

namespace kavrin::link {
namespace {

using enum StorageClass;

constexpr std::size_t n_value_offset = coff::short_name_length;

// The constructor and add_global_block both ask this, so that numbering and writing agree on which
// globals follow the files' blocks.
bool is_in_global_block(const GlobalSymbol& symbol) {
    return !symbol.kept_among_locals && !symbol.is_dot();
}

// How far the value of a local symbol moves.
std::uint32_t move_of(const coff::SymbolEntry& entry, const InputSection& section) {
    // C_LOADSTAT follows the load address and the four classes above it the run address. Other
    // classes, such as C_AUTO or C_MOS, hold offsets and the like, which must not move with a
    // section.
    switch (entry.n_sclass) {
    case C_STAT:
    case C_LABEL:
    case C_BLOCK:
    case C_FCN: return run_move(section);
    case C_LOADSTAT: return load_move(section);
    default: return 0;
    }
}

} // namespace

// The extra element lets an id equal to the number of globals serve as an index.
SymbolWriter::SymbolWriter(Link& link) : link_(link), global_indexes_(link.symbols.size() + 1) {
    std::uint32_t next = 0;
    for (const InputFile& file : link.files) {
        std::vector<std::uint32_t>& map = index_maps_.emplace_back();
        for (const InputSymbol& symbol : file.symbols) {
            // Say the first file has a local with one auxiliary entry at 0, a dropped global at 2
            // and a plain local at 3. Its map becomes 0, 2, 2, 2 and then 3 from the push behind
            // the loop.
            map.push_back(next);
            if (symbol.stays_in_block && symbol.global)
                global_indexes_[symbol.global->id] = next;
            // A global is counted with its own auxiliary list, the one write_global writes, which
            // need not be as long as this entry's n_numaux.
            if (symbol.stays_in_block)
                next += 1 + (symbol.global ? symbol.global->aux.size() : symbol.entry.n_numaux);
            map.insert(map.end(), symbol.entry.n_numaux, next);
        }
        map.push_back(next); // x_endndx may point behind the last entry
    }
    for (const GlobalSymbol& symbol : link.symbols) {
        if (is_in_global_block(symbol)) {
            global_indexes_[symbol.id] = next;
            next += 1 + symbol.aux.size();
        }
    }
}

SlotTable SymbolWriter::plocsyms(const InputFile& file) {
    link_.trace.print(2, "plocsyms *****      i=%d\n", file.sections.size() + 1);
    // Only the index of a symbol entry itself can get a slot; the indexes of its auxiliary entries
    // stay empty.
    SlotTable slots(file.header.f_nsyms);
    for (const InputSymbol& symbol : file.symbols) {
        link_.trace.print(2, "   -- processing local symbol <%s> ...\n", symbol.entry.n_name);
        if (symbol.global)
            slots[symbol.index] = add_global_reference(file, symbol);
        else
            slots[symbol.index] = add_local(file, symbol);
    }
    return slots;
}

SymbolSlot SymbolWriter::add_global_reference(const InputFile& file, const InputSymbol& symbol) {
    const GlobalSymbol& global = *symbol.global;
    const bool absolute = link_.settings.absolute;
    if (symbol.stays_in_block)
        write_global(global);
    else if (!global.is_defined() && absolute)
        report_undefined(global, file);

    const bool is_reference =
        symbol.entry.n_sclass == C_EXT && symbol.entry.n_scnum == coff::N_UNDEF;
    // An undefined entry has no address yet, and for a common symbol n_value is a size, so the
    // move is the whole final address. A defined symbol that goes from 0x20 to 0x8020 moves by
    // 0x8000; a move downwards wraps round in 32 bits and still adds up.
    const std::uint32_t before = is_reference ? 0 : symbol.entry.n_value;
    const std::uint32_t after = global.is_defined() || absolute ? global.output_value : 0;
    return {.move = after - before,
            .output_index = global_indexes_[global.id],
            .defined = global.is_defined(),
            .was_undefined = is_reference,
            .has_aux_here = symbol.stays_in_block && !global.aux.empty()};
}

std::optional<SymbolSlot> SymbolWriter::add_local(const InputFile& file,
                                                  const InputSymbol& symbol) {
    coff::SymbolEntry entry = symbol.entry;
    if (const InputSection* section = file.section_of(entry)) {
        entry.n_value += move_of(entry, *section);
        entry.n_scnum = static_cast<std::int16_t>(section->output->number);
    }
    if (entry.n_sclass == C_FILE) {
        // The previous .file must be patched before the new index replaces it, and the index taken
        // before write_entry, while the count is still that of this entry.
        patch_file_chain();
        pending_file_entry_ = entry_count();
    }
    write_entry(entry);
    for (const coff::AuxEntry& aux : file.aux_of(symbol))
        write_aux(aux, index_fields(entry), entry.n_type, file);

    if (entry.n_sclass != C_STAT && entry.n_sclass != C_LOADSTAT)
        return std::nullopt;
    link_.trace.print(3, "old value = %x  new value = %x\n", symbol.entry.n_value, entry.n_value);
    return SymbolSlot{.move = entry.n_value - symbol.entry.n_value,
                      .output_index = output_index(file, symbol.index),
                      .defined = entry.n_scnum != coff::N_UNDEF,
                      .has_aux_here = entry.n_numaux != 0};
}

SymbolWriter::IndexFields SymbolWriter::index_fields(const coff::SymbolEntry& entry) {
    switch (entry.n_sclass) {
    case C_STAT: // a section symbol has its length where others have a tag
    case C_LOADSTAT: return {.tag = entry.n_type.has_tag(), .end = entry.n_type.is_function()};
    case C_BLOCK: return {.end = true};
    // Of the function marks only .bf has an end index to map; the field of an .ef is left as it
    // is.
    case C_FCN: return {.end = entry.n_name == ".bf"};
    case C_STRTAG:
    case C_UNTAG:
    case C_ENTAG: return {.end = true};
    case C_AUTO:
    case C_REG:
    case C_ARG:
    case C_REGPARM:
    case C_MOS:
    case C_MOU:
    case C_FIELD:
    case C_TPDEF:
    case C_EOS: return {.tag = true};
    default: return {};
    }
}

void SymbolWriter::add_global_block() {
    // This has to run before the first global is written, while the entry count is still the index
    // where the global block begins.
    patch_file_chain();
    for (const GlobalSymbol& symbol : link_.symbols) {
        if (is_in_global_block(symbol))
            write_global(symbol);
    }
}

void SymbolWriter::write_global(const GlobalSymbol& symbol) {
    // An undefined symbol stays C_EXT even when globals are hidden, since a later link still has
    // to find its definition by name.
    const bool hidden =
        link_.settings.hide_globals && symbol.storage_class == C_EXT && symbol.is_defined();
    write_entry({.n_name = symbol.name,
                 .n_value = symbol.output_value,
                 .n_scnum = static_cast<std::int16_t>(symbol.section_number),
                 .n_type = symbol.type,
                 .n_sclass = hidden ? C_STAT : symbol.storage_class,
                 .n_numaux = static_cast<std::uint8_t>(symbol.aux.size())});
    for (const AuxRecord& aux : symbol.aux) {
        link_.trace.print(4, "\nloopaux %s ", symbol.name);
        link_.trace.print(3, "\n getaux %8x ", aux.id);
        // The indexes in an auxiliary entry count in the file it came from, which may not be the
        // file whose block is being written, so that file's map is used.
        write_aux(aux.entry, {.tag = true, .end = aux.type.is_function()}, aux.type, *aux.file);
    }
}

void SymbolWriter::write_entry(const coff::SymbolEntry& entry) {
    ByteWriter out(entries_);
    coff::write(out, entry, strings_);
}

// An index of 0 means "none", unless the file begins with a tag and this type has one.
void SymbolWriter::write_aux(coff::AuxEntry aux, IndexFields fields, TypeWord type,
                             const InputFile& file) {
    const bool zero_is_a_tag = type.has_tag() && is_tag(file.symbols.front().entry.n_sclass);
    if (const std::uint32_t tag = aux.get(coff::x_tagndx);
        fields.tag && (tag != 0 || zero_is_a_tag))
        aux.set(coff::x_tagndx, output_index(file, tag));
    if (const std::uint32_t end = aux.get(coff::x_endndx); fields.end && end != 0)
        aux.set(coff::x_endndx, output_index(file, end));
    ByteWriter out(entries_);
    coff::write(out, aux);
}

std::uint32_t SymbolWriter::output_index(const InputFile& file, std::uint32_t input_index) const {
    const std::vector<std::uint32_t>& map = index_maps_[file.load_order];
    // The map has one element more than the file has entries: with 5 entries an index of 5 is
    // still valid, and 6 is fatal.
    if (input_index >= map.size())
        link_.report.fatal("fail to read aux entries of file %s", file.name);
    return map[input_index];
}

void SymbolWriter::set_line_pointer(const SymbolSlot& function, std::uint32_t file_offset) {
    // The first auxiliary entry directly follows the function's own, hence the 1. The file's block
    // must already be written, as this overwrites bytes in it.
    if (function.has_aux_here)
        patch(function.output_index + 1, coff::x_lnnoptr.offset, file_offset);
}

// The value of a .file entry is the index of the next one, or of the global block.
void SymbolWriter::patch_file_chain() {
    if (pending_file_entry_)
        patch(*pending_file_entry_, n_value_offset, entry_count());
}

void SymbolWriter::patch(std::uint32_t index, std::size_t offset, std::uint32_t value) {
    std::string field;
    ByteWriter(field).u32(value);
    // The replaced range is as long as the new field, so no later entry shifts.
    entries_.replace(index * coff::SymbolEntry::size + offset, field.size(), field);
}

void SymbolWriter::report_undefined(const GlobalSymbol& symbol, const InputFile& file) {
    if (listed_undefined_.empty()) {
        link_.console.write("\nundefined                        first referenced\n"
                            " symbol                              in file\n"
                            "---------                        ----------------\n");
    }
    // A symbol is listed once, with the first file that needs it. The heading test above relies on
    // the set still being empty at that point.
    if (listed_undefined_.insert(&symbol).second)
        link_.console.print("%-32.32s %s\n", symbol.name, file_part(file.name));
}

std::string SymbolWriter::finish() {
    std::string table = std::move(entries_);
    ByteWriter out(table);
    strings_.write(out);
    return table;
}

} // namespace kavrin::link
