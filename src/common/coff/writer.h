// Writes the records of a COFF file. Where each goes is the caller's layout.
#pragma once

#include "common/coff/records.h"
#include "common/host/byte_order.h"

#include <string>
#include <string_view>

namespace kavrin::coff {

// The symbol names that are too long for their entries.
class StringTable {
public:
    // Appends a name and returns its offset.
    std::uint32_t add(std::string_view name);

    // In bytes, with the size field; 0 while there is no name, as then nothing is written.
    std::size_t size() const {
        return names_.empty() ? 0 : string_table_size_field + names_.size();
    }

    void write(ByteWriter& out) const;

private:
    std::string names_;
};

void write(ByteWriter& out, const FileHeader& header);
void write(ByteWriter& out, const OptionalHeader& header);
void write(ByteWriter& out, const SectionHeader& header);
void write(ByteWriter& out, const Relocation& relocation);
void write(ByteWriter& out, const LineNumber& line);
void write(ByteWriter& out, const AuxEntry& aux);

// A long name is added to `strings`.
void write(ByteWriter& out, const SymbolEntry& symbol, StringTable& strings);
// A long name is in the string table already, at `name_offset`.
void write(ByteWriter& out, const SymbolEntry& symbol, std::uint32_t name_offset);

} // namespace kavrin::coff
