/*
 * Matches the files of the command line to archive members by a shared key, the member name in
 * lower case and cut to length. The constructor files each argument's position under its key, and
 * the take functions remove what they return, so no argument is used twice.
 */
#include "archive/file_arguments.h"

#include "common/archive/archive.h"
#include "common/host/path_names.h"
#include "common/host/text.h"

#include <algorithm>

namespace kavrin::archiver {

std::string_view own_name(std::string_view path) {
    // Without this, `sub/` would have an empty name; it becomes `sub`.
    if (path.ends_with('/'))
        path.remove_suffix(1);
    return file_part(path);
}

std::string member_name_for(std::string_view path) {
    return to_lower(own_name(path).substr(0, archive::max_name_length));
}

FileArguments::FileArguments(std::span<const std::string> files) : files_(files) {
    for (std::size_t position = 0; position < files.size(); ++position)
        unused_.emplace(member_name_for(files[position]), position);
}

const std::string* FileArguments::take_match(std::string_view member_name) {
    const auto [first, last] = unused_.equal_range(to_lower(member_name));
    if (first == last)
        return nullptr;
    // Equal keys keep their insertion order, so the earliest argument goes first. The pointer
    // leads into the caller's files, not into the removed entry.
    return &files_[unused_.extract(first).mapped()];
}

std::vector<SharedMemberName> FileArguments::sharing_a_member_name() const {
    std::vector<SharedMemberName> shared;
    for (auto first = unused_.begin(); first != unused_.end();) {
        const auto last = unused_.upper_bound(first->first);
        for (auto other = std::next(first); other != last; ++other)
            shared.push_back({&files_[first->second], &files_[other->second], first->first});
        first = last;
    }
    // The pointers lead into one array, so their order is that of the command line.
    std::sort(
        shared.begin(), shared.end(),
        [](const SharedMemberName& a, const SharedMemberName& b) { return a.other < b.other; });
    return shared;
}

std::vector<std::string> FileArguments::take_rest() {
    std::vector<std::size_t> positions;
    for (const auto& [name, position] : unused_)
        positions.push_back(position);
    unused_.clear();
    // The map yields positions by member name; sorting restores the order given.
    std::sort(positions.begin(), positions.end());

    std::vector<std::string> rest;
    rest.reserve(positions.size());
    for (const std::size_t position : positions)
        rest.push_back(files_[position]);
    return rest;
}

} // namespace kavrin::archiver
