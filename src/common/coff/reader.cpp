/*
 * Turns the bytes of a COFF file into the structs of records.h. Functions that take the ByteReader
 * by reference leave it behind what they read, so successive calls read successive records; those
 * that take it by value don't move the caller's cursor. A symbol must be read before its auxiliary
 * entries, because its name, class and type decide how read_aux treats their bytes.
 */
#include "common/coff/reader.h"

#include <algorithm>

namespace kavrin::coff {
namespace {

SectionHeader read_section_header(ByteReader& in) {
    SectionHeader header;
    header.s_name = in.padded_text(short_name_length);
    header.s_paddr = in.u32();
    header.s_vaddr = in.u32();
    header.s_size = in.u32();
    header.s_scnptr = in.u32();
    header.s_relptr = in.u32();
    header.s_lnnoptr = in.u32();
    header.s_nreloc = in.u16();
    header.s_nlnno = in.u16();
    header.s_flags = Flags<SectionFlag>::from_bits(in.u16());
    in.u8(); // reserved
    header.s_page = in.u8();
    return header;
}

// The name field holds either up to eight characters or a zero word and an offset into the string
// table. The cursor is a copy, so the caller still has to pass over the field.
std::string_view read_name(ByteReader in, std::string_view string_table) {
    ByteReader long_form = in;
    const std::string_view short_name = in.padded_text(short_name_length);
    if (long_form.u32() != 0)
        return short_name;
    const std::uint32_t offset = long_form.u32();
    if (offset == 0)
        return short_name;
    const std::size_t end = string_table.find('\0', offset);
    // Offsets count from the table's size field, so the first possible name is at 4. An offset
    // beyond the table also makes find return npos, as does a name without its NUL.
    if (offset < string_table_size_field || end == std::string_view::npos)
        throw BadNameOffset();
    return string_table.substr(offset, end - offset);
}

// Lists the fields of the owner's auxiliary layout that hold numbers. The tests go from special to
// general: .bf must come before the other C_FCN symbols, and the storage classes before the type.
// A C_FILE entry has no numeric fields.
std::vector<AuxField> numeric_fields(const SymbolEntry& owner) {
    using enum StorageClass;
    if (owner.n_sclass == C_FILE)
        return {};
    if (owner.n_sclass == C_FCN && owner.n_name == ".bf")
        return {x_saved_regs, x_lnno, x_line_count, x_frame_size, x_endndx};
    if (owner.n_sclass == C_FCN || owner.n_sclass == C_BLOCK)
        return {x_lnno, x_endndx};
    if (owner.n_sclass == C_EOS)
        return {x_tagndx, x_size};
    if (is_tag(owner.n_sclass))
        return {x_size, x_endndx};
    if (owner.n_type.is_function())
        return {x_tagndx, x_fsize, x_lnnoptr, x_endndx};
    if (owner.n_type.is_array())
        return {x_tagndx, x_size, x_dimen[0], x_dimen[1], x_dimen[2], x_dimen[3]};
    if (owner.n_type.is_void())
        return {x_scnlen, x_nreloc, x_nlinno};
    return {x_tagndx, x_size};
}

} // namespace

bool has_magic(std::string_view file) {
    return file.size() >= sizeof KAVRINMAGIC && open(file).u16() == KAVRINMAGIC;
}

ByteOrder byte_order_of(std::string_view file) {
    // KAVRINMAGIC is 0x0093, so its second byte is 0 in a little-endian file and 0x93 in a
    // big-endian one.
    return file.size() > 1 && file[1] != '\0' ? ByteOrder::big : ByteOrder::little;
}

FileHeader read_file_header(ByteReader& in) {
    // Initializers in braces are evaluated from left to right, so the reads follow the order of
    // the file. Arguments in parentheses would carry no such promise.
    return {in.u16(),
            in.u16(),
            in.u32(),
            in.u32(),
            in.u32(),
            in.u16(),
            Flags<FileFlag>::from_bits(in.u16())};
}

OptionalHeader read_optional_header(ByteReader& in) {
    return {in.u16(), in.u16(), in.u32(), in.u32(), in.u32(), in.u32(), in.u32(), in.u32()};
}

Relocation read_reloc(ByteReader& in) {
    return {in.u32(), in.u16(), in.u16(), static_cast<RelocationType>(in.u16())};
}

LineNumber read_line_number(ByteReader& in) {
    return {in.u32(), in.u16()};
}

std::vector<SectionHeader> read_section_headers(ByteReader& in, const FileHeader& header) {
    // The optional header is skipped by its stated size: 28 bytes of it put the first section
    // header at 48.
    in.seek(FileHeader::size + header.f_opthdr);
    std::vector<SectionHeader> sections;
    while (sections.size() < header.f_nscns)
        sections.push_back(read_section_header(in));
    return sections;
}

std::string_view read_string_table(ByteReader in, const FileHeader& header) {
    // Auxiliary entries are as large as symbols and count in f_nsyms, so this lands right behind
    // the last one: 10 entries from 1000 on end at 1180. The product is formed in 64 bits because
    // it can exceed 32.
    const std::uint64_t start = header.f_symptr + std::uint64_t{header.f_nsyms} * SymbolEntry::size;
    if (header.f_nsyms == 0 || start + string_table_size_field > in.position() + in.remaining())
        return {};
    in.seek(start);
    const std::uint32_t size = in.u32();
    // Going back includes the size field in the view, as read_name expects.
    in.seek(start);
    return size > string_table_size_field ? in.bytes(size) : std::string_view();
}

SymbolEntry read_symbol(ByteReader& in, std::string_view string_table) {
    const std::string_view name = read_name(in, string_table);
    SymbolEntry symbol = read_nameless_symbol(in);
    symbol.n_name = name;
    return symbol;
}

SymbolEntry read_nameless_symbol(ByteReader& in) {
    in.bytes(short_name_length);
    return {.n_value = in.u32(),
            .n_scnum = static_cast<std::int16_t>(in.u16()),
            .n_type = TypeWord(in.u16()),
            .n_sclass = static_cast<StorageClass>(in.u8()),
            .n_numaux = in.u8()};
}

AuxEntry read_aux(ByteReader& in, const SymbolEntry& owner) {
    AuxEntry aux;
    std::ranges::copy(in.bytes(AuxEntry::size), aux.bytes.begin());
    // AuxEntry::get expects little-endian bytes, so each number is turned round: 00 00 01 02
    // becomes 02 01 00 00, which get reads as 258. Bytes outside the listed fields stay as they
    // were.
    if (in.order() == ByteOrder::big)
        for (const AuxField field : numeric_fields(owner))
            std::reverse(&aux.bytes[field.offset], &aux.bytes[field.offset + field.width]);
    return aux;
}

} // namespace kavrin::coff
