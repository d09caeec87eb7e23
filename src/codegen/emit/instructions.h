// The instructions that kvgen selects. One enumerator stands for the integer and the floating
// form of an operation (ADDI is also ADDF); the type of the operation chooses between them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavrin::codegen {

// clang-format off
enum class Instr : std::uint8_t {
    ADDI, CMPI, MPYI, NEGI, SUBI, SUBC, SUBRI, LDI, STI, PUSH, POP, FIX, FLOAT, ABSI, RND,
    LDIU, LDIZ, LDINZ, LDILE, LDILT, LDIGE, LDIGT, LDILS, LDILO, LDIHS, LDIHI,
    AND, ANDN, ASH, OR, XOR, LSH, NOT, TSTB, NOP, SUBB,
    STI_COPY,  // a store of a structure copy: the copy's next load may run along with it
    LB0, LB1, LB2, LB3, LBU0, LBU1, LBU2, LBU3, LH0, LH1, LHU0, LHU1, MPYSHI, MPYUHI,
};
// clang-format on

// How an instruction takes its operands and what it does to the flags.
enum class InstrForm : std::uint8_t {
    commutative,      // OP source,register or OP source,source,register
    ordered,          // the same, but the sources cannot change places
    unary,            // OP source,register, or OP register in place
    load,             // OP source,register
    conditional_load, // reads the flags and leaves them alone
    store,            // OP register,memory
    compare,          // sets nothing but the flags
    push,
    pop,
    address_update, // NOP *AR0++
};

// The role that an instruction can take in a parallel pair.
enum class PairClass : std::uint8_t { none, load, store, unary, logic, shift, add, multiply };

struct InstrInfo {
    std::string_view mnemonic;
    std::string_view float_mnemonic; // empty when there is only one form
    InstrForm form;
    PairClass pair_class = PairClass::none;
};

inline constexpr auto mnemonic_table = [] {
    using enum InstrForm;
    return std::to_array<InstrInfo>({
        {"ADDI", "ADDF", commutative, PairClass::add},
        {"CMPI", "CMPF", compare},
        {"MPYI", "MPYF", commutative, PairClass::multiply},
        {"NEGI", "NEGF", unary, PairClass::unary},
        {"SUBI", "SUBF", ordered, PairClass::add},
        {"SUBC", "", ordered},
        {"SUBRI", "SUBRF", ordered},
        {"LDI", "LDF", load, PairClass::load},
        {"STI", "STF", store, PairClass::store},
        {"PUSH", "PUSHF", push},
        {"POP", "POPF", pop},
        {"FIX", "", unary, PairClass::unary},
        {"FLOAT", "", unary, PairClass::unary},
        {"ABSI", "ABSF", unary, PairClass::unary},
        {"RND", "", unary},
        {"LDIU", "LDFU", conditional_load},
        {"LDIZ", "LDFZ", conditional_load},
        {"LDINZ", "LDFNZ", conditional_load},
        {"LDILE", "LDFLE", conditional_load},
        {"LDILT", "LDFLT", conditional_load},
        {"LDIGE", "LDFGE", conditional_load},
        {"LDIGT", "LDFGT", conditional_load},
        {"LDILS", "LDFLS", conditional_load},
        {"LDILO", "LDFLO", conditional_load},
        {"LDIHS", "LDFHS", conditional_load},
        {"LDIHI", "LDFHI", conditional_load},
        {"AND", "", commutative, PairClass::logic},
        {"ANDN", "", ordered},
        {"ASH", "", ordered, PairClass::shift},
        {"OR", "", commutative, PairClass::logic},
        {"XOR", "", commutative, PairClass::logic},
        {"LSH", "", ordered, PairClass::shift},
        {"NOT", "", unary},
        {"TSTB", "", compare},
        {"NOP", "", address_update},
        {"SUBB", "", ordered},
        {"STI", "STF", store, PairClass::store},
        // Model 71 only:
        {"LB0", "", load},
        {"LB1", "", load},
        {"LB2", "", load},
        {"LB3", "", load},
        {"LBU0", "", load},
        {"LBU1", "", load},
        {"LBU2", "", load},
        {"LBU3", "", load},
        {"LH0", "", load},
        {"LH1", "", load},
        {"LHU0", "", load},
        {"LHU1", "", load},
        {"MPYSHI", "", commutative},
        {"MPYUHI", "", commutative},
    });
}();
static_assert(mnemonic_table.size() == static_cast<std::size_t>(Instr::MPYUHI) + 1);

constexpr const InstrInfo& instr_info(Instr instr) {
    return mnemonic_table[static_cast<std::size_t>(instr)];
}

constexpr std::string_view mnemonic(Instr instr, bool floating) {
    const InstrInfo& info = instr_info(instr);
    return floating && !info.float_mnemonic.empty() ? info.float_mnemonic : info.mnemonic;
}

// The immediate field of an instruction, where it is sign-extended.
inline constexpr std::int32_t min_immediate = -32768;
inline constexpr std::int32_t max_immediate = 32767;

} // namespace kavrin::codegen
