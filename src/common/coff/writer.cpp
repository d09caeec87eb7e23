/*
 * Turns COFF records into bytes field by field, so that padding in a struct never reaches the
 * output and the ByteWriter alone settles the byte order. A symbol name that is too long for its
 * entry goes to a StringTable, and the entry holds its offset there. The table therefore has to be
 * written after the last name is added, as it starts with its full size.
 */
#include "common/coff/writer.h"

namespace kavrin::coff {

std::uint32_t StringTable::add(std::string_view name) {
    // Taken before the name is appended, and counted from the size field: with a field of 4 bytes,
    // a first name of 9 characters is at 4, and the next at 14, behind its NUL. A name added twice
    // is stored twice.
    const std::size_t offset = string_table_size_field + names_.size();
    ByteWriter(names_).text(name);
    return offset;
}

void StringTable::write(ByteWriter& out) const {
    if (names_.empty())
        return;
    out.u32(size());
    out.bytes(names_);
}

void write(ByteWriter& out, const FileHeader& header) {
    out.u16(header.f_magic);
    out.u16(header.f_nscns);
    out.u32(header.f_timdat);
    out.u32(header.f_symptr);
    out.u32(header.f_nsyms);
    out.u16(header.f_opthdr);
    out.u16(header.f_flags.bits());
}

void write(ByteWriter& out, const OptionalHeader& header) {
    out.u16(header.magic);
    out.u16(header.vstamp);
    for (const std::uint32_t field : {header.tsize, header.dsize, header.bsize, header.entry,
                                      header.text_start, header.data_start})
        out.u32(field);
}

void write(ByteWriter& out, const SectionHeader& header) {
    // A name longer than the field is cut without an error, and one that fills it has no NUL
    // behind it.
    out.padded_text(header.s_name, short_name_length);
    for (const std::uint32_t field : {header.s_paddr, header.s_vaddr, header.s_size,
                                      header.s_scnptr, header.s_relptr, header.s_lnnoptr})
        out.u32(field);
    out.u16(header.s_nreloc);
    out.u16(header.s_nlnno);
    out.u16(header.s_flags.bits());
    out.u8(0); // reserved
    out.u8(header.s_page);
}

void write(ByteWriter& out, const Relocation& relocation) {
    out.u32(relocation.r_vaddr);
    out.u16(relocation.r_symndx);
    out.u16(relocation.r_extra);
    out.u16(static_cast<std::uint16_t>(relocation.r_type));
}

void write(ByteWriter& out, const LineNumber& line) {
    out.u32(line.l_addr);
    out.u16(line.l_lnno);
}

void write(ByteWriter& out, const AuxEntry& aux) {
    for (const std::uint8_t byte : aux.bytes)
        out.u8(byte);
}

void write(ByteWriter& out, const SymbolEntry& symbol, StringTable& strings) {
    // The 0 is never written: the overload below tests the same length and uses the offset only
    // for a long name. The two tests must stay alike.
    write(out, symbol, symbol.n_name.size() > short_name_length ? strings.add(symbol.n_name) : 0);
}

void write(ByteWriter& out, const SymbolEntry& symbol, std::uint32_t name_offset) {
    if (symbol.n_name.size() > short_name_length) {
        // Four zero bytes in place of a name's first characters tell a reader that an offset
        // follows.
        out.u32(0);
        out.u32(name_offset);
    } else {
        out.padded_text(symbol.n_name, short_name_length);
    }
    out.u32(symbol.n_value);
    out.u16(symbol.n_scnum);
    out.u16(symbol.n_type.bits());
    out.u8(static_cast<std::uint8_t>(symbol.n_sclass));
    out.u8(symbol.n_numaux);
}

} // namespace kavrin::coff
