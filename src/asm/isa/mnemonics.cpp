/*
 * Expands three constant tables into one flat list with an entry for each spelling of an
 * instruction. make_mnemonics appends the plain instructions first, then each conditional family
 * crossed with the condition table, then the families that pick a byte or half of a word. An entry
 * joins an owned name to the class that tells how its operands are read and to the upper half of
 * the instruction word, into which a condition or part number is already merged. The vector passed
 * from step to step is the only state.
 */
#include "asm/isa/mnemonics.h"

#include "common/host/format.h"

namespace kavrin::assembler {
namespace {

using enum InstructionClass;
using enum Trait;

// A row with a three-operand opcode also stands for the mnemonic that ends in 3.
struct Instruction {
    // A view of a literal, so it outlives the walk over the table and can be handed on as
    // Mnemonic::operation.
    std::string_view name;
    InstructionClass instruction_class;
    // Not unique: STI, STI1 and STI2 share 0x1500, and LDP has the same 0x5000 that LDIU gets from
    // its family. The number alone does not lead back to a name.
    std::uint16_t opcode;
    Flags<Trait> traits;
    std::uint16_t three_operand_opcode = 0;
};

// One mnemonic for each condition: B + NZ + D.
struct ConditionalFamily {
    // The base is not generated on its own, because the condition table has no empty name. B or
    // RETI without a condition therefore needs its own row in the table above.
    std::string_view base;
    std::string_view suffix;
    InstructionClass instruction_class;
    // Must be zero in the bits that take the condition: the lowest five, or for a load the five
    // from bit 7. A bit already set there would make different conditions come out alike.
    std::uint16_t opcode;
    Flags<Trait> traits;
};

// One mnemonic for each byte or half of a word: LB0 to LB3.
struct PartFamily {
    // There is no field for traits, since make_bytesel_forms gives all these families the same
    // one.
    std::string_view base;
    // The numbers run from 0 to parts - 1. A fifth part of LB would be 0xB000 | 4 << 7 = 0xB200,
    // which is already LBU0.
    int parts;
    std::uint16_t opcode;
};

struct Condition {
    std::string_view name;
    // Names may share a code: EQ and Z are both 5, so BEQ and BZ have the same opcode 0x6805. The
    // highest code is 20, which fits into five bits.
    int code;
};

// clang-format off
constexpr Instruction instructions[] = {
    {"SWI",    no_operands,         0x6600},
    {"IDLE",   no_operands,         0x0600},
    {"RETI",   no_operands,         0x7800},
    {"RETS",   no_operands,         0x7880},
    {"RETID",  no_operands,         0x7820, {delayed, m71_only}},
    {"BR",     long_branch,         0x6000},
    {"BRD",    long_branch,         0x6100, delayed},
    {"CALL",   long_branch,         0x6200},
    {"LAJ",    long_branch,         0x6300, {delayed, m71_only}},
    {"TRAP",   trap,                0x7400},
    {"LAT",    trap,                0x7480, m71_only},
    {"B",      branch,              0x6800},
    {"BD",     branch,              0x6820, delayed},
    {"POP",    stack,               0x0E20},
    {"PUSH",   stack,               0x0F20},
    {"ROLC",   rotate_left,         0x1260},
    {"ROL",    rotate_left,         0x11E0},
    {"RORC",   rotate_right,        0x1360},
    {"ROR",    rotate_right,        0x12E0},
    {"PUSHF",  stack,               0x0FA0, floating},
    {"POPF",   stack,               0x0EA0, floating},
    {"LDP",    load_page,           0x5000},
    {"RPTS",   repeat_single,       0x139B},
    {"NOP",    nop,                 0x0C80},
    {"IACK",   acknowledge,         0x1B00},
    {"LDPK",   load_page_immediate, 0x1F70, m71_only},
    {"STI",    store_integer,       0x1500},
    {"STI1",   store,               0x1500},
    {"STI2",   store,               0x1500},
    {"STII",   store,               0x1580},
    {"STIK",   store_immediate,     0x1500, m71_only},
    {"STF",    store,               0x1400, floating},
    {"STF1",   store,               0x1400, floating},
    {"STF2",   store,               0x1400, floating},
    {"STFI",   store,               0x1480, floating},
    {"SUBRB",  load,                0x1880},
    {"SUBRI",  load,                0x1980},
    {"LDI",    load,                0x0800},
    {"LDI1",   load,                0x0800},
    {"LDI2",   load,                0x0800},
    {"LDII",   load,                0x0880},
    {"SUBC",   load,                0x1700},
    {"LDM",    load_mantissa,       0x0900, floating},
    {"LDE",    load,                0x0680, floating},
    {"LDFI",   load,                0x0780, floating},
    {"LDF",    load,                0x0700, floating},
    {"LDF1",   load,                0x0700, floating},
    {"LDF2",   load,                0x0700, floating},
    {"SUBRF",  load,                0x1900, floating},
    {"LDA",    load_address,        0x1E80, m71_only},
    {"ABSI",   unary,               0x0080},
    {"FLOAT",  to_float,            0x0580},
    {"NOT",    unary,               0x0D80},
    {"NEGB",   unary,               0x0B00},
    {"NEGI",   unary,               0x0C00},
    {"SIGI",   signal,              0x1600},
    {"ABSF",   unary,               0x0000, floating},
    {"FIX",    to_integer,          0x0500, floating},
    {"NORM",   unary,               0x0D00, floating},
    {"RND",    unary,               0x1100, floating},
    {"NEGF",   unary,               0x0B80, floating},
    {"LDHI",   load_high,           0x1FE0, m71_only},
    {"FRIEEE", from_ieee,           0x1C00, m71_only},
    {"TOIEEE", to_ieee,             0x1B80, {floating, m71_only}},
    {"RCPF",   reciprocal,          0x1D00, {floating, m71_only}},
    {"RSQRF",  reciprocal,          0x1C80, {floating, m71_only}},
    {"ADDC",   binary,              0x0100, commutative, 0x2000},
    {"ADDI",   binary,              0x0200, commutative, 0x2100},
    {"AND",    binary,              0x0280, commutative, 0x2180},
    {"ANDN",   binary,              0x0300, {}, 0x2200},
    {"ASH",    binary,              0x0380, {}, 0x2280},
    {"LSH",    binary,              0x0980, {}, 0x2400},
    {"MPYI",   binary,              0x0A80, commutative, 0x2500},
    {"OR",     binary,              0x1000, commutative, 0x2580},
    {"SUBB",   binary,              0x1680, {}, 0x2600},
    {"SUBI",   binary,              0x1800, {}, 0x2700},
    {"XOR",    binary,              0x1A80, commutative, 0x2800},
    {"ADDF",   binary,              0x0180, {floating, commutative}, 0x2080},
    {"MPYF",   binary,              0x0A00, {floating, commutative}, 0x2480},
    {"SUBF",   binary,              0x1780, floating, 0x2680},
    {"MPYSHI", binary,              0x1D80, {commutative, m71_only}, 0x2880},
    {"MPYUHI", binary,              0x1E00, {commutative, m71_only}, 0x2900},
    {"CMPI",   compare,             0x0480, {}, 0x2380},
    {"TSTB",   compare,             0x1A00, commutative, 0x2780},
    {"CMPF",   compare,             0x0400, floating, 0x2300},
    {"DB",     decrement_branch,    0x6C00},
    {"DBD",    decrement_branch,    0x6C20, delayed},
    {"RPTB",   repeat_block,        0x6400},
    {"RPTBD",  repeat_block,        0x6500, {delayed, m71_only}},
    {"LDEP",   load_expansion,      0x7600, m71_only},
    {"LDPE",   store_expansion,     0x7680, m71_only},
};

// U has code 0, so BU gets the opcode of the plain B. CALL is different: alone it is a long branch
// with 0x6200, while CALLU is a branch with 0x7000.
constexpr ConditionalFamily conditional_families[] = {
    {"RETI", "",   no_operands,      0x7800},
    {"RETI", "D",  no_operands,      0x7820, {delayed, m71_only}},
    {"RETS", "",   no_operands,      0x7880},
    {"TRAP", "",   trap,             0x7400},
    {"LAT",  "",   trap,             0x7480, m71_only},
    {"B",    "",   branch,           0x6800},
    {"B",    "D",  branch,           0x6820, delayed},
    {"B",    "AF", branch,           0x68A0, {delayed, m71_only}},
    {"B",    "AT", branch,           0x6860, {delayed, m71_only}},
    {"CALL", "",   branch,           0x7000},
    {"LAJ",  "",   branch,           0x7020, {delayed, m71_only}},
    {"DB",   "",   decrement_branch, 0x6C00},
    {"DB",   "D",  decrement_branch, 0x6C20, delayed},
    {"LDI",  "",   load,             0x5000},
    {"LDF",  "",   load,             0x4000, floating},
};

// The distance between opcodes leaves room for the parts: four of them take 4 * 0x80 = 0x200, two
// take 0x100.
constexpr PartFamily part_families[] = {
    {"LB",  4, 0xB000}, {"LBU", 4, 0xB200}, {"LH", 2, 0xBA00}, {"LHU", 2, 0xBB00},
    {"LWL", 4, 0xB400}, {"LWR", 4, 0xB600}, {"MB", 4, 0xB800}, {"MH",  2, 0xBC00},
};

// Names are joined to base and suffix without a separator, so a new one must not spell a mnemonic
// that exists. A condition I, for instance, would turn LDI into the LDII of the plain table.
constexpr Condition condition_table[] = {
    {"U", 0},    {"LO", 1},  {"C", 1},     {"LS", 2},   {"HI", 3},   {"HS", 4}, {"NC", 4},
    {"EQ", 5},   {"Z", 5},   {"NZ", 6},    {"NE", 6},   {"N", 7},    {"LT", 7}, {"LE", 8},
    {"GT", 9},   {"P", 9},   {"GE", 10},   {"NN", 10},  {"NV", 12},  {"V", 13}, {"NUF", 14},
    {"UF", 15},  {"NLV", 16}, {"LV", 17},  {"NLUF", 18}, {"LUF", 19}, {"ZUF", 20},
};
// clang-format on

// A load has its register where the others have their condition, so its variant lies higher.
constexpr int load_variant_shift = 7;

// ADDI gives two entries: ADDI with class binary and opcode 0x0200, and ADDI3 with class binary3
// and opcode 0x2100. Both carry ADDI as their operation, so either spelling leads to the same row
// of the parallel pairs.
void make_plain_forms(const Instruction& row, std::vector<Mnemonic>& mnemonics) {
    const std::uint16_t three = row.three_operand_opcode;
    mnemonics.push_back(
        {std::string(row.name), row.instruction_class, row.traits, row.opcode, three, row.name});
    if (three != 0)
        mnemonics.push_back({std::string(row.name) + '3',
                             row.instruction_class == compare ? compare3 : binary3, row.traits,
                             three, three, row.name});
}

// LDIZ becomes 0x5000 | 5 << 7 = 0x5280, but BZ becomes 0x6800 | 5 = 0x6805. The members left out
// of the initializer are zero and empty: these entries have no three-operand form and no name
// among the parallel pairs.
void make_cond_forms(const ConditionalFamily& family, std::vector<Mnemonic>& mnemonics) {
    const int shift = family.instruction_class == load ? load_variant_shift : 0;
    for (const Condition& condition : condition_table)
        mnemonics.push_back({format("%s%s%s", family.base, condition.name, family.suffix),
                             family.instruction_class, family.traits,
                             static_cast<std::uint16_t>(family.opcode | condition.code << shift)});
}

// LB2 becomes 0xB000 | 2 << 7 = 0xB100. The part number sits above the register and mode fields,
// like the condition of a load.
void make_bytesel_forms(const PartFamily& family, std::vector<Mnemonic>& mnemonics) {
    for (int part = 0; part < family.parts; ++part)
        mnemonics.push_back(
            {format("%s%d", family.base, part), load_part, m71_only,
             static_cast<std::uint16_t>(family.opcode | part << load_variant_shift)});
}

} // namespace

// Each call builds the list anew and gives it to the caller. The operation views in it stay valid
// for the whole run, as they point to literals and not into the names beside them.
std::vector<Mnemonic> make_mnemonics() {
    std::vector<Mnemonic> mnemonics;
    for (const Instruction& row : instructions)
        make_plain_forms(row, mnemonics);
    for (const ConditionalFamily& family : conditional_families)
        make_cond_forms(family, mnemonics);
    for (const PartFamily& family : part_families)
        make_bytesel_forms(family, mnemonics);
    return mnemonics;
}

} // namespace kavrin::assembler
