/*
 * Brings the words and line number entries of one input section to their new addresses, in memory.
 * For the words, a SectionRelocator walks the relocation entries by rising address, copies what
 * lies between them and patches one field per entry, so its reading position and the result
 * advance together. A relocatable link also collects the adjusted entries, each after its field is
 * done, since that step may change the entry. Line numbers take a separate path, which also tells
 * the SymbolWriter where each function's entries start. Damage that leaves nothing to go on with
 * is fatal; other errors are reported and the work continues.
 */
#include "link/output/relocation.h"

#include "common/target/arithmetic.h"

#include <algorithm>
#include <bit>

namespace kavrin::link {
namespace {

using enum coff::RelocationType;

// How a field takes the amount by which its symbol has moved.
enum class Method {
    none,
    add,
    // The field holds an address negated: if it holds -0x100 and the symbol moves up by 0x20, it
    // becomes -0x120.
    subtract,
    add_swapped, // the halves of the word are exchanged
    subtract_swapped,
    pc_relative,  // a signed distance from this section, checked for overflow
    displacement, // the same, but it does not change when this section moves
    high_half,    // the low half of the address is in r_extra
    extra_bits,   // the field shows some bits of r_extra, which is what moves
    // the same, but added to what the field already holds
    add_extra_bits,
};

struct RelocationKind {
    coff::RelocationType type;
    Method method;
    int width;     // of the field, in the word's low bits
    int shift = 0; // the field leaves out this many low bits of the value
};

// Searched by type in kind_of, where a type without a row ends the link. Rows with Method::none
// are accepted and leave the word as it was.
constexpr RelocationKind relocation_kinds[] = {
    {R_LOWWORD, Method::add, 16},
    {R_RELLONG, Method::add, 32},
    {R_REL24, Method::add, 24},
    {R_RELWORD, Method::add, 16},
    {R_REL13, Method::add, 13},
    {R_RELBYTE, Method::add, 8},
    {R_HIGHWORD, Method::high_half, 16, 16},
    {R_PCRBYTE, Method::pc_relative, 8},
    {R_PCRWORD, Method::pc_relative, 16},
    {R_PCRDISP24, Method::pc_relative, 24},
    {R_PCRLONG, Method::pc_relative, 32},
    {R_PCRWORDSH4, Method::pc_relative, 16, 4},
    {R_RELWORDSH4, Method::displacement, 16, 4},
    {R_NEGLONG, Method::subtract, 32},
    {R_SWAPLONG, Method::add_swapped, 32},
    {R_NEGSWAPLONG, Method::subtract_swapped, 32},
    {R_LOW7, Method::extra_bits, 7},
    {R_HIGH9, Method::extra_bits, 9, 7},
    {R_HIGH8, Method::add_extra_bits, 8, 8},
    {R_DIR32, Method::none, 32},
    {R_ABS, Method::none, 32},
};

// A rotation by half a word undoes itself, so the same call takes a word apart and puts it back:
// 0x12345678 becomes 0x56781234, and the reverse.
constexpr std::uint32_t swap_halves(std::uint32_t word) {
    return std::rotl(word, target::word_bits / 2);
}

// A field that refers to an undefined symbol holds the distance from `here` to address 0, plus a
// small constant. A partial link may have moved `here` so far that the distance lost its high bits;
// they can be told from `here`.
std::uint32_t restore_distance(std::uint32_t words, std::uint32_t here, int bits) {
    if (target::fits_signed(target::wrap(here), bits - 1))
        return words;
    return target::sign_extend(target::wrap(words + here), bits) - here;
}

class SectionRelocator {
public:
    // The input is read in its own byte order, and the first file of the link sets the order of
    // the output. file_ must stay declared ahead of data_, which is built from it.
    SectionRelocator(Link& link, const InputSection& section, const SlotTable& slots)
        : report_(link.report), section_(section), file_(*section.file), slots_(slots),
          keep_entries_(link.settings.relocatable), data_(file_.bytes, word_order(file_.header)),
          output_order_(word_order(link.files.front().header)) {}

    RelocatedSection relocate();

private:
    std::optional<ByteReader> open_entries();
    coff::Relocation read_reloc(ByteReader& entries);
    void copy_words(std::uint64_t count);
    void relocate_field(coff::Relocation& entry);
    const RelocationKind& kind_of(const coff::Relocation& entry);
    const SymbolSlot* find_slot(coff::Relocation& entry);
    std::uint32_t apply_relocation(const RelocationKind& kind, std::uint32_t field,
                                   coff::Relocation& entry, const SymbolSlot* slot);
    std::uint32_t move_distance(const RelocationKind& kind, std::uint32_t field,
                                const coff::Relocation& entry, const SymbolSlot* slot);
    void keep_entry(coff::Relocation entry, const SymbolSlot* slot);

    std::string place() const { return format("section %s, file %s", section_.name(), file_.name); }

    Reporter& report_;
    const InputSection& section_;
    const InputFile& file_;
    const SlotTable& slots_;
    bool keep_entries_;
    ByteReader data_;
    ByteOrder output_order_;
    RelocatedSection result_;
};

RelocatedSection SectionRelocator::relocate() {
    const coff::SectionHeader& header = section_.header;
    if (header.s_scnptr > file_.bytes.size())
        report_.fatal("seek to %s section %s failed", file_.name, section_.name());
    data_.seek(header.s_scnptr);

    // Addresses here count words, and are computed as Address so that the end of a section high in
    // memory does not wrap.
    const Address end = Address{header.s_vaddr} + header.s_size;
    // The address of the next word to copy. With s_vaddr 0x100, size 8 and entries at 0x102 and
    // 0x105, two words are copied before each field and two after the last.
    Address position = header.s_vaddr;
    std::optional<ByteReader> entries = open_entries();
    for (int i = 0; entries && i < header.s_nreloc; ++i) {
        coff::Relocation entry = read_reloc(*entries);
        // The position is already past the last field, so a second entry for the same word is
        // refused as well.
        if (entry.r_vaddr < position)
            report_.fatal("relocation entries out of order in %s", place());
        // The copy stops at the section's end even if the entry lies beyond it; the next test then
        // rejects the entry.
        copy_words(std::min<Address>(entry.r_vaddr, end) - position);
        if (entry.r_vaddr >= end || data_.remaining() < coff::word_bytes)
            report_.fatal("fail to read the field to be relocated of %s", place());
        position = Address{entry.r_vaddr} + 1;
        relocate_field(entry);
    }
    // This is the whole section when it has no entries or they could not be found.
    copy_words(end - position);

    if (keep_entries_) // their room in the file stays, even if they could not be found
        result_.relocs.resize(header.s_nreloc * coff::Relocation::size);
    // A member is not moved by a plain return, and the words may be many. It leaves the relocator
    // empty, so one relocator serves for one call.
    return std::move(result_);
}

std::optional<ByteReader> SectionRelocator::open_entries() {
    const coff::SectionHeader& header = section_.header;
    if (header.s_nreloc == 0)
        return std::nullopt;
    // Not fatal: the words are then copied without relocation, and the link can go on to report
    // further errors.
    if (header.s_relptr > file_.bytes.size()) {
        report_.error("seek to %s section %s reloc entries failed", file_.name, section_.name());
        return std::nullopt;
    }
    // A reader apart from data_, as the entries and the words are read by turns from different
    // places in the file.
    ByteReader entries = file_.reader();
    entries.seek(header.s_relptr);
    return entries;
}

coff::Relocation SectionRelocator::read_reloc(ByteReader& entries) {
    if (entries.remaining() < coff::Relocation::size)
        report_.fatal("fail to read the relocation entries of %s", place());
    // The flag belongs to the file but is tested here, so a file that has it is accepted as long
    // as no entry has to be read.
    if (file_.header.f_flags.has(coff::FileFlag::F_NEWRELOC))
        report_.fatal("cannot link files with new-style reloc entries, %s", file_.name);
    return coff::read_reloc(entries);
}

// The output states one byte order for all its words, so those of the other order are turned.
void SectionRelocator::copy_words(std::uint64_t count) {
    if (count * coff::word_bytes > data_.remaining())
        report_.fatal("fail to copy data from %s", place());
    ByteWriter out(result_.data, output_order_);
    if (data_.order() == output_order_) {
        out.bytes(data_.bytes(count * coff::word_bytes));
        return;
    }
    for (; count > 0; --count)
        out.u32(data_.u32());
}

// The bits above the field, such as an opcode, are kept, and a carry out of the field is dropped.
// A 24-bit field in 0x62000010 whose symbol moves by 0x100 gives 0x62000110.
void SectionRelocator::relocate_field(coff::Relocation& entry) {
    const RelocationKind& kind = kind_of(entry);
    const SymbolSlot* slot = find_slot(entry);
    const std::uint32_t mask = target::low_mask(kind.width);
    const std::uint32_t word = data_.u32();
    const std::uint32_t field = apply_relocation(kind, word & mask, entry, slot);
    ByteWriter(result_.data, output_order_).u32((word & ~mask) | (field & mask));
    if (keep_entries_)
        keep_entry(entry, slot);
}

const RelocationKind& SectionRelocator::kind_of(const coff::Relocation& entry) {
    for (const RelocationKind& kind : relocation_kinds) {
        if (kind.type == entry.r_type)
            return kind;
    }
    report_.fatal("illegal relocation type 0%o found in %s", entry.r_type, place());
}

// Null when the entry refers to its own section; one whose symbol is missing is made to.
const SymbolSlot* SectionRelocator::find_slot(coff::Relocation& entry) {
    const std::size_t index = entry.r_symndx;
    if (index == coff::Relocation::own_section)
        return nullptr;
    if (index < slots_.size() && slots_[index])
        return &*slots_[index];
    report_.error("relocation symbol not found: index %d, %s", index, place());
    // keep_entry leaves the index alone when there is no slot, so the bad one must not remain in
    // the entry.
    entry.r_symndx = coff::Relocation::own_section;
    return nullptr;
}

// The new value of the field; the caller drops the bits that do not fit.
std::uint32_t SectionRelocator::apply_relocation(const RelocationKind& kind, std::uint32_t field,
                                                 coff::Relocation& entry, const SymbolSlot* slot) {
    // Unsigned, so a move downwards is a large number that wraps to the right result: -0x10 is
    // added as 0xfffffff0.
    const std::uint32_t amount = slot ? slot->move : run_move(section_);
    switch (kind.method) {
    case Method::none: break;
    case Method::add: return field + amount;
    case Method::subtract: return field - amount;
    case Method::add_swapped: return swap_halves(swap_halves(field) + amount);
    case Method::subtract_swapped: return swap_halves(swap_halves(field) - amount);
    case Method::pc_relative:
    case Method::displacement: return move_distance(kind, field, entry, slot);
    case Method::high_half: {
        // Both halves are joined so that a carry reaches the high one. Field 1 with r_extra 0xfff0
        // is 0x1fff0; moved by 0x20 it is 0x20010, which gives field 2 and r_extra 0x0010.
        const std::uint32_t address = (field << kind.shift | entry.r_extra) + amount;
        entry.r_extra = static_cast<std::uint16_t>(address);
        return address >> kind.shift;
    }
    case Method::extra_bits:
    case Method::add_extra_bits:
        // The whole low part is moved, not just the bits shown, so that carries from below the
        // field count. For R_HIGH9, r_extra 0x0080 moved by 0x100 is 0x0180, and the field becomes
        // 3.
        entry.r_extra = static_cast<std::uint16_t>(entry.r_extra + amount);
        return (entry.r_extra >> kind.shift) + (kind.method == Method::add_extra_bits ? field : 0);
    }
    return field;
}

// A distance without a symbol leads to a fixed address.
std::uint32_t SectionRelocator::move_distance(const RelocationKind& kind, std::uint32_t field,
                                              const coff::Relocation& entry,
                                              const SymbolSlot* slot) {
    const int bits = kind.width + kind.shift;
    // Put back to full scale first, since the moves are not scaled by the shift.
    std::uint32_t words = target::sign_extend(target::wrap(field << kind.shift), bits);
    if (kind.method == Method::pc_relative) {
        const coff::SectionHeader& header = section_.header;
        // This needs the address that the field had before this link moves the section, so it
        // comes before run_move is taken off. The entry's offset in the section is counted from
        // s_vaddr, the distance from s_paddr.
        if (slot && slot->was_undefined)
            words = restore_distance(words, entry.r_vaddr - header.s_vaddr + header.s_paddr, bits);
        // The distance shrinks by the section's move and grows by the symbol's: 0x10 with moves of
        // 0x100 and 0x140 becomes 0x50. If both move alike, it stays the same.
        words -= run_move(section_);
    }
    if (slot)
        words += slot->move;

    const std::int32_t distance = target::wrap(words) >> kind.shift;
    // For an undefined symbol the high bits may be lost here, as restore_distance can recover them
    // in a later link. For a defined one, a 16-bit field holds -0x8000 to 0x7fff, and anything
    // else is an error.
    if (slot && slot->defined && !target::fits_signed(distance, kind.width)) {
        const std::string member = file_.member_name ? format(" (%s)", *file_.member_name) : "";
        report_.error("PC-relative displacement overflow at %08x in %s%s", entry.r_vaddr, place(),
                      member);
    }
    return distance;
}

void SectionRelocator::keep_entry(coff::Relocation entry, const SymbolSlot* slot) {
    // Entries follow the load address, while the values in the fields follow the run address.
    entry.r_vaddr += load_move(section_);
    if (slot) {
        // own_section is reserved to mean no symbol, so indexes must stay below it; that also
        // makes them fit the entry's 16 bits.
        if (slot->output_index >= coff::Relocation::own_section)
            report_.fatal("too many symbols for the relocation entries of %s", place());
        entry.r_symndx = static_cast<std::uint16_t>(slot->output_index);
    }
    ByteWriter out(result_.relocs);
    coff::write(out, entry);
}

} // namespace

RelocatedSection relocate_section(Link& link, const InputSection& section, const SlotTable& slots) {
    return SectionRelocator(link, section, slots).relocate();
}

std::string relocate_lines(Reporter& report, const InputSection& section, const SlotTable& slots,
                           SymbolWriter& symbols) {
    const InputFile& file = *section.file;
    const coff::SectionHeader& header = section.header;
    const std::size_t size = header.s_nlnno * coff::LineNumber::size;
    if (header.s_lnnoptr > file.bytes.size())
        report.fatal("seek to %s section %s lnno failed", file.name, section.name());
    ByteReader in = file.reader();
    in.seek(header.s_lnnoptr);
    if (in.remaining() < size)
        report.fatal("fail to read line numbers of section %s, file %s", section.name(), file.name);

    // Where this section's entries start in the output file: after those of the inputs that come
    // before it in the same output section.
    const std::uint64_t start =
        section.output->line_offset + section.lines_before * coff::LineNumber::size;
    std::string lines;
    ByteWriter out(lines);
    for (int i = 0; i < header.s_nlnno; ++i) {
        coff::LineNumber line = coff::read_line_number(in);
        // A nonzero line number goes with an address. Zero marks the start of a function, and
        // l_addr is then the index of its symbol in the input.
        if (line.l_lnno != 0) {
            line.l_addr += run_move(section);
        } else if (line.l_addr < slots.size() && slots[line.l_addr]) {
            const SymbolSlot& function = *slots[line.l_addr];
            // Taken before the entry is written, when the length of `lines` is still the entry's
            // own offset. Dropped entries are not in that length, so the pointer stays right after
            // them.
            symbols.set_line_pointer(function, low_word(start + lines.size()));
            line.l_addr = function.output_index;
        } else {
            report.error("line number (%u %d) found for abs symbol: section %s, file %s",
                         line.l_addr, line.l_lnno, section.name(), file.name);
            continue;
        }
        coff::write(out, line);
    }
    lines.resize(size); // a dropped entry leaves its room in the file
    return lines;
}

} // namespace kavrin::link
