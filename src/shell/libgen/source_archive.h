// The members of an archive that a library is built from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::shell::libgen {

// Ends the run. The message is printed as "\n>> message\n"; an empty one has been printed already.
struct Failure {
    std::string message;
};

enum class MemberKind : std::uint8_t { c_source, header, assembly_source };

struct SourceMember {
    std::string name; // never with a directory: extracting must not leave the current one
    MemberKind kind;
    std::string_view text;

    std::string object_name() const;

    // The member itself, and every file that compiling it may make.
    std::vector<std::string> files() const;
};

struct MemberTable {
    std::vector<SourceMember> members; // in archive order
    // The names of the other members, which are not built; the symbol directory is not one.
    std::vector<std::string> passed_over;
};

// Throws Failure.
MemberTable read_member_table(std::string_view archive, const std::string& name);

} // namespace kavrin::shell::libgen
