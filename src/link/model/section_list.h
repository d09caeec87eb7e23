// The output sections in the order of the output file, with an index by name.
#pragma once

#include "link/model/output_section.h"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavrin::link {

class SectionList {
public:
    // A new section that is not yet in the list.
    OutputSection& create(std::string_view name, SectionKind kind = SectionKind::plain);
    void append(OutputSection& section);
    OutputSection& new_output_section(std::string_view name);

    // The first section of that name; the members of a GROUP or UNION stand in for it.
    OutputSection* find_output_section(std::string_view name) const;

    // The list with each GROUP and UNION replaced by its members.
    std::vector<OutputSection*> plain_sections() const;
    void flatten() { list_ = plain_sections(); }

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }

private:
    std::deque<OutputSection> storage_;
    std::vector<OutputSection*> list_;
    std::unordered_map<std::string_view, OutputSection*> by_name_;
};

} // namespace kavrin::link
