/*
 * Builds the bytes of a COFF object file in memory. The constructor derives one header per
 * section; make() then adds the symbol entries still missing, assigns file offsets and writes the
 * parts in the order of those offsets. Symbols must have their entries before relocations are
 * written, since relocations refer to them by index, and the layout must be done before the
 * headers go out, since they hold the offsets. The caller's symbol entries grow on the way, so
 * make() is meant to run once per writer.
 */
#include "asm/output/object_writer.h"

#include <limits>

namespace kavrin::assembler {
namespace {

using namespace coff;

SectionFlag kind_flag(SectionKind kind) {
    switch (kind) {
    case SectionKind::text: return SectionFlag::STYP_TEXT;
    case SectionKind::uninitialized: return SectionFlag::STYP_BSS;
    default: return SectionFlag::STYP_DATA;
    }
}

SectionHeader make_header(const Section& section) {
    SectionHeader header;
    header.s_name = section.name;
    header.s_paddr = header.s_vaddr = section.start_address;
    // The size is the distance in addresses, not the number of stored words, so a section without
    // words can still have a size here while its s_scnptr stays 0.
    header.s_size = section.location - section.start_address;
    header.s_nreloc = static_cast<std::uint16_t>(section.relocations.size());
    header.s_nlnno = static_cast<std::uint16_t>(section.lines.size());
    header.s_flags = kind_flag(section.kind);
    header.s_flags.set(SectionFlag::STYP_BLOCK, section.blocked);
    header.set_alignment_power(section.alignment_power);
    return header;
}

class ObjectWriter {
public:
    ObjectWriter(const Module& module, SymbolEntries& entries)
        : module_(module), sections_(module.sections.all()), entries_(entries) {
        for (const Section& section : sections_)
            headers_.push_back(make_header(section));
    }

    std::string make(DebugEntries& debug, std::uint32_t time_stamp) {
        emit_load_labels();
        make_section_symbols();
        emit_global_symbols();
        emit_undefined_symbols();
        layout_object_file();
        // Runs after the layout, when the headers have their file pointers, and before the entries
        // are written.
        debug.resolve_debug_references(headers_);

        std::string bytes;
        // After the layout, offset_ is where the symbol table starts. The string table is not in
        // this estimate, so the string may still grow.
        bytes.reserve(offset_ + entries_.count() * SymbolEntry::size);
        ByteWriter out(bytes);
        write_headers(out, time_stamp);
        write_section_contents(out);
        entries_.write(out);
        return bytes;
    }

private:
    // A local .label symbol needs an entry when a relocation names it.
    void emit_load_labels() {
        for (const Section& section : sections_) {
            for (const SectionRelocation& relocation : section.relocations) {
                Symbol* symbol = relocation.symbol;
                // A global symbol without an entry is left to the two steps that follow, which
                // give it an external class. Making an entry sets entry_index, so a second
                // relocation against the same symbol adds nothing.
                if (symbol && !symbol->entry_index && (!symbol->global || symbol->has_entry))
                    entries_.make_symbol_entry(*symbol, StorageClass::C_LOADSTAT);
            }
        }
    }

    void make_section_symbols() {
        for (const Section& section : sections_) {
            // Section numbers start at 1 and headers_ follows the order of sections_, so section 1
            // has header 0.
            const SectionHeader& header = headers_[section.number - 1];
            Entry entry;
            entry.n_name = header.s_name;
            entry.n_value = header.s_paddr;
            entry.n_scnum = section.number;
            entry.n_sclass = StorageClass::C_STAT;
            entry.n_numaux = 1;
            entry.aux.set(x_scnlen, header.s_size);
            entry.aux.set(x_nreloc, header.s_nreloc);
            entry.aux.set(x_nlinno, header.s_nlnno);
            // The auxiliary entry takes an index too: if the first section gets index 10, the
            // second gets 12. That is why the indexes are kept instead of being computed from the
            // section number.
            section_indexes_.push_back(entries_.store_symbol_entry(entry).index);
        }
    }

    void emit_global_symbols() {
        const auto is_exported = [](const Symbol& symbol) {
            // Symbols that already have an entry, from pass 2 or from emit_load_labels(), are
            // passed over, so they do not appear twice.
            return symbol.is_defined() && symbol.global && !symbol.has_entry;
        };
        for (Symbol* symbol : module_.symbols.in_hash_order(is_exported)) {
            const bool load_time = symbol->value.base == Base::load_label;
            entries_.make_symbol_entry(*symbol,
                                       load_time ? StorageClass::C_LOADEXT : StorageClass::C_EXT);
        }
    }

    void emit_undefined_symbols() {
        const auto is_imported = [](const Symbol& symbol) {
            // A symbol that is undefined but never referenced gets no entry.
            return symbol.is_undefined() && symbol.referenced;
        };
        for (Symbol* symbol : module_.symbols.in_hash_order(is_imported))
            entries_.make_symbol_entry(*symbol, StorageClass::C_EXT);
    }

    // Goes over the sections three times, so that all raw data comes first, then all relocations,
    // then all line numbers. write_section_contents() has to keep this order, or the pointers in
    // the headers would be wrong. At the end offset_ is the place of the symbol table.
    void layout_object_file() {
        offset_ = FileHeader::size + headers_.size() * SectionHeader::size;
        for (const Section& section : sections_) {
            SectionHeader& header = headers_[section.number - 1];
            header.s_scnptr = allocate(header, section.words.size() * word_bytes);
        }
        for (SectionHeader& header : headers_)
            header.s_relptr = allocate(header, header.s_nreloc * Relocation::size);
        for (SectionHeader& header : headers_)
            header.s_lnnoptr = allocate(header, header.s_nlnno * LineNumber::size);
    }

    // Returns the file offset, which is 0 for nothing.
    std::uint32_t allocate(const SectionHeader& owner, std::size_t bytes) {
        // Offsets stay within 2147483647, the largest signed 32-bit value. The test comes before
        // offset_ moves.
        if (offset_ + bytes > std::numeric_limits<std::int32_t>::max())
            throw section_too_large(owner.s_name);
        // From offset 100, requests for 40, 0 and 20 bytes return 100, 0 and 140, and leave
        // offset_ at 160.
        return bytes == 0 ? 0 : std::exchange(offset_, offset_ + bytes);
    }

    void write_headers(ByteWriter& out, std::uint32_t time_stamp) const {
        FileHeader file;
        file.f_nscns = static_cast<std::uint16_t>(headers_.size());
        file.f_timdat = time_stamp;
        file.f_symptr = offset_;
        // Auxiliary entries are included in this count.
        file.f_nsyms = entries_.count();
        file.f_flags = FileFlag::F_AR32WR;
        file.f_flags.set(FileFlag::F_GEN2, module_.model == target::Model::m71);
        write(out, file);
        for (const SectionHeader& header : headers_)
            write(out, header);
    }

    void write_section_contents(ByteWriter& out) const {
        for (const Section& section : sections_)
            for (const std::uint32_t word : section.words)
                out.u32(word);
        for (const Section& section : sections_)
            for (const SectionRelocation& relocation : section.relocations)
                write(out, with_symbol_index(relocation, section));
        for (const Section& section : sections_)
            for (const LineNumber& line : section.lines)
                write(out, line);
    }

    Relocation with_symbol_index(const SectionRelocation& relocation, const Section& holder) const {
        Relocation entry = relocation.entry;
        // With a symbol, its index is used; with another section, the index of that section's
        // symbol. A relocation against the section that holds it keeps the r_symndx it came with.
        // One without a symbol must name a section, as the pointer is followed.
        if (relocation.symbol)
            entry.r_symndx = entries_.short_index(relocation.symbol->entry_index.value());
        else if (relocation.section != &holder)
            entry.r_symndx = entries_.short_index(section_indexes_[relocation.section->number - 1]);
        return entry;
    }

    const Module& module_;
    const std::deque<Section>& sections_;
    SymbolEntries& entries_;
    std::vector<SectionHeader> headers_;
    // By section number less 1, filled by make_section_symbols().
    std::vector<std::uint32_t> section_indexes_;
    std::uint32_t offset_ = 0; // how far the file is laid out
};

} // namespace

std::string make_object_file(const Module& module, SymbolEntries& entries, DebugEntries& debug,
                             std::uint32_t time_stamp) {
    return ObjectWriter(module, entries).make(debug, time_stamp);
}

} // namespace kavrin::assembler
