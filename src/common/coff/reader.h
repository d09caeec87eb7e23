// Reads the records of a COFF file, in either byte order. Each function reads at the cursor, and
// throws DamagedInput when the record is not all there; the caller knows what it was reading, and
// words the message.
//
//     ByteReader in = coff::open(bytes);
//     const FileHeader header = read_file_header(in);
//     const std::vector<SectionHeader> sections = read_section_headers(in, header);
#pragma once

#include "common/coff/records.h"
#include "common/host/byte_order.h"

#include <string_view>
#include <vector>

namespace kavrin::coff {

// Whether the file begins with KAVRINMAGIC, in either order.
bool has_magic(std::string_view file);

// The order of its header fields; that of its data words is in f_flags.
ByteOrder byte_order_of(std::string_view file);

inline ByteReader open(std::string_view file) {
    return ByteReader(file, byte_order_of(file));
}

FileHeader read_file_header(ByteReader& in);
OptionalHeader read_optional_header(ByteReader& in);
Relocation read_reloc(ByteReader& in);
LineNumber read_line_number(ByteReader& in);

// These two go to the place that the header gives.
std::vector<SectionHeader> read_section_headers(ByteReader& in, const FileHeader& header);
// With its size field, so that a name's offset indexes it. Empty when the file has none.
std::string_view read_string_table(ByteReader in, const FileHeader& header);

// A long name does not lie within the string table.
struct BadNameOffset : DamagedInput {};

SymbolEntry read_symbol(ByteReader& in, std::string_view string_table);
// Passes over the name, which therefore cannot be bad.
SymbolEntry read_nameless_symbol(ByteReader& in);
AuxEntry read_aux(ByteReader& in, const SymbolEntry& owner);

} // namespace kavrin::coff
