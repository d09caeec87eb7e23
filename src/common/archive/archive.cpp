/*
 * Reads and writes archives held in memory. A Reader steps from header to header by the size that
 * each one states, and its members are views, so the bytes of the archive must outlive them. For
 * writing, append_member lays out one member at a time, and make_archive puts the magic and an
 * optional symbol directory in front of the result.
 */
#include "common/archive/archive.h"

#include "common/host/format.h"

#include <charconv>

namespace kavrin::archive {
namespace {

constexpr std::string_view ARFMAG = "`\n";

// Where the fields of a header lie.
struct Field {
    std::size_t offset;
    std::size_t width;
    int base = 10;
};
constexpr Field ar_name{0, 16};
constexpr Field ar_date{16, 12};
constexpr Field ar_uid{28, 6};
constexpr Field ar_gid{34, 6};
// Octal, to match the %o in append_member; the other numbers are decimal.
constexpr Field ar_mode{40, 8, 8};
constexpr Field ar_size{48, 10};

// The field may be padded with blanks or NULs. A NUL within the name stays, so that the name names
// no file: cut there, it would name another.
std::string_view read_name(std::string_view header) {
    std::string_view name = header.substr(ar_name.offset, ar_name.width);
    // If the field is all padding, npos + 1 wraps to 0 and the name is empty. A lone slash also
    // ends up empty, which is how is_directory knows the directory.
    name = name.substr(0, name.find_last_not_of(std::string_view(" \0", 2)) + 1);
    if (name.ends_with('/'))
        name.remove_suffix(1);
    return name.substr(0, max_name_length);
}

std::optional<std::int64_t> read_number(std::string_view header, Field field) {
    std::string_view text = header.substr(field.offset, field.width);
    while (text.starts_with(' '))
        text.remove_prefix(1);
    std::int64_t value = 0;
    // Parsing stops at the first character that is no digit, so trailing blanks do no harm, but a
    // blank field yields nothing.
    if (std::from_chars(text.begin(), text.end(), value, field.base).ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Member> Reader::next_without_attributes() {
    // offset_ can lie one past the end, after an odd-sized last member without its padding byte.
    // Testing that first keeps the subtraction from wrapping.
    if (offset_ > file_.size() || file_.size() - offset_ < header_size)
        return std::nullopt;
    const std::string_view header = file_.substr(offset_, header_size);
    const std::string_view rest = file_.substr(offset_ + header_size);
    const std::string_view name = read_name(header);
    if (!header.ends_with(ARFMAG))
        throw Damaged{{}, Damaged::Fault::header_end, name};

    const std::int64_t size = read_number(header, ar_size).value_or(-1);
    if (size < 0)
        throw Damaged{{}, Damaged::Fault::size, name};
    if (static_cast<std::size_t>(size) > rest.size())
        throw Damaged{{}, Damaged::Fault::truncated, name};

    const Member member{.name = name, .data = rest.substr(0, size), .offset = offset_};
    // Data of odd size is followed by one byte that the size doesn't count: 5 bytes of data put
    // the next header 66 bytes on.
    offset_ += header_size + size + size % 2;
    return member;
}

// A bad attribute throws after offset_ has moved on, so another call would read the following
// member.
std::optional<Member> Reader::next() {
    std::optional<Member> member = next_without_attributes();
    if (!member)
        return member;
    const auto number = [&](Field field) {
        if (const auto value = read_number(file_.substr(member->offset), field))
            return *value;
        throw Damaged{{}, Damaged::Fault::field, member->name};
    };
    member->date = number(ar_date);
    member->uid = number(ar_uid);
    member->gid = number(ar_gid);
    member->mode = number(ar_mode);
    return member;
}

std::vector<DirectoryEntry> read_directory(std::string_view data) {
    ByteReader in(data, ByteOrder::big);
    const std::uint64_t count = in.u32();
    // Taking all the offsets at once leaves `in` at the first name; the two cursors then advance
    // in step. The 64-bit count keeps the product from wrapping.
    ByteReader offsets(in.bytes(count * sizeof(std::uint32_t)), ByteOrder::big);
    std::vector<DirectoryEntry> entries;
    while (entries.size() < count)
        entries.push_back({in.text(), offsets.u32()});
    return entries;
}

void append_member(std::string& out, const Member& member) {
    const std::string name = std::string(member.name.substr(0, max_name_length)) + '/';
    // The widths match the fields above and, with the two characters of ARFMAG, add up to
    // header_size. A name of 15 characters and its slash just fill the first.
    format_to(out, "%-16s%-12d%-6d%-6d%-8.8s%-10d%s", name, member.date, member.uid, member.gid,
              format("%o", member.mode), member.data.size(), ARFMAG);
    out += member.data;
    if (member.data.size() % 2 != 0)
        out += '\n';
}

std::string make_archive(std::string_view members, std::span<const DirectoryEntry> directory) {
    std::string file(ARMAG);
    if (!directory.empty()) {
        std::string names;
        for (const DirectoryEntry& entry : directory)
            ByteWriter(names).text(entry.symbol);
        // An even size means that append_member adds no padding, which the offsets below would
        // miss.
        names.append(names.size() % 2, '\0');

        // The size must be known before any offset is written, since the directory pushes the
        // members back. One entry with 6 bytes of names takes 4 * 2 + 6 = 14, so a member at 0 is
        // recorded at 8 + 60 + 14 = 82.
        const std::size_t size = sizeof(std::uint32_t) * (directory.size() + 1) + names.size();
        std::string data;
        ByteWriter out(data, ByteOrder::big);
        out.u32(directory.size());
        for (const DirectoryEntry& entry : directory)
            out.u32(ARMAG.size() + header_size + size + entry.member_offset);
        out.bytes(names);
        append_member(file, {.data = data});
    }
    return file += members;
}

} // namespace kavrin::archive
