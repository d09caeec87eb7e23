#include "link/layout/section_types.h"

#include <algorithm>
#include <bit>

namespace kavrin::link {
namespace {

using enum coff::SectionFlag;
using Type = AllocationRecord::Type;

constexpr SectionFlags content_flags{STYP_TEXT, STYP_DATA, STYP_BSS};

SectionFlags content_by_name(std::string_view name) {
    if (name == ".text")
        return STYP_TEXT;
    if (name == ".data")
        return STYP_DATA;
    return name == ".bss" ? STYP_BSS : SectionFlags();
}

void inherit_from_inputs(OutputSection& section) {
    bool all_dummies = !section.contents.empty();
    for (const InputSection* input : section.contents) {
        const SectionFlags content = input->header.s_flags & content_flags;
        section.flags.set(content.empty() ? content_by_name(input->name()) : content);
        section.initialized |= input->has_data() || input->fill;
        all_dummies &= input->header.s_flags.has(STYP_DSECT);
    }
    if (all_dummies)
        section.flags.set(STYP_DSECT);
    if (section.alignment != 0) {
        const int power = std::countr_zero(section.alignment);
        section.flags.set(SectionFlags::from_bits(power << coff::SectionHeader::alignment_shift));
    }
    if (section.blocking != 0)
        section.flags.set(STYP_BLOCK);
}

// The table of initial values ends with a count of 0: one more word, which the writer fills.
void terminate_cinit(Link& link, OutputSection& cinit) {
    if (const std::uint32_t fill = cinit.fill.value_or(link.settings.global_fill); fill != 0) {
        link.report.warning("-c requires fill value of 0 in %s (%08x overridden)", cinit.name,
                            fill);
    }
    cinit.size += 1;
    cinit.fill = 0;
    cinit.initialized = true;
    if (link.settings.cinit_model == CinitModel::ram)
        cinit.flags.set({STYP_COPY, STYP_DSECT});
}

// Returns the number of words that the section needs in memory.
Address set_section_type(Link& link, OutputSection& section) {
    inherit_from_inputs(section);
    section.initialized = !section.is_dummy() && (section.initialized || section.fill);

    SectionFlags& flags = section.flags;
    if (flags.has(STYP_BSS) && (flags.has({STYP_TEXT, STYP_DATA}) || section.fill))
        flags = flags.without(STYP_BSS) | STYP_DATA;
    if (!flags.has(content_flags))
        flags.set(content_by_name(section.name));

    if (link.settings.cinit_model != CinitModel::none && section.name == ".cinit")
        terminate_cinit(link, section);
    return section.is_dummy() ? 0 : section.size;
}

void prepare_plain_section(Link& link, OutputSection& section) {
    set_section_type(link, section);
    const bool load_given = section.load.is_specified();
    const bool run_given = section.run.is_specified();

    if (load_given && run_given) {
        if (!section.initialized)
            link.report.warning("load address for uninitialized section %s ignored", section.name);
    } else if (load_given || (section.initialized && !run_given)) {
        section.load.type = Type::both;
    } else {
        if (section.initialized)
            link.report.warning("no load address specified for %s; using run address",
                                section.name);
        section.run.type = Type::both;
    }
}

void prepare_group(Link& link, OutputSection& group) {
    for (OutputSection* member : group.members) {
        group.size += set_section_type(link, *member);
        group.initialized |= member->initialized;
        if (member->alignment != 0 || member->blocking != 0)
            link.report.warning("can't align within GROUP - section %s not aligned", member->name);
        if (member->load.is_specified() || member->run.is_specified()) {
            link.report.warning("no allocation allowed within GROUP - allocation for %s ignored",
                                member->name);
        }
        member->load.type = member->run.type = Type::none;
    }
    if (!group.run.is_specified())
        group.load.type = Type::both;
    else if (!group.load.is_specified())
        group.run.type = Type::both;
}

// The members share a run address, so each one with data must be loaded somewhere of its own.
void prepare_union_member(Reporter& report, OutputSection& member, AllocationList& records) {
    if (member.initialized) {
        if (!member.load.is_specified())
            report.warning("load allocation required for initialized UNION member %s", member.name);
        records.push_back(&member.load);
    } else {
        if (member.load.is_specified())
            report.warning("no allocation allowed for uninitialized UNION member %s", member.name);
        member.load.type = Type::none;
    }
    if (member.run.is_specified())
        report.warning("no run allocation allowed for UNION member %s", member.name);
    member.run.type = Type::none;
}

void prepare_union(Link& link, OutputSection& overlay, AllocationList& records) {
    for (OutputSection* member : overlay.members) {
        overlay.size = std::max(overlay.size, set_section_type(link, *member));
        overlay.alignment = std::max(overlay.alignment, member->alignment);
        overlay.blocking = std::max(overlay.blocking, member->blocking);
        prepare_union_member(link.report, *member, records);
    }
    if (!overlay.load.is_specified())
        overlay.run.type = Type::both;
    else if (!overlay.run.is_specified())
        overlay.load.type = Type::both;
    else
        link.report.warning("load address for UNION ignored");
}

// A record without a page takes the other record's, or page 0.
void default_pages(OutputSection& section) {
    AllocationRecord& load = section.load_record();
    AllocationRecord& run = section.run_record();
    if (!load.page)
        load.page = run.page.value_or(0);
    if (!run.page)
        run.page = load.page;
}

// What the inputs ask for matters only where they run.
void propagate_alignment(OutputSection& section) {
    AllocationRecord& run = section.run_record();
    run.alignment = std::max(run.alignment, section.alignment);
    run.blocking = std::max(run.blocking, section.blocking);
}

} // namespace

AllocationList prepare_allocation(Link& link) {
    AllocationList records;
    for (OutputSection* section : link.sections) {
        switch (section->kind) {
        case SectionKind::plain: prepare_plain_section(link, *section); break;
        case SectionKind::group: prepare_group(link, *section); break;
        case SectionKind::overlay: prepare_union(link, *section, records); break;
        }
        records.push_back(&section->load_record());
        if (&section->run_record() != records.back())
            records.push_back(&section->run_record());
        default_pages(*section);
        propagate_alignment(*section);
    }
    return records;
}

} // namespace kavrin::link
