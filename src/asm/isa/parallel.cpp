/*
 * Encodes two instructions that share one word. The constructor finds the pair in a table, in
 * either order, and takes from it the opcode and a layout for each half; parse_half then reads the
 * operands of one half and puts them into the fields its layout names. The layouts of a pair are
 * chosen so that the halves fill different fields. A multiply with an add is the exception in that
 * its fields depend on the operands: each half records a type, and settle_type completes the word
 * once both are known.
 */
#include "asm/isa/parallel.h"

#include "asm/isa/encoders.h"

namespace kavrin::assembler {
namespace {

using enum HalfLayout;

struct PairRow {
    std::string_view a;
    std::string_view b;
    // The upper half of the word, with zeros in the bits of the operand fields.
    std::uint16_t opcode;
    // Belongs to the name a, wherever that stands in the source: for STI || LDI the table's LDI
    // row makes the first half second_store and the second half unary.
    HalfLayout layout_a;
    HalfLayout layout_b;
};

// clang-format off
constexpr PairRow parallel_table[] = {
    {"FRIEEE", "STF",  0xF200, conversion,   second_store},
    {"TOIEEE", "STF",  0xF000, conversion,   second_store},
    {"ABSI",   "STI",  0xCA00, unary,        second_store},
    {"ABSF",   "STF",  0xC800, unary,        second_store},
    {"FIX",    "STI",  0xD400, unary,        second_store},
    {"FLOAT",  "STF",  0xD600, unary,        second_store},
    {"LDI",    "STI",  0xDA00, unary,        second_store},
    {"LDF",    "STF",  0xD800, unary,        second_store},
    {"NEGI",   "STI",  0xE400, unary,        second_store},
    {"NEGF",   "STF",  0xE200, unary,        second_store},
    {"NOT",    "STI",  0xE600, unary,        second_store},
    {"ADDI",   "STI",  0xCE00, commutative,  second_store},
    {"ADDF",   "STF",  0xCC00, commutative,  second_store},
    {"AND",    "STI",  0xD000, commutative,  second_store},
    {"MPYI",   "STI",  0xE000, commutative,  second_store},
    {"MPYF",   "STF",  0xDE00, commutative,  second_store},
    {"OR",     "STI",  0xE800, commutative,  second_store},
    {"XOR",    "STI",  0xEE00, commutative,  second_store},
    {"ASH",    "STI",  0xD200, ordered,      second_store},
    {"LSH",    "STI",  0xDC00, ordered,      second_store},
    {"SUBI",   "STI",  0xEC00, ordered,      second_store},
    {"SUBF",   "STF",  0xEA00, ordered,      second_store},
    {"STI",    "STI",  0xC200, first_store,  second_store},
    {"STF",    "STF",  0xC000, first_store,  second_store},
    {"STI1",   "STI2", 0xC200, second_store, first_store},
    {"STF1",   "STF2", 0xC000, second_store, first_store},
    {"LDI",    "LDI",  0xC600, unary,        second_load},
    {"LDF",    "LDF",  0xC400, unary,        second_load},
    {"LDI1",   "LDI2", 0xC600, second_load,  unary},
    {"LDF1",   "LDF2", 0xC400, second_load,  unary},
    {"MPYI",   "ADDI", 0x8800, multiply,     add},
    {"MPYF",   "ADDF", 0x8000, multiply,     add},
    {"MPYI",   "SUBI", 0x8C00, multiply,     add},
    {"MPYF",   "SUBF", 0x8400, multiply,     add},
};
// clang-format on

// Where the fields of a pair word begin.
constexpr int type_field = 24;
// The two destination bits lie where other pairs have the low bits of their high register. That
// works because no layout of a multiply or an add uses high_register.
constexpr int product_field = 23; // R0 or R1
constexpr int sum_field = 22;     // R2 or R3
constexpr int high_register = 22;
constexpr int middle_register = 19;
constexpr int low_register = 16;
// An indirect field has 8 bits, a code of five above a register number of three.
constexpr int high_indirect = 8;
constexpr int low_indirect = 0;

// The types of a multiply with an add, named by the multiply's sources.
enum : std::uint32_t {
    both_indirect,
    mixed, // and the add's register source comes first
    both_registers,
    mixed_reversed, // and the add's indirect source comes first
};

// only_short makes the parser return the 8-bit field and refuse a displacement above 1, for which
// a pair has no room.
constexpr Forms short_indirect{Accept::indirect, Accept::only_short};
constexpr Forms either_source = short_indirect | Accept::reg;

// A second source that is a register is the default destination.
Operand read_destination(const Operand& second_source, OperandParser& operands) {
    // An indirect second source cannot be written to, so here the destination must be given.
    if (!second_source.is(Mode::reg))
        return operands.read(Accept::reg);
    const Operand destination = operands.read({Accept::reg, Accept::nothing});
    return destination.is(Mode::absent) ? second_source : destination;
}

// The one bit that chooses between a register and the next.
std::uint32_t destination_bit(const Operand& destination, target::Register first, Message otherwise,
                              OperandParser& operands) {
    // The subtraction is unsigned, so a register below the first wraps round and fails the same
    // test: R1 as the sum gives 1 - 2, far above 1. A destination taken over from the second
    // source is checked likewise.
    const std::uint32_t choice = destination.bits() - hardware_code(first);
    if (choice > 1)
        operands.report(otherwise);
    // Keeps the result to one bit even after an error, so that it cannot spill into the field
    // above.
    return choice & 1;
}

} // namespace

ParallelPair::ParallelPair(std::string_view first, std::string_view second,
                           Diagnostics& diagnostics) {
    for (const PairRow& row : parallel_table) {
        // For a pair of equal names, such as STI || STI, this is true at once, so the half written
        // first gets layout_a.
        const bool in_order = row.a == first && row.b == second;
        if (in_order || (row.a == second && row.b == first)) {
            word_ = upper_half(row.opcode);
            first_layout_ = in_order ? row.layout_a : row.layout_b;
            second_layout_ = in_order ? row.layout_b : row.layout_a;
            return;
        }
    }
    diagnostics.report(Message::invalid_pair);
}

void ParallelPair::parse_half(HalfLayout layout, OperandParser& operands) {
    // Has to come before the first read, as the register fields are just three bits wide.
    operands.restrict_to_pair_registers();
    if (layout == conversion && !operands.is_m71())
        operands.report(Message::invalid_pair);

    switch (layout) {
    case conversion:
    case unary:
        // Together with high_register this leaves low_register and high_indirect free, which are
        // the fields of second_store.
        put(operands.read(short_indirect), low_indirect);
        return put(operands.read(Accept::reg), high_register);
    case second_load:
        put(operands.read(short_indirect), high_indirect);
        return put(operands.read(Accept::reg), middle_register);
    case first_store:
        // A store names its register first and its address second, the reverse of a load.
        put(operands.read(Accept::reg), high_register);
        return put(operands.read(short_indirect), low_indirect);
    case second_store:
        put(operands.read(Accept::reg), low_register);
        return put(operands.read(short_indirect), high_indirect);
    case commutative:
    case ordered: return parse_operation(layout == commutative, operands);
    case multiply: return parse_multiply(operands);
    case add: return parse_add(operands);
    case invalid:
        // The operands are still read, so that errors in them are reported, but nothing goes into
        // the word.
        operands.read(either_source);
        operands.read(either_source);
        operands.read({Accept::reg, Accept::nothing});
    }
}

// One source is a register and the other indirect, and each kind has a fixed field. ADDI *AR0, R1
// therefore gives the same source fields as ADDI R1, *AR0. An ordered operation must begin with
// the register, because the word does not record a swap.
void ParallelPair::parse_operation(bool is_commutative, OperandParser& operands) {
    const Operand first = operands.read(is_commutative ? either_source : Accept::reg);
    const bool register_first = first.is(Mode::reg);
    const Operand second = operands.read(register_first ? short_indirect : Accept::reg);
    put(register_first ? first : second, middle_register);
    put(register_first ? second : first, low_indirect);
    put(read_destination(second, operands), high_register);
}

// The sources decide which fields remain for the add. Two registers leave both indirect fields,
// two indirect operands leave low_register and middle_register, and a mixed pair leaves
// low_register and low_indirect.
void ParallelPair::parse_multiply(OperandParser& operands) {
    const Operand first = operands.read(either_source);
    const Operand second = operands.read(either_source);
    word_ |= destination_bit(read_destination(second, operands), target::Register::R0,
                             Message::multiply_destination_required, operands)
             << product_field;

    if (first.is(Mode::reg) && second.is(Mode::reg)) {
        multiply_type_ = both_registers;
        put(first, low_register);
        put(second, middle_register);
    } else if (first.is(Mode::reg) || second.is(Mode::reg)) {
        // The order of the two is not kept, which is possible because a product does not depend on
        // it.
        multiply_type_ = mixed;
        put(first, first.is(Mode::reg) ? middle_register : high_indirect);
        put(second, second.is(Mode::reg) ? middle_register : high_indirect);
    } else {
        multiply_type_ = both_indirect;
        put(first, low_indirect);
        put(second, high_indirect);
    }
    settle_type(operands);
}

void ParallelPair::parse_add(OperandParser& operands) {
    const Operand first = operands.read(either_source);
    const Operand second = operands.read(either_source);
    word_ |= destination_bit(read_destination(second, operands), target::Register::R2,
                             Message::add_destination_required, operands)
             << sum_field;

    if (first.is(Mode::reg)) {
        // The type is named by what the multiply must have, hence the reversal: an add of two
        // registers needs a multiply with both sources indirect.
        add_type_ = second.is(Mode::reg) ? both_indirect : mixed;
        put(first, low_register);
        put(second, second.is(Mode::reg) ? middle_register : low_indirect);
    } else {
        // With the indirect source first the fields are those of mixed, but the type differs,
        // since for a subtraction the order counts.
        add_type_ = second.is(Mode::reg) ? mixed_reversed : both_registers;
        put(first, low_indirect);
        put(second, second.is(Mode::reg) ? low_register : high_indirect);
    }
    settle_type(operands);
}

// The add must use just the fields that the multiply leaves.
void ParallelPair::settle_type(OperandParser& operands) {
    // Both halves call this, and the one parsed last does the work, so the multiply and the add
    // may come in either order.
    if (!multiply_type_ || !add_type_)
        return;
    // A reversed add fits a mixed multiply, and its own type 3 goes into the word. MPYF R0, R1
    // with ADDF R2, R3 gives types 2 and 0 and is refused: four register sources do not fit.
    if (multiply_type_ == (add_type_ == mixed_reversed ? mixed : *add_type_))
        word_ |= *add_type_ << type_field;
    else
        operands.report(Message::incompatible_modes);
}

} // namespace kavrin::assembler
