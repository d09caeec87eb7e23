// Archives: files back to back, each behind a header of text. An object library begins with a
// nameless member, the symbol directory, which says where each external symbol is defined.
#pragma once

#include "common/host/byte_order.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::archive {

constexpr std::string_view ARMAG = "!<arch>\n";
constexpr std::size_t header_size = 60;
constexpr std::size_t max_name_length = 15;
constexpr std::size_t max_directory_entries = 2000;

// The name and the data are views: into the archive when read, the caller's when written.
struct Member {
    std::string_view name;
    std::int64_t date = 0;
    std::int64_t uid = 0;
    std::int64_t gid = 0;
    std::int64_t mode = 0;
    std::string_view data;
    std::size_t offset = 0; // of the header, when read

    bool is_directory() const { return name.empty(); }
};

struct DirectoryEntry {
    std::string_view symbol;
    std::uint32_t member_offset; // of the defining member's header
};

struct Damaged : DamagedInput {
    enum class Fault {
        header_end, // the header does not end in ARFMAG
        field,      // the date, an owner or the mode is no number
        size,       // the size is no number, or negative
        truncated,  // the data runs past the end of the archive
    };

    Fault fault;
    std::string_view member_name;
};

inline bool has_magic(std::string_view file) {
    return file.starts_with(ARMAG);
}

// Walks the members of a file that has the magic. Throws Damaged.
class Reader {
public:
    explicit Reader(std::string_view file, std::size_t offset = ARMAG.size())
        : file_(file), offset_(offset) {}

    // Nothing when less than a header is left.
    std::optional<Member> next();
    // The same, but the date, the owners and the mode are not looked at.
    std::optional<Member> next_without_attributes();

private:
    std::string_view file_;
    std::size_t offset_;
};

// The entries in the data of a directory member. Throws DamagedInput.
std::vector<DirectoryEntry> read_directory(std::string_view data);

// Appends a header, the data and its padding. The name is cut to max_name_length.
void append_member(std::string& out, const Member& member);

// A whole archive of `members`, which append_member has gathered. The offsets in `directory` count
// from the start of `members`; an empty directory is left out.
std::string make_archive(std::string_view members, std::span<const DirectoryEntry> directory = {});

} // namespace kavrin::archive
