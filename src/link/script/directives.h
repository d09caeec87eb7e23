// Builds the records of the MEMORY and SECTIONS directives as the parser recognizes their pieces,
// and checks that no property is given twice or against another one.
//
// A syntax error can abandon the record being built, so every setter does nothing without one.
#pragma once

#include "link/model/link.h"

namespace kavrin::link {

class MemoryDirective {
public:
    // Messages name `position`, which moves as the command file is read.
    MemoryDirective(Link& link, const Position& position)
        : areas_(link.memory), report_(link.report), position_(position) {}

    void set_current_page(std::uint32_t page);
    void begin_memory_area(std::string_view name);
    void set_memory_origin(std::uint32_t origin);
    void set_memory_length(std::uint32_t length);
    void set_memory_fill(std::uint32_t fill);
    void set_memory_attributes(std::string_view letters);
    void end_memory_area();
    void abandon_memory_area();

private:
    const MemoryArea* find_alike_area() const;

    std::vector<MemoryArea>& areas_;
    Reporter& report_;
    const Position& position_;
    std::uint16_t page_ = 0;
    std::optional<MemoryArea> area_;
    bool origin_given_ = false;
    bool length_given_ = false;
};

class SectionsDirective {
public:
    SectionsDirective(Link& link, const Position& position)
        : sections_(link.sections), report_(link.report), position_(position) {}

    void begin_output_section(std::string_view name);
    void begin_group(SectionKind kind);
    void end_output_section();
    void abandon_output_section();

    // These choose the allocation record that the five setters below them work on.
    void select_load_record();
    void select_run_record();
    void set_binding_address(std::uint32_t address);
    void set_memory_area_name(std::string_view name);
    void set_alignment(std::uint32_t alignment);
    void set_blocking(std::uint32_t blocking);
    void set_page(std::uint32_t page);

    void set_section_type_flags(SectionFlags flags);
    void set_section_fill(std::uint32_t fill);

    void add_assignment(Assignment& assignment);
    void add_input_file_spec(std::optional<std::string_view> file_name);
    // These two add to the last input-file statement.
    void add_input_section_spec(std::string_view name);
    void set_input_fill(std::uint32_t fill);

private:
    void make_current(OutputSection* section);
    void set_boundary(std::uint32_t& field, std::uint32_t value, std::string_view what);
    InputSpec* last_input_spec();

    SectionList& sections_;
    Reporter& report_;
    const Position& position_;
    OutputSection* section_ = nullptr;
    OutputSection* group_ = nullptr; // the GROUP or UNION being described
    AllocationRecord* record_ = nullptr;
};

} // namespace kavrin::link
