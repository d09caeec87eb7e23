// An archive of objects. It is never loaded whole: its symbol directory says which members define
// the symbols that are undefined at the moment, and only those are taken.
#pragma once

#include "common/archive/archive.h"
#include "link/model/link.h"

#include <unordered_set>
#include <vector>

namespace kavrin::link {

class Library {
public:
    Library(Link& link, Source source) : link_(link), source_(source) {}

    // Goes on until the members loaded need nothing more that this library has. Returns whether
    // it loaded any.
    bool load_needed_members();

private:
    struct Candidate {
        archive::DirectoryEntry entry;
        const GlobalSymbol* symbol = nullptr; // once the link knows the name
    };

    std::string_view directory_data() const;
    void read_directory();
    bool search_directory();
    void load_member(std::uint32_t offset);

    Link& link_;
    Source source_;
    std::vector<Candidate> directory_;
    std::unordered_set<std::uint32_t> loaded_offsets_;
};

} // namespace kavrin::link
