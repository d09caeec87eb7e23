/*
 * Decides in two stages whether neighbouring instructions can become one parallel instruction.
 * `pair_candidate` looks at a single instruction when it is emitted and keeps it only if its
 * registers and operands can be encoded. `pair_parallel` later takes two lines, checks that the
 * second doesn't need a result of the first and that the combination exists, and returns the
 * joined text. An empty result means that the two stay separate.
 */
#include "codegen/emit/pairing.h"

namespace kavrin::codegen {
namespace {

PairClass class_of(const PairCandidate& half) {
    return instr_info(half.instr).pair_class;
}

bool is_store(const PairCandidate& half) {
    return class_of(half) == PairClass::store;
}

bool is_load(const PairCandidate& half) {
    return class_of(half) == PairClass::load;
}

// Immediate and direct operands never have `short_form` set, so they are refused here. The
// register test relies on R0 to R7 coming first in the enumeration.
bool is_encodable(const OperandDesc& operand) {
    return operand.is_register() ? operand.reg <= Register::R7 : operand.short_form;
}

// Loads, stores and unary operations have one real operand, passed twice, so both flags are equal
// for them. Add and multiply are accepted in any mix here, because what they allow depends on the
// other half and is checked when the pair is formed.
bool accepts_operands(PairClass pair_class, bool first_indirect, bool second_indirect) {
    switch (pair_class) {
    case PairClass::none: return false;
    case PairClass::load:
    case PairClass::store:
    case PairClass::unary: return first_indirect && second_indirect;
    case PairClass::logic: return first_indirect != second_indirect;
    case PairClass::shift: return !first_indirect && second_indirect;
    case PairClass::add:
    case PairClass::multiply: break;
    }
    return true;
}

int indirect_operands(const PairCandidate& half) {
    return int{half.first.is_indirect()} + int{half.second.is_indirect()};
}

// The second half would miss a result of the first, or overwrite it at the same moment.
bool depends_on(const PairCandidate& second, const PairCandidate& first) {
    // After `LDI *AR0++,R0`, a following `LDI *AR0,R1` must use the new AR0. In a pair both would
    // read the old one, so the two can't be joined.
    for (const OperandDesc& operand : {first.first, first.second}) {
        if (operand.modifies && reads_register(second, operand.reg))
            return true;
    }
    // Apart from an updated base, a store changes no register, and its `destination` is a register
    // it reads. Whether its memory matters to the second half is left to `has_parallel_form`.
    if (is_store(first))
        return false;
    return reads_register(second, first.destination) ||
           (!is_store(second) && second.destination == first.destination);
}

// SUBI isn't commutative, so its register and memory operands have fixed places. ADDI and MPYI
// need exactly one operand in memory, on either side. The remaining classes were already held to
// their operand rules by `accepts_operands`.
bool goes_with_store(const PairCandidate& half) {
    if (half.instr == Instr::SUBI)
        return half.first.is_register() && half.second.is_indirect();
    if (half.instr == Instr::ADDI || half.instr == Instr::MPYI)
        return indirect_operands(half) == 1;
    return true;
}

// The four sources together must hold exactly two in memory, however they are shared: both in the
// multiply, both in the addition, or one in each.
bool is_multiply_with_add(const PairCandidate& multiply, const PairCandidate& add) {
    return class_of(multiply) == PairClass::multiply && class_of(add) == PairClass::add &&
           (multiply.destination == Register::R0 || multiply.destination == Register::R1) &&
           (add.destination == Register::R2 || add.destination == Register::R3) &&
           indirect_operands(multiply) + indirect_operands(add) == 2;
}

bool has_parallel_form(const PairCandidate& first, const PairCandidate& second,
                       const Options& options) {
    if (is_store(first) && is_store(second))
        return options.workarounds_71 == 0;
    if (is_store(second))
        return goes_with_store(first);
    // The second half would read memory ahead of the store. Only within a structure copy is it
    // known to read another word.
    if (is_store(first))
        return first.instr == Instr::STI_COPY && is_load(second);
    if (options.workarounds_71 >= 2)
        return false;
    return (is_load(first) && is_load(second)) || is_multiply_with_add(first, second) ||
           is_multiply_with_add(second, first);
}

// "\tLDI\t*AR0,R0\n" -> "\tLDI1\t*AR0,R0\n"
std::string numbered(std::string text, char half) {
    // The last tab is the one between mnemonic and operands, so the digit lands at the end of the
    // name.
    text.insert(text.rfind('\t'), 1, half);
    return text;
}

} // namespace

std::optional<PairCandidate> pair_candidate(Instr instr, bool floating, const OperandDesc& first,
                                            const OperandDesc& second, Register destination) {
    if (!is_encodable(first) || !is_encodable(second) || destination > Register::R7)
        return {};
    if (!accepts_operands(instr_info(instr).pair_class, first.is_indirect(),
                          second.is_indirect())) {
        return {};
    }
    return PairCandidate{instr, floating, destination, first, second};
}

// `pair_candidate` admits only register and indirect operands, so `reg` is always meaningful here
// and the default R0 of an immediate can't match by mistake. For a store, the register being
// stored is read as well.
bool reads_register(const PairCandidate& half, Register reg) {
    const auto uses = [reg](const OperandDesc& operand) {
        return operand.reg == reg || operand.index == reg;
    };
    return uses(half.first) || uses(half.second) || (is_store(half) && half.destination == reg);
}

std::optional<std::string> pair_parallel(const Line& first, const Line& second,
                                         const Options& options) {
    if (options.workarounds_61 > 0 || !first.candidate || !second.candidate)
        return {};
    const PairCandidate& a = *first.candidate;
    const PairCandidate& b = *second.candidate;
    if (a.floating != b.floating || depends_on(b, a) || !has_parallel_form(a, b, options))
        return {};

    // Two loads or two stores need numbered mnemonics, `LDI1` and `LDI2`. An operation with a
    // store, or a multiply with an addition, keeps its names. The second text begins with its own
    // tab, which separates `||` from the mnemonic.
    if (class_of(a) == class_of(b)) {
        return numbered(first.text, '1') + "    ||" + numbered(second.text, '2');
    }
    return first.text + "    ||" + second.text;
}

} // namespace kavrin::codegen
