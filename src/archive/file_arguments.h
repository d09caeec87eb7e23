// The files named on the command line. Each stands for the member that adding it would make, and
// is used up by the first such member it meets.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::archiver {

// Sub/ABC.OBJ -> ABC.OBJ: the name that the file has in its directory.
std::string_view own_name(std::string_view path);

// Sub/ABC.OBJ -> abc.obj, cut to the length that a member header holds.
std::string member_name_for(std::string_view path);

struct SharedMemberName {
    const std::string* first;
    const std::string* other; // given later, for the same member name
    std::string member_name;
};

class FileArguments {
public:
    explicit FileArguments(std::span<const std::string> files);

    bool none_given() const { return files_.empty(); }
    bool all_used() const { return unused_.empty(); }

    // Each argument that stands for the same member as an earlier one, in the order given.
    std::vector<SharedMemberName> sharing_a_member_name() const;

    // The first unused argument for this member, whatever their case; null when there is none.
    const std::string* take_match(std::string_view member_name);

    // All unused arguments, in the order given.
    std::vector<std::string> take_rest();

private:
    std::span<const std::string> files_;
    std::multimap<std::string, std::size_t> unused_; // member name -> position in `files_`
};

} // namespace kavrin::archiver
