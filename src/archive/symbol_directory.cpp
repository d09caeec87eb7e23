/*
 * Builds the archive's symbol directory by reading its members in turn. Members that are not
 * object files are passed over; in the others the COFF symbol table is walked and each external
 * definition is entered with its member's offset. Limits on name bytes and entries, an unreadable
 * name and damaged members all end the run through fail, before the archive is written.
 */
#include "archive/symbol_directory.h"

#include "archive/failure.h"
#include "common/coff/reader.h"

namespace kavrin::archiver {
namespace {

constexpr std::size_t max_name_bytes = 36000; // of all names, with their NULs

// A positive section number means a definition in this file, and N_ABS an absolute value. Mere
// references have section number 0 and are left out.
bool is_external_definition(const coff::SymbolEntry& symbol) {
    return symbol.n_sclass == StorageClass::C_EXT &&
           (symbol.n_scnum > 0 || symbol.n_scnum == coff::N_ABS);
}

// The string table is whatever follows the symbols in the member.
std::string_view get_symbol_name(ByteReader entry, const archive::Member& member,
                                 const coff::FileHeader& header) {
    // Widened to 64 bits before multiplying, so that a huge symbol count cannot wrap round to a
    // start inside the member.
    const std::uint64_t start =
        header.f_symptr + std::uint64_t{header.f_nsyms} * coff::SymbolEntry::size;
    // The final NUL makes sure that the last name in the table ends within the member.
    const bool has_table = start < member.data.size() && member.data.ends_with('\0');
    std::string_view name;
    try {
        name = coff::read_symbol(entry, has_table ? member.data.substr(start) : "").n_name;
    } catch (const coff::BadNameOffset&) {
    }
    // Reached both for a bad offset, which leaves `name` empty, and for a symbol whose name really
    // is empty.
    if (name.empty())
        fail("bad string table for '%s'\n", member.name);
    return name;
}

class DirectoryBuilder {
public:
    DirectoryBuilder(const Request& request, Console& console)
        : request_(request), console_(console) {}

    void add_member(const archive::Member& member);
    // Moves the entries out, so it is called once, after the last member.
    std::vector<archive::DirectoryEntry> finish() { return std::move(entries_); }

private:
    std::optional<coff::FileHeader> test_object_member(const archive::Member& member);
    void enter(std::string_view name, const archive::Member& member);

    const Request& request_;
    Console& console_;
    std::vector<archive::DirectoryEntry> entries_;
    std::size_t name_bytes_ = 0;
};

std::optional<coff::FileHeader>
DirectoryBuilder::test_object_member(const archive::Member& member) {
    if (member.data.size() <= coff::FileHeader::size || !coff::has_magic(member.data))
        return std::nullopt;
    ByteReader in = coff::open(member.data);
    const coff::FileHeader header = coff::read_file_header(in);
    // A member may begin with the magic by chance. If its symbol table would start beyond its end,
    // it gets a warning and stays in the archive without entries.
    if (header.f_symptr <= member.data.size())
        return header;
    console_.print("  -->  warning: '%s' pretends to be an object file\n", member.name);
    return std::nullopt;
}

void DirectoryBuilder::add_member(const archive::Member& member) {
    const std::optional<coff::FileHeader> header = test_object_member(member);
    if (!header)
        return;
    ByteReader in = coff::open(member.data);
    in.seek(header->f_symptr);
    for (std::uint64_t index = 0; index < header->f_nsyms;) {
        // A copy of the position, taken before the symbol is read, so that get_symbol_name can
        // read the same entry again with its name. Only external definitions need that second
        // reading.
        const ByteReader entry = in;
        const coff::SymbolEntry symbol = coff::read_nameless_symbol(in);
        if (is_external_definition(symbol))
            enter(get_symbol_name(entry, member, *header), member);
        in.bytes(symbol.n_numaux * coff::AuxEntry::size);
        // f_nsyms counts auxiliary entries too: a symbol with two of them moves the index on by 3.
        index += 1 + symbol.n_numaux;
    }
}

void DirectoryBuilder::enter(std::string_view name, const archive::Member& member) {
    // The NUL counts as well, so `main` takes 5 bytes.
    name_bytes_ += name.size() + 1;
    if (name_bytes_ > max_name_bytes)
        fail("'%s' string table overflow\n", request_.archive_name);
    if (request_.print_symbols)
        console_.print("  ==>  symbol defined: '%s'\n", name);
    if (entries_.size() == archive::max_directory_entries)
        fail("too many external symbols\n");
    entries_.push_back({name, static_cast<std::uint32_t>(member.offset)});
}

} // namespace

std::vector<archive::DirectoryEntry>
build_symbol_directory(std::string_view members, const Request& request, Console& console) {
    DirectoryBuilder builder(request, console);
    try {
        archive::Reader reader(members, 0);
        while (const std::optional<archive::Member> member = reader.next())
            builder.add_member(*member);
    } catch (const DamagedInput&) {
        fail("archive '%s' out of order!\n", request.archive_name);
    }
    return builder.finish();
}

} // namespace kavrin::archiver
