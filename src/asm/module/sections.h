// The sections of the module, and the filling of the current one. Both passes go through the same
// operations: in pass 1 they only move the location counter.
#pragma once

#include "asm/diagnostics.h"
#include "asm/module/value.h"
#include "asm/source/names.h"
#include "common/coff/records.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kavrin::assembler {

enum class SectionKind : std::uint8_t { text, data, named, uninitialized, absolute };

constexpr std::uint32_t characters_per_word = 4; // of a .string

// The words that a .string of that many characters fills.
constexpr std::uint32_t string_words(std::uint32_t characters) {
    return characters / characters_per_word + (characters % characters_per_word != 0 ? 1 : 0);
}

// A field that the linker has to adjust.
struct Reference {
    Value target;
    coff::RelocationType type = coff::RelocationType::R_ABS;
};

struct SectionRelocation {
    coff::Relocation entry; // its symbol index is known only when the object is written
    Symbol* symbol;         // what it refers to, or else
    const Section* section;
};

// Pass 1 notes where parallel pairs lie, as their first halves look like any instruction.
struct PairPosition {
    std::uint32_t address;
    std::string_view second_operation;
};

struct Section {
    std::string name;
    SectionKind kind = SectionKind::text;
    std::int16_t number = 0;
    int alignment_power = 0;
    bool blocked = false;
    bool selected_before = false;

    std::uint32_t start_address = 0; // from .asect or .setsect
    std::uint32_t location = 0;
    std::uint32_t partial_word = 0; // what .field has put into the word at `location`
    unsigned partial_bits = 0;

    std::vector<std::uint32_t> words;
    std::vector<SectionRelocation> relocations;
    std::vector<coff::LineNumber> lines;
    std::vector<PairPosition> pairs;
    std::size_t next_pair = 0;

    // An address in this section, which in an absolute section is a plain number.
    Value address(std::uint32_t location) const {
        const bool fixed = kind == SectionKind::absolute;
        return {.bits = location, .base = fixed ? Base::absolute : Base::section, .section = this};
    }
};

FatalError section_too_large(std::string_view name);

class Sections {
public:
    // With .text, .data and .bss, and the first of them current.
    Sections();

    // Every section starts again: at 0, or for an absolute listing at its start address.
    void start_pass2(bool at_start_addresses);

    const std::deque<Section>& all() const { return sections_; }
    Section& current() const { return *current_; }
    std::uint32_t location() const { return current_->location; }
    Value here() const { return current_->address(location()); }

    Section* find(std::string_view name);
    void select(Section& section) { current_ = &section; }
    // Makes the section if it is new. True for its first selection in this pass.
    bool select(SectionKind kind, std::string_view name, Diagnostics& diagnostics);

    // Moves a section, which need not exist yet, for an absolute listing.
    void place(std::string_view name, std::uint32_t address);

    void emit_word(std::uint32_t word) { emit_words(word, 1); }
    void emit_words(std::uint32_t word, std::uint32_t count);
    // For the word at the location counter. An absolute target needs none.
    void add_relocation(const Reference& reference);
    void add_line_entry(coff::LineNumber line);

    // Closes the partial word unless `width` more bits fit into it.
    void make_room_for_field(unsigned width);
    // Returns the word as far as it is filled.
    std::uint32_t add_field_bits(std::uint32_t bits, unsigned width);
    void flush_partial_word();
    void flush_all_sections();

    void record_pair(std::string_view second_operation);
    bool has_pair_before_location() const;
    const PairPosition* pair_at_location();

private:
    Section& make(SectionKind kind, std::string_view name);

    std::deque<Section> sections_;
    NameMap<Section*> by_name_{LetterCase::significant};
    NameMap<std::uint32_t> placements_{LetterCase::significant};
    Section* current_ = nullptr;
    bool emitting_ = false;
};

} // namespace kavrin::assembler
