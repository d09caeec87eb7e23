#include "asm/module/sections.h"

#include "common/host/format.h"
#include "common/target/arithmetic.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace kavrin::assembler {
namespace {

// A quarter of what the offsets of an object file can reach.
constexpr std::size_t max_section_words = std::size_t{1} << 28;

std::string_view significant_part(std::string_view name) {
    return name.substr(0, coff::short_name_length);
}

// .sect reaches every section that holds data.
bool satisfies(SectionKind actual, SectionKind requested) {
    return actual == requested ||
           (requested == SectionKind::named && actual != SectionKind::uninitialized);
}

// The header of a section counts its relocations and its line numbers in 16 bits.
FatalError too_many_entries(std::string_view kind, std::string_view section_name) {
    return {format(">> Too many %s entries in section %s (%u max), aborting\n", kind, section_name,
                   coff::max_section_entries)};
}

} // namespace

FatalError section_too_large(std::string_view name) {
    return {format("Section %8s too large, aborting\n", name)};
}

Sections::Sections() {
    select(make(SectionKind::text, ".text"));
    make(SectionKind::data, ".data");
    make(SectionKind::uninitialized, ".bss");
}

void Sections::start_pass2(bool at_start_addresses) {
    emitting_ = true;
    for (Section& section : sections_) {
        section.location = at_start_addresses ? section.start_address : 0;
        section.partial_word = 0;
        section.partial_bits = 0;
        section.selected_before = false;
    }
    select(sections_.front());
}

Section* Sections::find(std::string_view name) {
    Section** found = by_name_.find(significant_part(name));
    return found ? *found : nullptr;
}

bool Sections::select(SectionKind kind, std::string_view name, Diagnostics& diagnostics) {
    Section* section = find(name);
    if (!section)
        section = &make(kind, significant_part(name));
    if (!satisfies(section->kind, kind))
        diagnostics.report(Message::section_conflict);
    select(*section);
    return !std::exchange(section->selected_before, true);
}

void Sections::place(std::string_view name, std::uint32_t address) {
    if (Section* section = find(name)) {
        section->start_address = address;
        section->location += address;
    } else {
        placements_[significant_part(name)] = address;
    }
}

void Sections::emit_words(std::uint32_t word, std::uint32_t count) {
    current_->location += count;
    if (emitting_) {
        if (current_->words.size() + count > max_section_words)
            throw section_too_large(current_->name);
        std::fill_n(std::back_inserter(current_->words), count, word);
    }
}

void Sections::add_relocation(const Reference& reference) {
    const Value& target = reference.target;
    if (!emitting_ || target.is_absolute())
        return;
    if (current_->relocations.size() == coff::max_section_entries)
        throw too_many_entries("relocation", current_->name);
    coff::Relocation entry{.r_vaddr = location(), .r_type = reference.type};
    if (reference.type == coff::RelocationType::R_HIGHWORD)
        entry.r_extra = static_cast<std::uint16_t>(target.bits);
    Symbol* symbol = target.base == Base::section ? nullptr : target.symbol;
    current_->relocations.push_back({entry, symbol, target.section});
}

void Sections::add_line_entry(coff::LineNumber line) {
    if (current_->lines.size() == coff::max_section_entries)
        throw too_many_entries("line number", current_->name);
    current_->lines.push_back(line);
}

void Sections::make_room_for_field(unsigned width) {
    if (current_->partial_bits + width > target::word_bits)
        flush_partial_word();
}

std::uint32_t Sections::add_field_bits(std::uint32_t bits, unsigned width) {
    const std::uint32_t word = current_->partial_word |= bits << current_->partial_bits;
    current_->partial_bits += width;
    make_room_for_field(1);
    return word;
}

void Sections::flush_partial_word() {
    if (std::exchange(current_->partial_bits, 0) != 0)
        emit_word(std::exchange(current_->partial_word, 0));
}

void Sections::flush_all_sections() {
    for (Section& section : sections_) {
        select(section);
        flush_partial_word();
    }
}

void Sections::record_pair(std::string_view second_operation) {
    current_->pairs.push_back({location() - 1, second_operation});
}

bool Sections::has_pair_before_location() const {
    return !current_->pairs.empty() && current_->pairs.back().address == location() - 1;
}

const PairPosition* Sections::pair_at_location() {
    const std::vector<PairPosition>& pairs = current_->pairs;
    std::size_t& next = current_->next_pair;
    while (next < pairs.size() && pairs[next].address < location())
        ++next;
    return next < pairs.size() && pairs[next].address == location() ? &pairs[next] : nullptr;
}

Section& Sections::make(SectionKind kind, std::string_view name) {
    const std::size_t number = sections_.size() + 1;
    if (number > std::numeric_limits<std::int16_t>::max())
        throw FatalError{format(">> Too many sections (%d), aborting\n", number)};
    Section& section = sections_.emplace_back();
    section.name = name;
    section.kind = kind;
    section.number = static_cast<std::int16_t>(number);
    if (const std::uint32_t* address = placements_.find(name))
        section.location = section.start_address = *address;
    by_name_[name] = &section;
    return section;
}

} // namespace kavrin::assembler
