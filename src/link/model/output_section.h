// An output section, from its description in a command file to its place in the output file.
//
// A section has a load address and a run address, each requested by an allocation record. Usually
// one of the two records is chosen to serve for both, and the other is never looked at again.
#pragma once

#include "link/model/input_file.h"
#include "link/model/statement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavrin::link {

using SectionFlags = Flags<coff::SectionFlag>;

inline constexpr Address unplaced = address_space_size - 1;

struct AllocationRecord {
    // Which of its owner's addresses the record decides.
    enum class Type { none, run, load, both };

    OutputSection* owner = nullptr;
    Type type = Type::none;
    bool done = false;
    std::optional<Address> binding;
    std::optional<std::string> area_name; // as far as it counts, like MemoryArea::name
    std::string written_area_name;
    Position area_named_at;
    MemoryAttributes attributes = 0; // 0 in these three: not given
    std::uint32_t alignment = 0;
    std::uint32_t blocking = 0;
    std::optional<std::uint16_t> page;

    bool names_memory() const { return area_name || attributes != 0; }
    bool is_specified() const {
        return binding || names_memory() || alignment != 0 || blocking != 0 || page;
    }
};

enum class SectionKind { plain, group, overlay }; // overlay: a UNION

struct OutputSection {
    OutputSection(std::string_view section_name, SectionKind section_kind)
        : name(section_name), kind(section_kind) {
        load.owner = run.owner = this;
        load.type = AllocationRecord::Type::load;
        run.type = AllocationRecord::Type::run;
    }
    OutputSection(const OutputSection&) = delete;
    OutputSection& operator=(const OutputSection&) = delete;

    // As described
    std::string name;
    SectionKind kind;
    SectionFlags flags;
    std::optional<std::uint32_t> fill;
    AllocationRecord load;
    AllocationRecord run;
    std::vector<LinkStatement> statements;
    std::vector<OutputSection*> members; // of a GROUP or UNION

    // As mapped
    std::vector<InputSection*> pending;  // gathered by name, not yet placed
    std::vector<InputSection*> contents; // in ascending order of offset
    Address size = 0;                    // while mapping: DOT
    std::uint32_t alignment = 0;
    std::uint32_t blocking = 0;
    bool initialized = false;

    // As allocated
    Address load_address = unplaced;
    Address run_address = unplaced;
    std::uint16_t page = 0; // a header holds 8 bits of it: a larger one fails the link

    // As laid out in the file; an offset of 0 means that the part is absent
    int number = 0;
    std::uint64_t data_offset = 0;
    std::uint64_t reloc_offset = 0;
    std::uint64_t line_offset = 0;
    std::uint64_t reloc_count = 0;
    std::uint64_t line_count = 0;

    AllocationRecord& load_record() {
        return run.type == AllocationRecord::Type::both ? run : load;
    }
    AllocationRecord& run_record() {
        return load.type == AllocationRecord::Type::both ? load : run;
    }
    bool is_dummy() const { return flags.has(coff::SectionFlag::STYP_DSECT); }
    bool has_data() const { return data_offset != 0; }
};

// Whether words of the input's own go into the output file.
inline bool is_copied(const InputSection& section) {
    return section.has_data() && section.size() != 0 && section.output->has_data();
}

inline std::uint32_t load_address_of(const InputSection& section) {
    return low_word(section.output->load_address + section.offset);
}

// How far the link has moved a section's load address and its run address.
inline std::uint32_t load_move(const InputSection& section) {
    return load_address_of(section) - section.header.s_vaddr;
}
inline std::uint32_t run_move(const InputSection& section) {
    return low_word(section.output->run_address + section.offset) - section.header.s_paddr;
}

} // namespace kavrin::link
