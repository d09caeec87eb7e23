/*
 * Builds the 32-bit word of an instruction from its mnemonic and operands. The word starts as the
 * opcode in the upper half, and the method chosen by the instruction class reads the operands in
 * the order they are written and merges their fields into it. Reading moves the parser on, so the
 * order of the reads is the syntax of the instruction. Along with the bits goes one reference,
 * taken from the operand that may need relocation.
 */
#include "asm/isa/encoders.h"

#include "asm/isa/three_operand.h"
#include "common/target/arithmetic.h"

namespace kavrin::assembler {
namespace {

using enum Accept;

constexpr Forms memory{direct, indirect};
constexpr Forms not_immediate{reg, direct, indirect};
constexpr Forms general{reg, immediate, direct, indirect};
constexpr Forms three_operand_source{reg, immediate, indirect};
constexpr Forms optional_register{reg, nothing};
constexpr Forms branch_target{reg, near_target};

constexpr std::uint32_t low_half_mask = 0xFFFF;

// The addressing modes share the two bits from bit 21 up, with 0 for a register. A relative branch
// target sets bit 25 instead. An absent operand adds nothing.
constexpr std::uint32_t mode_field(Mode mode) {
    switch (mode) {
    case Mode::direct: return 1 << 21;
    case Mode::indirect: return 2 << 21;
    case Mode::immediate: return 3 << 21;
    case Mode::relative: return 1 << 25;
    default: return 0;
    }
}

// One method for each instruction class, or for several that differ only in their forms.
class Encoder {
public:
    Encoder(const Mnemonic& mnemonic, OperandParser& operands)
        : mnemonic_(mnemonic), operands_(operands), word_{upper_half(mnemonic.opcode)} {}

    InstructionWord encode() {
        encode_operands();
        return word_;
    }

private:
    void encode_operands() {
        using enum InstructionClass;
        switch (mnemonic_.instruction_class) {
        case no_operands: return;
        case long_branch: return put_far_target(operands_.read_address(far_target));
        case trap: return encode_trap();
        case branch: return put_source(operands_.read(branch_target));
        case decrement_branch: return encode_decrement_branch();
        case repeat_block: return encode_repeat_block();
        case repeat_single: return encode_repeat_single();
        case stack: return encode_single_register(0);
        case rotate_left: return encode_single_register(1);
        case rotate_right: return encode_single_register(-1);
        case load_page: return encode_load_page();
        case load_page_immediate: return encode_load_page_immediate();
        case nop: return put_source(operands_.read({indirect, nothing}));
        case acknowledge: return put_source(operands_.read(memory));
        case store: return encode_store(reg);
        // Only the m71 takes an immediate here.
        case store_integer: return encode_store(operands_.is_m71() ? Forms{reg, immediate} : reg);
        case store_immediate: return encode_store(immediate);
        case load: return encode_load(general, reg);
        case load_address: return encode_load(general, {reg, only_address});
        case load_mantissa: return encode_load_mantissa();
        case load_part: return encode_load(not_immediate, reg);
        case load_expansion: return encode_load({reg, only_expansion}, reg);
        case store_expansion: return encode_load(reg, {reg, only_expansion});
        case unary: return encode_unary(general);
        case reciprocal: return encode_unary(not_immediate);
        case load_high: return encode_unary(immediate);
        // On the other model the operands are not read at all, and the word is the bare opcode.
        case signal: return operands_.is_m71() ? encode_unary(memory) : void();
        case to_integer:
        case to_float: return encode_conversion(general);
        case to_ieee: return encode_conversion(not_immediate);
        case from_ieee: return encode_conversion(memory);
        case binary: return encode_binary();
        case binary3: return encode_binary3();
        case compare: return encode_compare();
        case compare3: return encode_compare3();
        }
    }

    void encode_trap() {
        constexpr std::uint32_t first_m61_vector = 0x20;
        constexpr std::uint32_t last_m61_trap = 31;
        constexpr std::uint32_t last_m71_trap = 511;
        const std::uint32_t last = operands_.is_m71() ? last_m71_trap : last_m61_trap;
        const std::uint32_t number = operands_.read(immediate).bits();
        if (number > last)
            operands_.report(Message::out_of_bounds);
        // Both limits are one less than a power of two, so they serve as masks as well. Without
        // the m71, trap 5 gives 25h, while 40 is reported and then cut to 8, giving 28h.
        word_.bits |= (number & last) | (operands_.is_m71() ? 0 : first_m61_vector);
    }

    void encode_decrement_branch() {
        constexpr int counter_shift = 22;
        constexpr std::uint32_t counter_mask = 7; // ARn has the code 8 + n
        // AR2 has the code 10, which the mask turns into 2, so 2 << 22 goes into the word. The
        // branch target behind it brings its own mode bit.
        word_.bits |= (operands_.read({reg, only_auxiliary}).bits() & counter_mask)
                      << counter_shift;
        put_source(operands_.read(branch_target));
    }

    void encode_repeat_block() {
        constexpr std::uint32_t register_form = 0x7900;
        constexpr std::uint32_t delayed_register_form = 0x7980;
        Forms forms{immediate, far_target};
        // A register is allowed as the end of the block only on the m71.
        forms.set(reg, operands_.is_m71());
        const Operand end = operands_.read(forms);
        if (!end.is(Mode::reg))
            return put_far_target(end);
        const bool delayed = mnemonic_.traits.has(Trait::delayed);
        // The register form has opcodes of its own, so the word is replaced rather than added to.
        word_.bits = upper_half(delayed ? delayed_register_form : register_form) | end.bits();
    }

    void encode_repeat_single() {
        const Operand count = operands_.read(general | nothing);
        // Without an operand the count is taken from RC. The mode field of a register is 0, so its
        // code is all there is to add.
        if (count.is(Mode::absent))
            word_.bits |= target::hardware_code(target::Register::RC);
        else
            put_source(count);
    }

    void encode_single_register(std::int16_t implied_immediate) {
        put_register(operands_.read(reg));
        // A -1 becomes FFFFh. Unmasked, its sign would set every bit of the opcode as well.
        word_.bits |= implied_immediate & low_half_mask;
    }

    // An unconditional load of the address's high half, into DP unless another register is named.
    void encode_load_page() {
        put_page(operands_.read_address(operands_.is_m71() ? page : far_target));
        // The mode is set by hand, because put_page adds only the high half of the address and no
        // mode.
        word_.bits |= mode_field(Mode::immediate);
        const Operand destination = operands_.read(optional_register);
        if (destination.is(Mode::absent))
            word_.bits |= upper_half(target::hardware_code(target::Register::DP));
        else
            put_register(destination);
    }

    void encode_load_page_immediate() {
        const Operand source = operands_.read({immediate, page});
        // An address gives its high half, but a plain number is the page itself and goes in
        // unshifted.
        if (source.is(Mode::direct))
            put_page(source);
        else
            put_low_half(source);
    }

    // An immediate takes the register's place; the two modes that stores have no use for tell so.
    void encode_store(Forms source_forms) {
        constexpr unsigned immediate_bits = 5;
        const Operand source = operands_.read(source_forms);
        Operand destination = operands_.read(memory);
        if (source.is(Mode::immediate)) {
            // Five signed bits hold -16 to 15. Anything else is reported and then cut by the mask
            // below, which also turns -1 into 1Fh.
            if (!target::fits_signed(source.value.signed_bits(), immediate_bits))
                operands_.report(Message::out_of_bounds);
            // An indirect destination is thus marked 3 << 21 instead of 2 << 21, and a direct one
            // 0 instead of 1 << 21.
            destination.mode = destination.is(Mode::indirect) ? Mode::immediate : Mode::reg;
        }
        word_.bits |= upper_half(source.bits() & target::low_mask(immediate_bits));
        put_source(destination);
    }

    void encode_load(Forms source_forms, Forms destination_forms) {
        put_source(operands_.read(source_forms));
        put_register(operands_.read(destination_forms));
    }

    void encode_load_mantissa() {
        constexpr std::uint32_t short_mantissa_mask = 0x0FFF;
        Operand source = operands_.read(general);
        // Just the low 12 bits of an immediate are kept, without a message: 1234h becomes 234h.
        // Addresses and registers must not be cut, hence the test.
        if (source.is(Mode::immediate))
            source.value.bits &= short_mantissa_mask;
        put_source(source);
        put_register(operands_.read(reg));
    }

    void encode_unary(Forms source_forms) { finish_unary(operands_.read(source_forms)); }

    // Of source and destination, just one is floating.
    void encode_conversion(Forms source_forms) {
        const Operand source = operands_.read(source_forms);
        // The switch belongs between the two reads: the source is read as one kind, and
        // finish_unary then reads the destination as the other.
        operands_.set_floating(!operands_.floating());
        finish_unary(source);
    }

    // A source register that can hold the result is the default destination.
    void finish_unary(const Operand& source) {
        const RegisterClass held = source.value.register_class;
        // An integer result fits any source register, but a floating one needs an extended
        // register. Otherwise the destination has to be written out.
        const bool can_hold_result =
            source.is(Mode::reg) && (!operands_.floating() || held == RegisterClass::extended ||
                                     held == RegisterClass::extended_m71);
        const Operand destination = operands_.read(can_hold_result ? optional_register : reg);
        put_source(source);
        put_register(can_hold_result && destination.is(Mode::absent) ? source : destination);
    }

    void encode_binary() {
        const Operand first = operands_.read(general);
        const Operand second = operands_.read(three_operand_source);
        const Operand destination = operands_.read(optional_register);
        // A third operand selects the three-operand opcode. With two, the second is both source
        // and destination and must be a register, and the ordinary opcode stays.
        if (!destination.is(Mode::absent)) {
            // This must come before put_register, because it assigns the whole word and would wipe
            // out the destination.
            put_two_sources(first, second);
            put_register(destination);
        } else if (second.is(Mode::reg)) {
            put_source(first);
            put_register(second);
        } else {
            operands_.report(Message::register_required);
        }
    }

    void encode_compare() {
        const Operand first = operands_.read(general);
        const Operand second = operands_.read(three_operand_source);
        // Nothing is stored, so the kind of the second operand alone decides between the two
        // opcodes.
        if (!second.is(Mode::reg))
            return put_two_sources(first, second);
        put_source(first);
        put_register(second);
    }

    void encode_compare3() {
        // The first operand is read in a statement of its own, because C++ leaves the order of two
        // reads within one argument list open, and the operands could be swapped.
        const Operand first = operands_.read(three_operand_source);
        put_two_sources(first, operands_.read(three_operand_source));
    }

    void encode_binary3() {
        // The sources are read and encoded as for a comparison, and the destination is added to
        // the finished word.
        encode_compare3();
        put_register(operands_.read(reg));
    }

    // Fields are added with OR, so the opcode must have zeros where the register goes.
    void put_register(const Operand& operand) { word_.bits |= upper_half(operand.bits()); }

    void put_low_half(const Operand& operand) {
        // Cutting to 16 bits keeps the sign of a negative immediate out of the opcode. The
        // reference keeps the whole value.
        word_.bits |= operand.bits() & low_half_mask;
        word_.reference = {operand.value, operand.relocation};
    }

    void put_source(const Operand& operand) {
        word_.bits |= mode_field(operand.mode);
        put_low_half(operand);
    }

    void put_far_target(const Operand& operand) {
        // Nothing is cut off here, so the address must already be clear of the opcode bits.
        word_.bits |= operand.bits();
        word_.reference = {operand.value, operand.relocation};
    }

    void put_page(const Operand& operand) {
        // Address 00809800h puts 0080h into the word. The relocation has to be the one for the
        // high half, not the operand's own.
        word_.bits |= operand.bits() >> 16;
        word_.reference = {operand.value, coff::RelocationType::R_HIGHWORD};
    }

    void put_two_sources(const Operand& first, const Operand& second) {
        word_.bits = upper_half(mnemonic_.three_operand_opcode) |
                     encode_three_operand(first, second, mnemonic_.traits, operands_);
    }

    const Mnemonic& mnemonic_;
    OperandParser& operands_;
    InstructionWord word_;
};

} // namespace

InstructionWord encode_instruction(const Mnemonic& mnemonic, OperandParser& operands) {
    if (mnemonic.traits.has(Trait::m71_only) && !operands.is_m71()) {
        // The operands are left unread and an empty word is returned, which assemble_single still
        // emits, so the addresses behind it do not shift.
        operands.report(Message::invalid_opcode_for_model);
        return {};
    }
    return Encoder(mnemonic, operands).encode();
}

} // namespace kavrin::assembler
