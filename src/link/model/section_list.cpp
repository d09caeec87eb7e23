/*
 * Creates output sections in a deque, which leaves them in place as it grows, and lists and
 * indexes them by pointer once they are appended.
 */
#include "link/model/section_list.h"

namespace kavrin::link {

OutputSection& SectionList::create(std::string_view name, SectionKind kind) {
    return storage_.emplace_back(name, kind);
}

void SectionList::append(OutputSection& section) {
    list_.push_back(&section);
    // The first section of a name keeps its entry, since emplace does not replace one. The keys
    // are views of the sections' own names, and members must be present by now to be indexed.
    if (section.kind == SectionKind::plain)
        by_name_.emplace(section.name, &section);
    for (OutputSection* member : section.members)
        by_name_.emplace(member->name, member);
}

OutputSection& SectionList::new_output_section(std::string_view name) {
    OutputSection& section = create(name);
    append(section);
    return section;
}

OutputSection* SectionList::find_output_section(std::string_view name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

std::vector<OutputSection*> SectionList::plain_sections() const {
    std::vector<OutputSection*> plain;
    for (OutputSection* section : list_) {
        if (section->kind == SectionKind::plain)
            plain.push_back(section);
        plain.insert(plain.end(), section->members.begin(), section->members.end());
    }
    return plain;
}

} // namespace kavrin::link
