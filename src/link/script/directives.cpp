/*
 * Builds memory areas and output sections piece by piece, as the parser reduces the parts of the
 * MEMORY and SECTIONS directives. A begin call opens an item, setters fill it in, and an end call
 * checks or files it. When an item is given up, its pointer or optional is emptied, and setters
 * that find nothing open return silently, so one mistake does not set off a string of messages.
 * For sections, record_ selects whether placement goes to the load or the run side, and group_
 * remembers the GROUP or UNION around the current section.
 */
#include "link/script/directives.h"

#include <algorithm>
#include <bit>

namespace kavrin::link {
namespace {

// Section and area names have no more characters than a section header holds.
std::string_view significant_part(std::string_view name) {
    // The result is a view into `name` and lives no longer than that text; a shorter name comes
    // back whole.
    return name.substr(0, coff::short_name_length);
}

std::string_view cut_section_name(std::string_view name, Reporter& report, Position position) {
    const std::string_view cut = significant_part(name);
    if (cut != name)
        report.warning(position, "section name %s truncated to %s", name, cut);
    return cut;
}

// 0 unless the text is made of attribute letters, each at most once.
MemoryAttributes parse_attributes(std::string_view letters) {
    MemoryAttributes attributes = 0;
    for (const char letter : letters) {
        MemoryAttributes bit = 0;
        for (const AttributeLetter& row : attribute_letters) {
            if (row.letter == letter)
                bit = row.bit;
        }
        // An unknown letter or a repeated one spoils the whole text, not just that letter. As
        // empty text gives 0 too, callers can read 0 as "these are not attributes".
        if (bit == 0 || (attributes & bit) != 0)
            return 0;
        attributes |= bit;
    }
    return attributes;
}

// A page of the command language has 16 bits. Only a section placed on it needs it to fit in the
// 8 bits of a section header, and that is checked once the section is placed.
std::optional<std::uint16_t> page_number(std::uint32_t page, Reporter& report, Position position) {
    // 65535 is accepted and 65536 refused. On an empty result the callers keep the page they had.
    if (page > UINT16_MAX) {
        report.error(position, "page %u does not fit in 16 bits", page);
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(page);
}

} // namespace

void MemoryDirective::set_current_page(std::uint32_t page) {
    // The page holds for the areas that follow, until the next page is set; begin_memory_area
    // copies it into each.
    if (const std::optional<std::uint16_t> number = page_number(page, report_, position_))
        page_ = *number;
}

void MemoryDirective::begin_memory_area(std::string_view name) {
    area_ = MemoryArea{};
    area_->name = significant_part(name);
    area_->written_name = name;
    area_->page = page_;
    origin_given_ = length_given_ = false;

    if (area_->name != name)
        report_.warning(position_, "memory area name %s truncated to %s", name, area_->name);
    // The search compares with area_, so both of its names must be set by now.
    if (const MemoryArea* alike = find_alike_area()) {
        report_.error(position_, "memory area %s cannot be told from %s: only %d characters count",
                      name, alike->written_name, coff::short_name_length);
        // With no area open, the origin, length and other parts that follow are passed over
        // without more errors.
        area_.reset();
    }
}

void MemoryDirective::set_memory_origin(std::uint32_t origin) {
    if (!area_)
        return;
    if (origin_given_)
        report_.error(position_, "origin redefined for memory area %s", area_->name);
    // A second origin is an error, yet it replaces the first.
    area_->origin = origin;
    origin_given_ = true;
}

void MemoryDirective::set_memory_length(std::uint32_t length) {
    if (!area_)
        return;
    if (length_given_)
        report_.error(position_, "length redefined for memory area %s", area_->name);
    area_->length = length;
    // A length of 0 counts as given only after an origin of 0. With origin 0x100 and length 0, a
    // second length draws no complaint about being redefined.
    length_given_ = length != 0 || (origin_given_ && area_->origin == 0);
}

void MemoryDirective::set_memory_fill(std::uint32_t fill) {
    if (!area_)
        return;
    if (area_->fill)
        report_.error(position_, "fill value redefined for memory area %s", area_->name);
    area_->fill = fill;
}

void MemoryDirective::set_memory_attributes(std::string_view letters) {
    if (!area_)
        return;
    const MemoryAttributes attributes = parse_attributes(letters);
    if (attributes == 0)
        report_.error(position_, "illegal memory attributes for %s", area_->name);
    else if (area_->attributes != 0)
        report_.error(position_, "memory attributes redefined for %s", area_->name);
    // Illegal letters store 0, the same as no attributes, so the end of the area then allows them
    // all.
    area_->attributes = attributes;
}

void MemoryDirective::end_memory_area() {
    if (!area_)
        return;
    if (area_->attributes == 0)
        area_->attributes = all_memory_attributes;

    // Only an area with an origin and a length other than 0 is kept; one that fails is reported
    // and dropped.
    if (!origin_given_)
        report_.error(position_, "origin missing for memory area %s", area_->name);
    else if (area_->length == 0)
        report_.error(position_, "zero or missing length for memory area %s", area_->name);
    else
        areas_.push_back(*area_);
    area_.reset();
}

// Areas of one name, on different pages, are no conflict; areas of two names cut to one are.
const MemoryArea* MemoryDirective::find_alike_area() const {
    // With 8 significant characters, PROGRAM_ONE and PROGRAM_TWO both become PROGRAM_ and
    // conflict, while a second area written PROGRAM_ONE does not.
    const auto alike = std::ranges::find_if(areas_, [&](const MemoryArea& area) {
        return area.name == area_->name && area.written_name != area_->written_name;
    });
    return alike == areas_.end() ? nullptr : &*alike;
}

void MemoryDirective::abandon_memory_area() {
    report_.error(position_, "MEMORY specification ignored");
    area_.reset();
}

void SectionsDirective::make_current(OutputSection* section) {
    section_ = section;
    // Placement without a prefix goes to the load record. record_ is null exactly when section_
    // is, which lets the setters test record_ alone and still use section_.
    record_ = section ? &section->load : nullptr;
}

void SectionsDirective::begin_output_section(std::string_view name) {
    // The section is only created here. It joins the output order or its group in
    // end_output_section, so an abandoned one joins neither.
    make_current(&sections_.create(cut_section_name(name, report_, position_)));
}

void SectionsDirective::begin_group(SectionKind kind) {
    group_ = &sections_.create(kind == SectionKind::group ? "GROUP" : "UNION", kind);
    make_current(group_);
}

void SectionsDirective::end_output_section() {
    if (!section_)
        return;
    // In a GROUP with members a and b, the end of a finds the group around it, adds a to the
    // members and makes the group current again; b goes the same way. At the group's own end
    // section_ equals group_, so the group itself is appended and nothing stays current.
    if (group_ && section_ != group_) {
        group_->members.push_back(section_);
    } else {
        sections_.append(*section_);
        group_ = nullptr;
    }
    make_current(group_);
}

void SectionsDirective::abandon_output_section() {
    if (section_)
        report_.error(position_, "section %s not built", section_->name);
    // After a failed member the group is current again, and the members that follow still join it.
    make_current(group_);
}

void SectionsDirective::select_load_record() {
    // The choice holds for the placement calls that follow, until the other prefix or another
    // current section.
    if (section_)
        record_ = &section_->load;
}

void SectionsDirective::select_run_record() {
    if (section_)
        record_ = &section_->run;
}

void SectionsDirective::set_binding_address(std::uint32_t address) {
    if (!record_)
        return;
    const std::string& name = section_->name;
    if (record_->binding)
        report_.error(position_, "binding address for %s redefined", name);
    else if (record_->names_memory())
        report_.error(position_, "cannot specify both binding and memory area for %s", name);
    // Stored even after an error, so the last address wins.
    record_->binding = address;
}

void SectionsDirective::set_memory_area_name(std::string_view area_name) {
    if (!record_)
        return;
    const std::string& name = section_->name;
    if (record_->binding)
        report_.error(position_, "cannot specify both binding and memory area for %s", name);
    else if (record_->names_memory())
        report_.error(position_, "memory area for %s redefined", name);

    // The grammar gives one name for both forms, so the text decides: a name made only of
    // different attribute letters is taken as attributes, and any other as the name of an area.
    if (const MemoryAttributes attributes = parse_attributes(area_name)) {
        record_->attributes |= attributes;
    } else {
        record_->area_name = significant_part(area_name);
        record_->written_area_name = area_name;
        // The name is not looked up here, so the place where it was written is kept with it.
        record_->area_named_at = position_;
    }
}

void SectionsDirective::set_boundary(std::uint32_t& field, std::uint32_t value,
                                     std::string_view what) {
    // 0 in the field means "not set". Without this return, a value of 0 would be reported as no
    // power of 2.
    if (value == 0)
        return;
    if (field != 0)
        report_.error(position_, "%s for %s redefined", what, section_->name);
    // 128 is stored; 96 is refused, and the field keeps what it had.
    if (std::has_single_bit(value))
        field = value;
    else
        report_.error(position_, "%s (for %s) must be a power of 2", what, section_->name);
}

void SectionsDirective::set_alignment(std::uint32_t alignment) {
    if (record_)
        set_boundary(record_->alignment, alignment, "alignment");
}

void SectionsDirective::set_blocking(std::uint32_t blocking) {
    if (record_)
        set_boundary(record_->blocking, blocking, "blocking");
}

void SectionsDirective::set_page(std::uint32_t page) {
    if (!record_)
        return;
    if (record_->page)
        report_.error(position_, "memory page for %s redefined", section_->name);
    if (const std::optional<std::uint16_t> number = page_number(page, report_, position_))
        record_->page = number;
}

void SectionsDirective::set_section_type_flags(SectionFlags flags) {
    if (!section_)
        return;
    if (section_->kind != SectionKind::plain) {
        report_.error(position_, "type flags not allowed for GROUP or UNION");
        return;
    }
    // A copy section passes its two flags in a single call, so they do not count as a redefinition
    // of each other.
    if (!section_->flags.empty())
        report_.error(position_, "type flags for %s redefined", section_->name);
    section_->flags.set(flags);
}

void SectionsDirective::set_section_fill(std::uint32_t fill) {
    if (!section_)
        return;
    if (section_->fill)
        report_.error(position_, "fill value for %s redefined", section_->name);
    section_->fill = fill;
}

void SectionsDirective::add_assignment(Assignment& assignment) {
    if (section_)
        section_->statements.emplace_back(&assignment);
}

void SectionsDirective::add_input_file_spec(std::optional<std::string_view> file_name) {
    // An empty name stands for all input files.
    if (section_)
        section_->statements.emplace_back(InputSpec{file_name});
}

InputSpec* SectionsDirective::last_input_spec() {
    if (!section_ || section_->statements.empty())
        return nullptr;
    // Null when the last statement is an assignment. Section names and fills therefore attach only
    // to the spec added just before them.
    return std::get_if<InputSpec>(&section_->statements.back());
}

void SectionsDirective::add_input_section_spec(std::string_view name) {
    if (InputSpec* spec = last_input_spec())
        spec->sections.push_back(
            {std::string(cut_section_name(name, report_, position_)), position_});
}

void SectionsDirective::set_input_fill(std::uint32_t fill) {
    if (InputSpec* spec = last_input_spec())
        spec->fill = fill;
}

} // namespace kavrin::link
