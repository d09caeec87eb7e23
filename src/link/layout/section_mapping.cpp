#include "link/layout/section_mapping.h"

#include "link/layout/padding.h"
#include "link/script/expression.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace kavrin::link {
namespace {

constexpr std::uint32_t input_block_size = 0x10000;
constexpr int cache_line_power = 5;

// An alignment field of 1 stands for a cache line.
std::uint32_t alignment_of(const InputSection& section) {
    const int power = section.header.alignment_power();
    if (power == 0)
        return 0;
    return std::uint32_t{1} << (power == 1 ? cache_line_power : power);
}

std::uint32_t blocking_of(const InputSection& section) {
    return section.header.s_flags.has(coff::SectionFlag::STYP_BLOCK) ? input_block_size : 0;
}

enum class Constraint { aligned, blocked, none };

Constraint constraint_of(const InputSection* section) {
    if (alignment_of(*section) != 0)
        return Constraint::aligned;
    return blocking_of(*section) != 0 ? Constraint::blocked : Constraint::none;
}

// To waste less on padding: aligned before blocked before the rest, and larger before smaller.
// Without any constraint the load order stays.
void sort_by_constraint(std::vector<InputSection*>& inputs) {
    const auto is_free = [](const InputSection* s) { return constraint_of(s) == Constraint::none; };
    if (std::all_of(inputs.begin(), inputs.end(), is_free))
        return;
    std::stable_sort(inputs.begin(), inputs.end(), [](const auto* a, const auto* b) {
        return std::pair(constraint_of(a), b->size()) < std::pair(constraint_of(b), a->size());
    });
}

// Empty inputs at one offset are listed latest first, but the section's first input stays first.
void order_empty_inputs(std::vector<InputSection*>& contents) {
    if (contents.empty())
        return;
    for (auto run = contents.begin() + 1; run != contents.end();) {
        const Address offset = (*run)->offset;
        const auto end = std::find_if(run, contents.end(), [offset](const InputSection* s) {
            return s->size() != 0 || s->offset != offset;
        });
        std::reverse(run, end);
        run = end == run ? end + 1 : end;
    }
}

class Mapper {
public:
    explicit Mapper(Link& link);

    void map_statements(OutputSection& output);
    void gather_unmapped_sections();
    void place_pending_sections(OutputSection& output);

private:
    struct Namesakes {
        std::vector<InputSection*> sections; // in load order
        bool gathered = false;               // a `*(name)` has taken all that were left
    };

    void map_assignment(Assignment& assignment, OutputSection& output);
    void map_input_spec(const InputSpec& spec, OutputSection& output);
    void map_whole_file(InputFile& file, OutputSection& output);
    void map_from_all_files(std::string_view name, OutputSection& output);
    bool map_from_file(const InputFile& file, const InputSpec& spec,
                       const InputSpec::SectionName& wanted, OutputSection& output);
    InputSection* find_section(const InputFile& file, std::string_view name);
    void add_input_section(InputSection& section, OutputSection& output);

    Link& link_;
    // An object file alone, or the loaded members of an archive.
    std::unordered_map<std::string_view, std::vector<InputFile*>> files_by_name_;
    std::unordered_map<std::string_view, Namesakes> sections_by_name_;
};

Mapper::Mapper(Link& link) : link_(link) {
    for (InputFile& file : link.files) {
        files_by_name_[file.name].push_back(&file);
        for (InputSection& section : file.sections)
            sections_by_name_[section.name()].sections.push_back(&section);
    }
}

void Mapper::map_statements(OutputSection& output) {
    for (LinkStatement& statement : output.statements) {
        if (const auto* spec = std::get_if<InputSpec>(&statement))
            map_input_spec(*spec, output);
        else
            map_assignment(*std::get<Assignment*>(statement), output);
    }
}

void Mapper::map_assignment(Assignment& assignment, OutputSection& output) {
    const std::uint32_t dot = low_word(output.size);
    if (assignment.target->op != ExprOp::dot) {
        if (assignment.value->uses_dot)
            assignment.dot_symbol = link_.symbols.make_dot_symbol(dot, output).id;
        return;
    }
    const std::uint32_t new_dot = evaluate_at(link_, assignment, dot);
    if (static_cast<std::int32_t>(new_dot) < static_cast<std::int64_t>(output.size))
        link_.report.error(assignment.position, "attempt to decrement DOT");
    else
        output.size = new_dot;
    assignment.done = true;
}

void Mapper::map_input_spec(const InputSpec& spec, OutputSection& output) {
    if (!spec.file_name) {
        for (const InputSpec::SectionName& wanted : spec.sections)
            map_from_all_files(wanted.name, output);
        return;
    }
    const std::vector<InputFile*>& files = files_by_name_[*spec.file_name];
    if (spec.sections.empty()) {
        for (InputFile* file : files)
            map_whole_file(*file, output);
    }
    for (const InputSpec::SectionName& wanted : spec.sections) {
        for (const InputFile* file : files) {
            if (!map_from_file(*file, spec, wanted, output))
                break;
        }
    }
}

void Mapper::map_whole_file(InputFile& file, OutputSection& output) {
    for (InputSection& section : file.sections) {
        if (!section.output)
            add_input_section(section, output);
    }
}

void Mapper::map_from_all_files(std::string_view name, OutputSection& output) {
    Namesakes& namesakes = sections_by_name_[name];
    if (std::exchange(namesakes.gathered, true))
        return;
    for (InputSection* section : namesakes.sections) {
        if (!section->output)
            output.pending.push_back(section);
    }
    place_pending_sections(output);
}

// False after an error.
bool Mapper::map_from_file(const InputFile& file, const InputSpec& spec,
                           const InputSpec::SectionName& wanted, OutputSection& output) {
    InputSection* section = find_section(file, wanted.name);
    if (!section) {
        link_.report.error(wanted.position, "%s(%s) not found", file.name, wanted.name);
        return false;
    }
    if (section->output) {
        link_.report.error(wanted.position, "adding %s(%s) to multiple output sections", file.name,
                           wanted.name);
        return false;
    }
    add_input_section(*section, output);
    section->fill = spec.fill;
    return true;
}

InputSection* Mapper::find_section(const InputFile& file, std::string_view name) {
    const std::vector<InputSection*>& sections = sections_by_name_[name].sections;
    const auto found = std::partition_point(sections.begin(), sections.end(), [&](const auto* s) {
        return s->file->load_order < file.load_order;
    });
    return found != sections.end() && (*found)->file == &file ? *found : nullptr;
}

void Mapper::gather_unmapped_sections() {
    for (InputFile& file : link_.files) {
        for (InputSection& section : file.sections) {
            if (section.output)
                continue;
            OutputSection* output = link_.sections.find_output_section(section.name());
            if (!output)
                output = &link_.sections.new_output_section(section.name());
            output->pending.push_back(&section);
        }
    }
}

void Mapper::place_pending_sections(OutputSection& output) {
    if (!link_.settings.keep_alignment_off)
        sort_by_constraint(output.pending);
    for (InputSection* section : output.pending)
        add_input_section(*section, output);
    output.pending.clear();
}

void Mapper::add_input_section(InputSection& section, OutputSection& output) {
    const bool constrained = !link_.settings.keep_alignment_off;
    const std::uint32_t alignment = constrained ? alignment_of(section) : 0;
    const std::uint32_t blocking = constrained ? blocking_of(section) : 0;

    section.output = &output;
    section.offset = padded_start(output.size, section.size(), alignment, blocking);
    output.contents.push_back(&section);
    output.size = section.offset + section.size();
    output.alignment = std::max(output.alignment, alignment);
    output.blocking = std::max(output.blocking, blocking);
}

} // namespace

void make_default_sections(Link& link) {
    if (!link.sections.empty())
        return;
    for (const std::string_view name : {".text", ".data", ".cinit", ".bss"}) {
        if (name != ".cinit" || link.settings.cinit_model == CinitModel::rom)
            link.sections.new_output_section(name).load.page = 0;
    }
}

void map_sections(Link& link) {
    Mapper mapper(link);
    for (OutputSection* output : link.sections.plain_sections())
        mapper.map_statements(*output);
    mapper.gather_unmapped_sections();
    for (OutputSection* output : link.sections.plain_sections()) {
        mapper.place_pending_sections(*output);
        order_empty_inputs(output->contents);
    }
}

} // namespace kavrin::link
