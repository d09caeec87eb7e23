// The records of object files and executables (COFF). Addresses and sizes count 32-bit target
// words; file offsets count bytes. docs/file-formats.md has the layout byte by byte.
#pragma once

#include "common/host/flags.h"
#include "common/target/storage_class.h"
#include "common/target/type_word.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavrin::coff {

constexpr std::uint16_t KAVRINMAGIC = 0x0093;
constexpr std::uint16_t AOUTMAGIC = 0x0108;

constexpr std::size_t word_bytes = 4;

// A section name, and a symbol name outside the string table, has at most this many characters.
constexpr std::size_t short_name_length = 8;

// The string table begins with its own size.
constexpr std::size_t string_table_size_field = 4;

// The counts of a section's relocation and line entries have 16 bits.
constexpr std::size_t max_section_entries = 0xFFFF;

enum class FileFlag : std::uint16_t {
    F_RELFLG = 0x0001,   // relocation entries are stripped
    F_EXEC = 0x0002,     // no reference is unresolved
    F_LNNO = 0x0004,     // line numbers are stripped
    F_LSYMS = 0x0008,    // local symbols are stripped
    F_GEN2 = 0x0010,     // code for the M71
    F_AR32WR = 0x0100,   // little-endian data words
    F_AR32W = 0x0200,    // big-endian data words
    F_NEWRELOC = 0x1000, // relocation entries of another layout, which no program here reads
};

struct FileHeader {
    static constexpr std::size_t size = 20;

    std::uint16_t f_magic = KAVRINMAGIC;
    std::uint16_t f_nscns = 0;
    std::uint32_t f_timdat = 0;
    std::uint32_t f_symptr = 0;
    std::uint32_t f_nsyms = 0; // auxiliary entries included
    std::uint16_t f_opthdr = 0;
    Flags<FileFlag> f_flags;
};

struct OptionalHeader {
    static constexpr std::size_t size = 28;

    std::uint16_t magic = AOUTMAGIC;
    std::uint16_t vstamp = 0;
    std::uint32_t tsize = 0;
    std::uint32_t dsize = 0;
    std::uint32_t bsize = 0;
    std::uint32_t entry = 0;
    std::uint32_t text_start = 0;
    std::uint32_t data_start = 0;
};

enum class SectionFlag : std::uint16_t {
    STYP_DSECT = 0x0001,  // relocated, but neither allocated nor loaded
    STYP_NOLOAD = 0x0002, // allocated, but not loaded
    STYP_GROUP = 0x0004,
    STYP_PAD = 0x0008,
    STYP_COPY = 0x0010, // in the file, but not allocated
    STYP_TEXT = 0x0020,
    STYP_DATA = 0x0040,
    STYP_BSS = 0x0080,
    STYP_ALIGN = 0x0F00, // a field: see SectionHeader::alignment_power
    STYP_BLOCK = 0x1000, // keep within one block
};

struct SectionHeader {
    static constexpr std::size_t size = 40;
    static constexpr int alignment_shift = 8;

    // The section begins at a multiple of 2 to this power.
    constexpr int alignment_power() const {
        return (s_flags & SectionFlag::STYP_ALIGN).bits() >> alignment_shift;
    }
    constexpr void set_alignment_power(int power) {
        s_flags = s_flags.without(SectionFlag::STYP_ALIGN) |
                  Flags<SectionFlag>::from_bits(power << alignment_shift);
    }

    std::string s_name;
    std::uint32_t s_paddr = 0; // run address
    std::uint32_t s_vaddr = 0; // load address
    std::uint32_t s_size = 0;
    std::uint32_t s_scnptr = 0;
    std::uint32_t s_relptr = 0;
    std::uint32_t s_lnnoptr = 0;
    std::uint16_t s_nreloc = 0;
    std::uint16_t s_nlnno = 0;
    Flags<SectionFlag> s_flags;
    std::uint8_t s_page = 0;
};

// The field lies in the low bits of its word.
enum class RelocationType : std::uint16_t {
    R_ABS = 0,
    R_REL24 = 05,
    R_DIR32 = 06,
    R_RELBYTE = 017,
    R_RELWORD = 020,
    R_RELLONG = 021,
    R_PCRBYTE = 022,
    R_PCRWORD = 023,
    R_PCRLONG = 024,
    R_PCRDISP24 = 025,
    R_NEGLONG = 030,
    R_PCRWORDSH4 = 031,
    R_SWAPLONG = 032,
    R_RELWORDSH4 = 033,
    R_NEGSWAPLONG = 034,
    R_LOWWORD = 040,  // the low half of an address
    R_HIGHWORD = 041, // the high half; the low half rides in r_extra
    R_LOW7 = 050,
    R_HIGH9 = 051,
    R_REL13 = 052,
    R_HIGH8 = 061,
};

struct Relocation {
    static constexpr std::size_t size = 10;
    // As r_symndx: the field refers to the section that holds it.
    static constexpr std::uint16_t own_section = 0xFFFF;

    std::uint32_t r_vaddr = 0;
    std::uint16_t r_symndx = own_section;
    std::uint16_t r_extra = 0;
    RelocationType r_type = RelocationType::R_ABS;
};

struct LineNumber {
    static constexpr std::size_t size = 6;

    std::uint32_t l_addr = 0; // a code address; where l_lnno is 0, the function's symbol index
    std::uint16_t l_lnno = 0;
};

// Section numbers count from 1; these stand for no section.
constexpr std::int16_t N_UNDEF = 0;
constexpr std::int16_t N_ABS = -1;
constexpr std::int16_t N_DEBUG = -2;

struct SymbolEntry {
    static constexpr std::size_t size = 18;

    std::string_view n_name; // a view: into the file when read, the caller's when written
    std::uint32_t n_value = 0;
    std::int16_t n_scnum = N_UNDEF;
    TypeWord n_type; // a file holds its low 16 bits
    StorageClass n_sclass = StorageClass::C_NULL;
    std::uint8_t n_numaux = 0;
};

// An auxiliary entry has several layouts, and the symbol that it follows says which. It is kept as
// its little-endian bytes and reached through named fields:  aux.get(x_endndx)
struct AuxField {
    std::size_t offset;
    std::size_t width;
};

constexpr AuxField x_tagndx{0, 4};     // the entry of the type's tag
constexpr AuxField x_scnlen{0, 4};     // section
constexpr AuxField x_saved_regs{0, 4}; // .bf
constexpr AuxField x_size{4, 4};       // object, member, tag
constexpr AuxField x_fsize{4, 4};      // function
constexpr AuxField x_nreloc{4, 2};     // section
constexpr AuxField x_lnno{4, 2};       // .bf, .ef, .bb, .eb
constexpr AuxField x_nlinno{6, 2};     // section
constexpr AuxField x_line_count{6, 2}; // .bf
constexpr AuxField x_lnnoptr{8, 4};    // function
constexpr AuxField x_frame_size{8, 4}; // .bf
constexpr AuxField x_endndx{12, 4};    // function, .bf, .bb, tag: the entry behind its end
constexpr std::array<AuxField, 4> x_dimen{{{8, 2}, {10, 2}, {12, 2}, {14, 2}}};

struct AuxEntry {
    static constexpr std::size_t size = SymbolEntry::size;
    static constexpr std::size_t x_fname_length = 14;

    constexpr std::uint32_t get(AuxField field) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < field.width; ++i)
            value |= std::uint32_t{bytes[field.offset + i]} << 8 * i;
        return value;
    }

    constexpr void set(AuxField field, std::uint32_t value) {
        for (std::size_t i = 0; i < field.width; ++i)
            bytes[field.offset + i] = static_cast<std::uint8_t>(value >> 8 * i);
    }

    constexpr void set_x_fname(std::string_view name) {
        for (std::size_t i = 0; i < x_fname_length; ++i)
            bytes[i] = i < name.size() ? name[i] : '\0';
    }

    std::array<std::uint8_t, size> bytes{};
};

} // namespace kavrin::coff
