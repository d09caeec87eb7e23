#include "link/input/library.h"

#include "common/host/path_names.h"
#include "link/input/object_reader.h"

namespace kavrin::link {

using Fault = archive::Damaged::Fault;

bool Library::load_needed_members() {
    link_.trace.print(2, "Loading archive file: %s\n", source_.name);
    if (directory_.empty())
        read_directory();
    bool loaded_any = false;
    while (search_directory())
        loaded_any = true;
    return loaded_any;
}

std::string_view Library::directory_data() const {
    std::optional<archive::Member> first;
    try {
        first = archive::Reader(source_.bytes).next_without_attributes();
    } catch (const archive::Damaged& damage) {
        if (damage.fault == Fault::truncated)
            link_.report.fatal("can't read archive symbol directory of archive %s", source_.name);
    }
    if (!first)
        link_.report.fatal("can't read archive header from archive %s", source_.name);
    if (!first->is_directory())
        link_.report.fatal("archive symbol directory is missing from archive %s\n", source_.name);
    return first->data;
}

void Library::read_directory() {
    constexpr std::size_t number_size = sizeof(std::uint32_t);
    Reporter& report = link_.report;
    const std::string_view name = source_.name;
    const std::string_view data = directory_data();

    if (data.size() < number_size)
        report.fatal("can't read archive symbol directory number of symbols from archive %s", name);
    const auto signed_count = static_cast<std::int32_t>(ByteReader(data, ByteOrder::big).u32());
    if (signed_count <= 0)
        report.fatal("archive symbol table is empty in archive %s\n", name);
    const auto count = static_cast<std::size_t>(signed_count);
    if (count > archive::max_directory_entries)
        report.fatal("archive symbol directory in archive %s is too large", name);

    const std::size_t names_start = number_size * (count + 1);
    if (data.size() < names_start)
        report.fatal("can't read archive symbol directory of archive %s", name);
    if (!data.substr(names_start).ends_with('\0'))
        report.fatal("can't read archive string table of archive %s", name);
    try {
        for (const archive::DirectoryEntry& entry : archive::read_directory(data))
            directory_.push_back({entry});
    } catch (const DamagedInput&) {
        report.fatal("too few symbol names in string table for archive %s", name);
    }
}

// A member is loaded once at most: a stale directory may promise a symbol that it does not define.
bool Library::search_directory() {
    bool loaded_any = false;
    for (Candidate& candidate : directory_) {
        if (!candidate.symbol)
            candidate.symbol = link_.symbols.lookup_symbol(candidate.entry.symbol);
        const GlobalSymbol* symbol = candidate.symbol;
        const bool needed = symbol && !symbol->is_defined() && symbol->value == 0;
        if (needed && loaded_offsets_.insert(candidate.entry.member_offset).second) {
            load_member(candidate.entry.member_offset);
            loaded_any = true;
        }
    }
    return loaded_any;
}

void Library::load_member(std::uint32_t offset) {
    std::optional<archive::Member> member;
    try {
        member = archive::Reader(source_.bytes, offset).next_without_attributes();
    } catch (const archive::Damaged& damage) {
        if (damage.fault == Fault::size || damage.fault == Fault::truncated) {
            link_.report.fatal("invalid archive size for member %s of %s",
                               file_part(damage.member_name), source_.name);
        }
    }
    if (!member)
        link_.report.fatal("can't read archive header of archive %s", source_.name);
    load_object_file(link_, {source_.name, member->data}, file_part(member->name));
}

} // namespace kavrin::link
