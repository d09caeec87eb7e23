#include "shell/libgen/source_archive.h"

#include "common/archive/archive.h"
#include "common/host/format.h"
#include "common/host/path_names.h"
#include "common/host/text.h"

#include <algorithm>

namespace kavrin::shell::libgen {
namespace {

constexpr std::size_t max_members = 250;

std::optional<MemberKind> kind_of(std::string_view name) {
    const std::string extension = to_lower(name.substr(std::min(name.find('.'), name.size())));
    if (extension == ".c")
        return MemberKind::c_source;
    if (extension == ".h")
        return MemberKind::header;
    if (extension == ".s" || extension == ".asm")
        return MemberKind::assembly_source;
    return std::nullopt;
}

} // namespace

std::string SourceMember::object_name() const {
    return replace_extension(name, "obj");
}

std::vector<std::string> SourceMember::files() const {
    std::vector<std::string> names{name};
    if (kind != MemberKind::header)
        names.push_back(object_name());
    if (kind == MemberKind::c_source)
        for (const std::string_view extension : {"asm", "opt", "tmp", "if"})
            names.push_back(replace_extension(name, extension));
    return names;
}

MemberTable read_member_table(std::string_view archive, const std::string& name) {
    MemberTable table;
    std::vector<SourceMember>& members = table.members;
    try {
        archive::Reader reader(archive);
        while (const std::optional<archive::Member> member = reader.next_without_attributes()) {
            const std::string_view file = file_part(member->name);
            if (const std::optional<MemberKind> kind = kind_of(file))
                members.push_back({std::string(file), *kind, member->data});
            else if (!member->is_directory())
                table.passed_over.emplace_back(file);
            if (members.size() > max_members)
                throw Failure{"Archive has too many source files"};
        }
    } catch (const archive::Damaged& damage) {
        if (damage.fault == archive::Damaged::Fault::header_end)
            throw Failure{format("File \"%s\" not archive", name)};
        throw Failure{"Error reading archive"};
    }
    return table;
}

} // namespace kavrin::shell::libgen
