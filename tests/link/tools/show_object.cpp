// show-object FILE PART ...: prints parts of a linked file, with numbers in hexadecimal. It reads
// the fields by their offsets, so as to be a check on the programs' readers and writers.
//
//     header    the file header and the optional header
//     sections  each section that is not empty, with its words; `7*20` is a run of equal ones
//     offsets   where the parts of each section lie in the file
//     relocs, lines, symbols
//     values    the symbols as `name=value`, and `@section` unless absolute
#include "common/host/byte_order.h"
#include "common/host/files.h"
#include "common/host/program.h"

namespace kavrin {
namespace {

// Each call to show walks the section headers and then the symbol table, and the part name picks
// what is printed on the way, so an unknown name prints nothing. The Viewer holds a view of the
// bytes, which must outlive it.
class Viewer {
public:
    Viewer(std::string_view file, Console& out) : file_(file), out_(out) {}

    void show(std::string_view part) {
        if (part == "header")
            show_header();
        for (std::size_t i = 0; i < u16(2); ++i) {
            const std::size_t header = section_header(i);
            if (part == "sections" && u32(header + 16) != 0)
                show_section(header);
            else if (part == "offsets")
                show_offsets(header);
            else if (part == "relocs")
                show_relocs(header);
            else if (part == "lines")
                show_lines(header);
        }
        // The index counts auxiliary records as well as symbols, so the step skips those that the
        // byte at offset 17 announces: a symbol at index 4 with two of them is followed by index
        // 7.
        for (std::size_t i = 0; i < u32(12); i += 1 + u8(symbol(i) + 17)) {
            if (part == "symbols")
                show_symbol(i);
            else if (part == "values")
                show_value(symbol(i));
        }
    }

private:
    // An offset past the end of the file makes substr throw std::out_of_range, so a damaged offset
    // does not read beyond the bytes. Header fields use the default order; show_words passes its
    // own.
    ByteReader at(std::size_t offset, ByteOrder order = ByteOrder::little) const {
        return ByteReader(file_.substr(offset), order);
    }
    std::uint32_t u8(std::size_t offset) const { return at(offset).u8(); }
    std::uint32_t u16(std::size_t offset) const { return at(offset).u16(); }
    std::uint32_t u32(std::size_t offset) const { return at(offset).u32(); }
    std::string_view short_name(std::size_t offset) const { return at(offset).padded_text(8); }

    // The section headers follow the 20-byte file header and an optional header whose length is at
    // offset 16. With a length of 28, the header of index 1 is at 20 + 28 + 40 = 88.
    std::size_t section_header(std::size_t index) const { return 20 + u16(16) + 40 * index; }
    std::size_t symbol(std::size_t index) const { return u32(8) + 18 * index; }

    // A name of up to eight bytes lies in the entry itself. When its first four bytes are zero,
    // the next four are an offset into the strings, which begin right after the last symbol
    // record, where symbol(count) points.
    std::string_view name_of(std::size_t entry) const {
        return u32(entry) != 0 ? short_name(entry) : at(symbol(u32(12)) + u32(entry + 4)).text();
    }

    // The number is signed and counts sections from 1, hence the cast and the `number - 1`: 0xFFFF
    // becomes -1 and prints as abs, and lower numbers print as debug.
    std::string_view section_of(std::size_t entry) const {
        const auto number = static_cast<std::int16_t>(u16(entry + 12));
        if (number > 0)
            return short_name(section_header(number - 1));
        return number == 0 ? "undefined" : number == -1 ? "abs" : "debug";
    }

    void show_header() {
        out_.print("magic %x sections %x symbols %x at %x flags %x\n", u16(0), u16(2), u32(12),
                   u32(8), u16(18));
        out_.print("magic %x stamp %x entry %x text %x at %x data %x at %x bss %x\n", u16(20),
                   u16(22), u32(36), u32(24), u32(40), u32(28), u32(44), u32(32));
    }

    void show_section(std::size_t header) {
        out_.print("%s at %x", short_name(header), u32(header + 8));
        if (u32(header + 12) != u32(header + 8))
            out_.print(" load %x", u32(header + 12));
        if (u8(header + 39) != 0)
            out_.print(" page %x", u8(header + 39));
        out_.print(" size %x flags %x", u32(header + 16), u16(header + 36));
        // A data offset of zero means that the file holds no words for this section, so its line
        // ends after the flags. The size counts 32-bit words, not bytes.
        if (u32(header + 20) != 0)
            show_words(u32(header + 20), u32(header + 16));
        out_.write('\n');
    }

    void show_words(std::size_t offset, std::size_t count) {
        // Bit 0x100 of the file header's flags gives the byte order of the section words alone;
        // the headers and tables are read as little-endian either way.
        const ByteOrder order = (u16(18) & 0x100) != 0 ? ByteOrder::little : ByteOrder::big;
        const auto word = [&](std::size_t i) { return at(offset + 4 * i, order).u32(); };
        out_.write(':');
        // The word at i equals itself, so end moves past i in each round and the loop ends. The
        // words 5 5 5 7 print as `5*3 7`, and a run of 32 ends in `*20`, as counts are hexadecimal
        // too.
        for (std::size_t i = 0, end = 0; i < count; i = end) {
            while (end < count && word(end) == word(i))
                ++end;
            out_.print(" %x", word(i));
            if (end - i > 1)
                out_.print("*%x", end - i);
        }
    }

    void show_offsets(std::size_t header) {
        out_.print("%s data at %x relocs %x at %x lines %x at %x\n", short_name(header),
                   u32(header + 20), u16(header + 32), u32(header + 24), u16(header + 34),
                   u32(header + 28));
    }

    void show_relocs(std::size_t header) {
        for (std::size_t i = 0; i < u16(header + 32); ++i) {
            const std::size_t entry = u32(header + 24) + 10 * i;
            // Index 0xFFFF stands for no symbol and must be caught before symbol() turns it into
            // an offset. The type at offset 8 is the one field printed in octal.
            const std::uint32_t index = u16(entry + 4);
            out_.print("reloc %x %o %s %x\n", u32(entry), u16(entry + 8),
                       index == 0xFFFF ? "-" : name_of(symbol(index)), u16(entry + 6));
        }
    }

    void show_lines(std::size_t header) {
        for (std::size_t i = 0; i < u16(header + 34); ++i) {
            const std::size_t entry = u32(header + 28) + 6 * i;
            // A zero in the last two bytes marks an entry whose first four bytes are a symbol
            // index instead of an address, so the name is printed there. The number before the
            // colon is the entry's own file offset.
            if (u16(entry + 4) == 0)
                out_.print("%x: line %s\n", entry, name_of(symbol(u32(entry))));
            else
                out_.print("%x: line %x %x\n", entry, u32(entry), u16(entry + 4));
        }
    }

    void show_symbol(std::size_t index) {
        const std::size_t entry = symbol(index);
        out_.print("%x: %s %x %s %x %x", index, name_of(entry), u32(entry + 8), section_of(entry),
                   u8(entry + 16), u16(entry + 14));
        // The bound is the offset of the last auxiliary record. Without any it equals the entry
        // itself, and the loop does not start. Of the 18 bytes in a record the first 16 are shown.
        for (std::size_t aux = entry + 18; aux <= symbol(index + u8(entry + 17)); aux += 18)
            out_.print("; aux %x %x %x %x", u32(aux), u32(aux + 4), u32(aux + 8), u32(aux + 12));
        out_.write('\n');
    }

    void show_value(std::size_t entry) {
        const std::string_view section = section_of(entry);
        out_.print("%s=%x", name_of(entry), u32(entry + 8));
        if (section != "abs")
            out_.print("@%s", section);
        out_.write('\n');
    }

    std::string_view file_;
    Console& out_;
};

int run(Arguments arguments, Console& console) {
    // Two arguments besides the program's name are the least that is useful. A file that cannot be
    // read ends in the same usage text and failure status.
    const auto file = arguments.size() > 2 ? read_file(arguments[1]) : std::nullopt;
    if (!file) {
        console.write("usage: show-object FILE PART ...\n");
        return exit_failure;
    }
    for (const std::string& part : arguments.subspan(2))
        Viewer(*file, console).show(part);
    return exit_success;
}

} // namespace
} // namespace kavrin

int main(int argc, char** argv) {
    return kavrin::run_main(argc, argv, kavrin::run);
}
