// Reads the operands of one instruction. An encoder says which forms each position accepts, and
// gets an operand back whatever the source holds: after an error, a harmless one.
//
//     R0      register           *+AR1(4)   indirect
//     @x      direct             5, label   immediate or branch target
#pragma once

#include "asm/expr/evaluator.h"
#include "asm/isa/mnemonics.h"

namespace kavrin::assembler {

enum class Accept : std::uint16_t {
    nothing = 0x0001, // the operand may be left out
    reg = 0x0002,
    immediate = 0x0004,
    direct = 0x0008, // the low half of the address goes into the word
    indirect = 0x0010,
    near_target = 0x0020, // a 16-bit displacement
    far_target = 0x0040,  // 24 bits: an address on the M61, a displacement on the M71
    page = 0x0080,        // a direct address of which the high half goes into the word

    only_auxiliary = 0x0100, // AR0-AR7
    only_address = 0x0200,   // also DP, IR0, IR1, BK and SP
    only_expansion = 0x0400,
    only_short = 0x0800, // an indirect operand without a displacement field
};
using Forms = Flags<Accept>;

enum class Mode : std::uint8_t { absent, reg, direct, indirect, immediate, relative };

struct Indirect {
    // With IR0 or IR1 in place of the displacement, the first eight codes come again.
    enum Modification : std::uint8_t {
        add,                    // *+ARn(d)
        subtract,               // *-ARn(d)
        preincrement,           // *++ARn(d)
        predecrement,           // *--ARn(d)
        postincrement,          // *ARn++(d)
        postdecrement,          // *ARn--(d)
        postincrement_circular, // *ARn++(d)%
        postdecrement_circular, // *ARn--(d)%
        with_ir0 = 8,
        with_ir1 = 16,
        plain = 24,        // *ARn
        bit_reversed = 25, // *ARn++(IR0)B
    };

    std::uint32_t code = plain;
    std::uint32_t auxiliary = 0;
    std::uint32_t displacement = 0;

    std::uint32_t long_field() const { return code << 11 | auxiliary << 8 | displacement; }

    // This form implies a displacement of 1, so one of 0 has to be written as *ARn.
    std::uint32_t short_field() const {
        return (code < with_ir0 && displacement == 0 ? std::uint32_t{plain} : code) << 3 |
               auxiliary;
    }
};

struct Operand {
    Mode mode = Mode::absent;
    Value value; // its bits are what goes into the word
    coff::RelocationType relocation = coff::RelocationType::R_ABS;
    Indirect indirect;

    std::uint32_t bits() const { return value.bits; }
    bool is(Mode wanted) const { return mode == wanted; }
};

class OperandParser {
public:
    // The scanner stands on the first operand.
    OperandParser(Scanner& scanner, Diagnostics& diagnostics, Evaluator& evaluator,
                  const Module& module, Flags<Trait> traits)
        : scanner_(scanner), diagnostics_(diagnostics), evaluator_(evaluator), module_(module),
          floating_(traits.has(Trait::floating)), delayed_(traits.has(Trait::delayed)) {}

    // The next operand, with the comma before it.
    Operand read(Forms forms);
    // A first operand that is an address, with or without "@".
    Operand read_address(Forms forms);

    bool floating() const { return floating_; }
    void set_floating(bool floating) { floating_ = floating; }
    // The register fields of a parallel pair have room for R0-R7 only.
    void restrict_to_pair_registers() { floating_ = in_pair_ = true; }

    bool is_m71() const { return module_.model == target::Model::m71; }
    void report(Message message) { diagnostics_.report(message); }

private:
    Operand parse_indirect_operand(Forms forms);
    std::uint32_t parse_auxiliary_register();
    void parse_displacement(Indirect& indirect, Forms forms);
    void parse_suffix(Indirect& indirect, std::optional<Indirect::Modification> written);
    Operand parse_direct_operand(Forms forms);
    Operand parse_value_operand(Forms forms);

    Operand register_operand(const Value& value, Forms forms);
    std::optional<Message> register_fault(const Value& value, Forms forms) const;
    Operand immediate_operand(Value value, Forms forms);
    Operand far_target(const Value& value);
    Operand relative_target(Value value, unsigned width);
    Operand reject_operand_mode(Forms forms);

    Scanner& scanner_;
    Diagnostics& diagnostics_;
    Evaluator& evaluator_;
    const Module& module_;
    bool floating_;
    bool delayed_;
    bool in_pair_ = false;
    bool first_ = true;
};

} // namespace kavrin::assembler
