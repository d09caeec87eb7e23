/*
 * Turns one instruction word into an Instruction, or throws a Fault for a word that it does not
 * accept. The top three bits pick a format; its method looks the opcode up in a table by the upper
 * half, with the operand fields masked off, and builds the operands from the remaining bits. The
 * methods fill in a shared instruction_, and some read back what was set earlier, so the delay
 * flag must be in place before a relative target is worked out. check() then applies the rules
 * that hold across formats, to both halves. reads_floating() and writes_floating() steer how
 * immediates, paired stores and registers are treated.
 */
#include "sim/instruction.h"

#include "common/target/arithmetic.h"
#include "sim/fault.h"
#include "sim/floating.h"

#include <algorithm>
#include <span>

namespace kavrin::sim {
namespace {

using enum Opcode;
using Kind = Operand::Kind;
using target::Register;

struct Encoding {
    std::uint16_t upper_half; // without its operand fields
    Opcode opcode;
};

// Looked up with mask 0xFF80, which drops the mode in bits 22-21 and the register in bits 20-16.
// An upper half of 0x0861 becomes 0x0800, LDI, with mode 3 and register 1.
constexpr Encoding two_operand_encodings[] = {
    {0x0000, ABSF},   {0x0080, ABSI},  {0x0100, ADDC}, {0x0180, ADDF}, {0x0200, ADDI},
    {0x0280, AND},    {0x0300, ANDN},  {0x0380, ASH},  {0x0400, CMPF}, {0x0480, CMPI},
    {0x0500, FIX},    {0x0580, FLOAT}, {0x0600, IDLE}, {0x0700, LDF},  {0x0800, LDI},
    {0x0980, LSH},    {0x0A00, MPYF},  {0x0A80, MPYI}, {0x0B80, NEGF}, {0x0C00, NEGI},
    {0x0C80, NOP},    {0x0D80, NOT},   {0x0E00, POP},  {0x0E80, POPF}, {0x0F00, PUSH},
    {0x0F80, PUSHF},  {0x1000, OR},    {0x1100, RND},  {0x1380, RPTS}, {0x1400, STF},
    {0x1500, STI},    {0x1680, SUBB},  {0x1700, SUBC}, {0x1780, SUBF}, {0x1800, SUBI},
    {0x1900, SUBRF},  {0x1980, SUBRI}, {0x1A00, TSTB}, {0x1A80, XOR},  {0x1D80, MPYSHI},
    {0x1E00, MPYUHI}, {0x1E80, LDA},
};

// The mask 0xEF80 also drops bit 28, so one row serves both operand forms.
constexpr Encoding three_operand_encodings[] = {
    {0x2000, ADDC}, {0x2080, ADDF}, {0x2100, ADDI},   {0x2180, AND},    {0x2200, ANDN},
    {0x2280, ASH},  {0x2300, CMPF}, {0x2380, CMPI},   {0x2400, LSH},    {0x2480, MPYF},
    {0x2500, MPYI}, {0x2580, OR},   {0x2600, SUBB},   {0x2680, SUBF},   {0x2700, SUBI},
    {0x2780, TSTB}, {0x2800, XOR},  {0x2880, MPYSHI}, {0x2900, MPYUHI},
};

// Rows repeat an opcode because bits 24-23 number the byte; for halves only bit 23 does, and bit
// 24 tells LH from LHU.
constexpr Encoding part_word_encodings[] = {
    {0xB000, LB},  {0xB080, LB},  {0xB100, LB}, {0xB180, LB}, {0xB200, LBU}, {0xB280, LBU},
    {0xB300, LBU}, {0xB380, LBU}, {0xBA00, LH}, {0xBA80, LH}, {0xBB00, LHU}, {0xBB80, LHU},
};

constexpr Encoding unary_store_encodings[] = {
    {0xC800, ABSF}, {0xCA00, ABSI}, {0xD400, FIX},  {0xD600, FLOAT}, {0xD800, LDF},
    {0xDA00, LDI},  {0xE200, NEGF}, {0xE400, NEGI}, {0xE600, NOT},
};

constexpr Encoding binary_store_encodings[] = {
    {0xCC00, ADDF}, {0xCE00, ADDI}, {0xD000, AND},  {0xD200, ASH},  {0xDC00, LSH}, {0xDE00, MPYF},
    {0xE000, MPYI}, {0xE800, OR},   {0xEA00, SUBF}, {0xEC00, SUBI}, {0xEE00, XOR},
};

// Both halves of such a pair do the same operation.
constexpr Encoding twin_encodings[] = {{0xC000, STF}, {0xC200, STI}, {0xC400, LDF}, {0xC600, LDI}};

bool is_one_of(Opcode opcode, std::initializer_list<Opcode> set) {
    return std::ranges::find(set, opcode) != set.end();
}

[[noreturn]] void unknown() {
    throw Fault{"unknown or unsupported instruction"};
}

bool is_assigned(std::uint32_t code) {
    return std::ranges::find(target::register_table, code, &target::RegisterInfo::hardware_code) !=
           target::register_table.end();
}

Operand immediate(std::uint64_t value) {
    return {.kind = Kind::immediate, .value = value};
}

Operand signed_immediate(std::uint32_t field, int width) {
    // The cast to 32 bits keeps the sign out of the upper half of the 64-bit value: 0xFF of width
    // 8 becomes 0xFFFFFFFF.
    return immediate(static_cast<std::uint32_t>(target::sign_extend(target::wrap(field), width)));
}

// The modes come in groups of eight: with a displacement, with IR0, with IR1; then the plain one.
Operand indirect(std::uint32_t mode, std::uint32_t number, std::uint32_t displacement) {
    constexpr std::uint32_t plain = 24;
    constexpr std::array updates{Operand::Update::none, Operand::Update::before,
                                 Operand::Update::after};
    constexpr std::array indexes{0, code(Register::IR0), code(Register::IR1)};
    const auto base = static_cast<std::uint8_t>(code(Register::AR0) + number);
    if (mode == plain)
        return {.kind = Kind::indirect, .reg = base};
    // Mode 24 has been handled, so a valid mode / 8 is 0 to 2. Mode 13 reads as index IR0 (13 / 8
    // = 1), subtracted (odd), with the update after (13 % 8 / 2 = 2). The fourth pair of a group
    // has no entry in updates and ends here.
    if (mode > plain || mode % 8 / 2 >= updates.size())
        throw Fault{"circular or bit-reversed addressing"};
    return {.kind = Kind::indirect,
            .reg = base,
            .index = static_cast<std::uint8_t>(indexes[mode / 8]),
            .subtracts = mode % 2 != 0,
            .update = updates[mode % 8 / 2],
            .value = displacement};
}

class Decoder {
public:
    Decoder(std::uint32_t word, std::uint32_t address, Model model)
        : word_(word), address_(address), model_(model) {}

    Instruction decode() {
        switch (bits(31, 29)) {
        case 0: decode_two_operands(); break;
        case 1: decode_three_operands(); break;
        case 2: decode_conditional_load(); break;
        case 3: decode_control(); break;
        case 4: decode_multiply_pair(); break;
        case 5: decode_part_word_load(); break;
        // Values 6 and 7 both land here, as the tables for memory pairs use prefixes from 0xC000
        // up.
        default: decode_memory_pair();
        }
        // Comes last because check() reads the delay flag and the finished operands. A single
        // instruction passes its untouched second half through as well.
        std::ranges::for_each(instruction_.halves, [this](Operation& half) { check(half); });
        return instruction_;
    }

private:
    // The order matters: the values are the codes of bits 22-21, which mode() returns as they are.
    enum Mode : std::uint32_t { register_mode, direct_mode, indirect_mode, immediate_mode };

    std::uint32_t bits(int high, int low) const {
        return word_ >> low & target::low_mask(high - low + 1);
    }
    bool bit(int position) const { return bits(position, position) != 0; }
    std::uint32_t upper_half() const { return bits(31, 16); }
    std::uint32_t mode() const { return bits(22, 21); }

    // Fields that an instruction has no use for hold zeros.
    void require_zero(int high, int low) const {
        if (bits(high, low) != 0)
            unknown();
    }

    // Returns null instead of throwing, so that decode_memory_pair() can try one table after
    // another; opcode_in() is for the last or only table.
    const Encoding* find(std::span<const Encoding> table, std::uint32_t mask) const {
        const auto row = std::ranges::find(table, upper_half() & mask, &Encoding::upper_half);
        return row == table.end() ? nullptr : &*row;
    }

    Opcode opcode_in(std::span<const Encoding> table, std::uint32_t mask) const {
        const Encoding* row = find(table, mask);
        if (!row)
            unknown();
        return row->opcode;
    }

    void require_m71() const {
        if (model_ != Model::m71)
            throw Fault{"M71 instruction, format or register on the M61"};
    }

    Operand reg(int high, int low) const {
        // A wide field such as bits 15-0 is looked up whole, so stray upper bits count toward the
        // number and are not dropped.
        const std::uint32_t number = bits(high, low);
        if (!is_assigned(number))
            unknown();
        if (number >= code(Register::R8))
            require_m71();
        return {.kind = Kind::reg, .reg = static_cast<std::uint8_t>(number)};
    }

    Operand destination() const { return reg(20, 16); }
    Operand direct() const { return {.kind = Kind::direct, .value = bits(15, 0)}; }
    Operand long_indirect() const { return indirect(bits(15, 11), bits(10, 8), bits(7, 0)); }

    // The two forms of an eight-bit field.
    Operand short_indirect(int low) const {
        // Five bits of mode and three of register leave no room for a displacement, so it is 1.
        return indirect(bits(low + 7, low + 3), bits(low + 2, low), 1);
    }
    Operand displaced(int low) const {
        // Here the upper five bits are the displacement and the mode is fixed at 0, added without
        // an update. The field 0x2B means AR3 plus 5, while short_indirect() would read mode 5:
        // AR3, then lowered by 1.
        return indirect(0, bits(low + 2, low), bits(low + 7, low + 3));
    }

    Operand source(Opcode opcode) const {
        switch (mode()) {
        case register_mode: return reg(15, 0);
        case direct_mode: return direct();
        case indirect_mode: return long_indirect();
        default:
            // An immediate follows the type that the instruction reads: the short floating format,
            // zero-extended for the bitwise operations, sign-extended otherwise. 0xFFFF is 0xFFFF
            // to AND but 0xFFFFFFFF to ADDI.
            if (reads_floating(opcode))
                return immediate(from_short(bits(15, 0)));
            return is_one_of(opcode, {AND, ANDN, OR, XOR}) ? immediate(bits(15, 0))
                                                           : signed_immediate(bits(15, 0), 16);
        }
    }

    void set_condition(std::uint32_t condition) {
        constexpr std::uint32_t unassigned = 11;
        constexpr std::uint32_t last = 20;
        if (condition == unassigned || condition > last)
            throw Fault{"unknown condition"};
        instruction_.condition = condition;
    }

    void single(const Operation& operation) { instruction_.halves[0] = operation; }

    void pair(const Operation& first, const Operation& second) {
        instruction_.halves = {first, second};
        instruction_.is_pair = true;
    }

    void decode_two_operands() {
        constexpr std::uint32_t ldpk = 0x1F70;
        // Compared on the full upper half before the lookup, because the table has no row for it.
        // The destination number, 16, is part of the constant itself.
        if (upper_half() == ldpk) {
            require_m71();
            return single({LDA, immediate(bits(15, 0)), {}, destination()});
        }
        const Opcode opcode = opcode_in(two_operand_encodings, 0xFF80);
        switch (opcode) {
        case IDLE: require_zero(22, 0); return single({IDLE});
        case NOP: return decode_nop();
        case PUSH:
        case PUSHF: return single({opcode, stacked_register()});
        case POP:
        case POPF: return single({opcode, {}, {}, stacked_register()});
        case RPTS:
            // The destination field is only checked, not stored: RPTS keeps nothing but its count
            // as an operand.
            if (destination().reg != code(Register::RC))
                unknown();
            return single({RPTS, source(opcode)});
        case STF:
        case STI: return decode_store(opcode);
        default: break;
        }
        const bool is_unary =
            is_one_of(opcode, {ABSF, ABSI, FIX, FLOAT, LDA, LDF, LDI, NEGF, NEGI, NOT, RND});
        // In the binary operations the destination is also the second source, so SUBI, which gives
        // b - a, takes the source from the destination.
        single({opcode, source(opcode), is_unary ? Operand() : destination(), destination()});
    }

    void decode_nop() {
        require_zero(20, 16);
        if (mode() == indirect_mode)
            return single({NOP, long_indirect()});
        if (mode() != register_mode)
            unknown();
        require_zero(15, 0);
        single({NOP});
    }

    // PUSH, POP and their floating forms are coded in the direct mode, with no address.
    Operand stacked_register() const {
        if (mode() != direct_mode)
            unknown();
        require_zero(15, 0);
        return destination();
    }

    // The modes that a store has no use for mark STIK.
    void decode_store(Opcode opcode) {
        if (mode() == direct_mode || mode() == indirect_mode)
            return single({opcode, destination(), {}, source(opcode)});
        if (opcode != STI)
            unknown();
        require_m71();
        // Bits 20-16 hold a value from -16 to 15 where other stores name a register, and the two
        // spare modes stand for direct and indirect addresses.
        single({STI,
                signed_immediate(bits(20, 16), 5),
                {},
                mode() == register_mode ? direct() : long_indirect()});
    }

    void decode_three_operands() {
        const Opcode opcode = opcode_in(three_operand_encodings, 0xEF80);
        // Bit 28 selects the form. Without it, bit 22 governs the low field and bit 21 the high
        // one; with it, the two bits change places.
        if (!bit(28))
            return single({opcode, bit(22) ? short_indirect(0) : reg(7, 0),
                           bit(21) ? short_indirect(8) : reg(15, 8), destination()});
        require_m71();
        // The low field would be an eight-bit integer immediate, which a floating operation cannot
        // take.
        if (!bit(21) && reads_floating(opcode))
            unknown();
        single({opcode, bit(21) ? displaced(0) : signed_immediate(bits(7, 0), 8),
                bit(22) ? displaced(8) : reg(15, 8), destination()});
    }

    void decode_conditional_load() {
        const Opcode opcode = bit(28) ? LDIcc : LDFcc;
        set_condition(bits(27, 23));
        single({opcode, source(opcode), {}, destination()});
    }

    void decode_part_word_load() {
        const Opcode opcode = opcode_in(part_word_encodings, 0xFF80);
        if (mode() == immediate_mode)
            unknown();
        const bool is_byte = opcode == LB || opcode == LBU;
        // The second operand is the bit offset of the part within its word: byte 2 gives 16, and
        // so does the upper half.
        single({opcode, source(opcode), immediate(is_byte ? 8 * bits(24, 23) : 16 * bits(23, 23)),
                destination()});
    }

    Operand relative_target(int width) const {
        // The flag must be set before this runs. From address 0x100 an offset of -2 leads to 0xFF,
        // or to 0x101 when delayed. The offset is a 32-bit pattern, so the sum is cut to 32 bits
        // to make it count backward.
        const int origin = instruction_.is_delayed ? 3 : 1;
        return immediate(
            static_cast<std::uint32_t>(address_ + origin + signed_immediate(word_, width).value));
    }

    void long_branch(Opcode opcode, bool is_delayed) {
        // Set ahead of the operand, since relative_target() reads it.
        instruction_.is_delayed = is_delayed;
        single({opcode, model_ == Model::m71 ? relative_target(24) : immediate(bits(23, 0))});
    }

    void conditional_branch(Opcode opcode, Operand counter = {}) {
        instruction_.is_delayed = bit(21);
        set_condition(bits(20, 16));
        // Bit 25 belongs to the opcode byte: it tells a relative target, as in 0x6A, from one in a
        // register, as in 0x68.
        single({opcode, bit(25) ? relative_target(16) : reg(15, 0), counter});
    }

    // B and BD, or (M71) BAT and BAF.
    Opcode branch_variant() const {
        // Bit 21 is the lowest bit of this field and also what conditional_branch() takes as the
        // delay, so BRAT and BRAF come out delayed.
        switch (bits(23, 21)) {
        case 0:
        case 1: return BR;
        case 3: return BRAT;
        case 5: return BRAF;
        default: unknown();
        }
    }

    // M61 sets bit 5 beside the five bits of the number; M71 has nine bits.
    Operand trap_number() const {
        constexpr std::uint32_t m61_vector = 0x20;
        constexpr std::uint32_t last_trap = 31; // the test bench binds no others
        const std::uint32_t field = bits(15, 0);
        // The exclusive or also rejects a missing bit 5: 0x25 becomes 5, but 0x05 becomes 0x25,
        // which is above the last trap.
        const std::uint32_t number = model_ == Model::m61 ? field ^ m61_vector : field;
        if (number > last_trap)
            unknown();
        return immediate(number);
    }

    void decode_control() {
        switch (bits(31, 24)) {
        case 0x60:
        case 0x61: return long_branch(BR, bit(24));
        case 0x62: return long_branch(CALL, false);
        case 0x63: return long_branch(LAJ, true);
        case 0x64:
        case 0x65: return long_branch(RPTB, bit(24));
        case 0x68:
        case 0x6A: return conditional_branch(branch_variant());
        case 0x6C:
        case 0x6D:
        case 0x6E:
        case 0x6F:
            // Four opcode bytes share this case because bit 24 is the top bit of the counter's
            // number.
            return conditional_branch(
                DB, {Kind::reg, static_cast<std::uint8_t>(code(Register::AR0) + bits(24, 22))});
        case 0x70:
        case 0x72: require_zero(23, 22); return conditional_branch(bit(21) ? LAJ : CALL);
        case 0x74: require_zero(23, 16); return single({TRAP, trap_number()});
        case 0x78:
            require_zero(22, 21);
            require_zero(15, 0);
            set_condition(bits(20, 16));
            return single({bit(23) ? RETS : RETI});
        case 0x79:
            require_m71();
            require_zero(22, 16);
            instruction_.is_delayed = bit(23);
            return single({RPTB, reg(15, 0)});
        default: unknown();
        }
    }

    void decode_multiply_pair() {
        if (bit(28))
            unknown();
        const Operand r1 = reg(21, 19);
        const Operand r2 = reg(18, 16);
        const Operand m1 = short_indirect(8);
        const Operand m2 = short_indirect(0);
        // Each row uses the two registers and the two memory operands once: the first pair feeds
        // the multiplication, the second the addition. Order matters for a subtraction, which
        // gives b - a, so row 0 yields r1 - r2.
        const std::array<std::array<Operand, 4>, 4> layouts{
            {{m2, m1, r2, r1}, {m1, r1, r2, m2}, {r2, r1, m2, m1}, {m1, r1, m2, r2}}};
        const auto& sources = layouts[bits(25, 24)];

        // One bit chooses the register. It reads as 0 or 1 and is then moved up to count from R2,
        // while the product goes to register 0 or 1.
        Operand sum = reg(22, 22);
        sum.reg += code(Register::R2);
        const Opcode addition = bit(27) ? (bit(26) ? SUBI : ADDI) : (bit(26) ? SUBF : ADDF);
        pair({bit(27) ? MPYI : MPYF, sources[0], sources[1], reg(23, 23)},
             {addition, sources[2], sources[3], sum});
        instruction_.spoils_flags = true;
    }

    void decode_memory_pair() {
        constexpr std::uint32_t mask = 0xFE00;
        // The store's type follows what the other half writes, not what it reads: beside FIX it is
        // STI, beside FLOAT it is STF.
        const auto with_store = [this](const Operation& operation) {
            pair(
                {writes_floating(operation.opcode) ? STF : STI, reg(18, 16), {}, short_indirect(8)},
                operation);
        };
        if (const Encoding* row = find(unary_store_encodings, mask))
            return with_store({row->opcode, short_indirect(0), {}, reg(24, 22)});
        // The register comes first and memory second, so SUBI here takes the register from the
        // memory operand.
        if (const Encoding* row = find(binary_store_encodings, mask))
            return with_store({row->opcode, reg(21, 19), short_indirect(0), reg(24, 22)});

        const Opcode opcode = opcode_in(twin_encodings, mask);
        if (opcode == STF || opcode == STI)
            return with_store({opcode, reg(24, 22), {}, short_indirect(0)});
        // Two loads remain. Unlike the pairs with a store, they set spoils_flags.
        pair({opcode, short_indirect(8), {}, reg(21, 19)},
             {opcode, short_indirect(0), {}, reg(24, 22)});
        instruction_.spoils_flags = true;
    }

    void check(Operation& half) const {
        const Opcode opcode = half.opcode;
        if (is_one_of(opcode, {LDA, MPYSHI, MPYUHI, LB, LBU, LH, LHU, BRAF, BRAT, LAJ}) ||
            (opcode == RPTB && instruction_.is_delayed))
            require_m71();
        // Comparisons deliver flags alone, so the register decoded as their destination is dropped
        // and cannot be written.
        if (is_one_of(opcode, {CMPF, CMPI, TSTB}))
            half.d = {};
        // The accepted destinations are one run of register codes, from AR0 to SP.
        if (opcode == LDA && (half.d.reg < code(Register::AR0) || half.d.reg > code(Register::SP)))
            unknown();

        const auto is_narrow = [](const Operand& operand) {
            return operand.kind == Kind::reg && !is_extended(operand.reg);
        };
        // Sources and destination are tested apart because a conversion is floating on one side
        // only: FIX may write a narrow register but not read one. Memory and immediate operands
        // pass.
        if ((reads_floating(opcode) && (is_narrow(half.a) || is_narrow(half.b))) ||
            (writes_floating(opcode) && is_narrow(half.d)))
            throw Fault{"floating operand in a register that is not extended"};
    }

    std::uint32_t word_;
    std::uint32_t address_;
    Model model_;
    Instruction instruction_;
};

// FIX and FLOAT are left out, as they are floating on one side; reads_floating() and
// writes_floating() add the one that concerns them.
bool is_all_floating(Opcode opcode) {
    switch (opcode) {
    case ABSF:
    case ADDF:
    case CMPF:
    case LDF:
    case LDFcc:
    case MPYF:
    case NEGF:
    case POPF:
    case PUSHF:
    case RND:
    case STF:
    case SUBF:
    case SUBRF: return true;
    default: return false;
    }
}

} // namespace

bool reads_floating(Opcode opcode) {
    return opcode == FIX || is_all_floating(opcode);
}

bool writes_floating(Opcode opcode) {
    return opcode == FLOAT || is_all_floating(opcode);
}

Instruction decode(std::uint32_t word, std::uint32_t address, Model model) {
    return Decoder(word, address, model).decode();
}

} // namespace kavrin::sim
