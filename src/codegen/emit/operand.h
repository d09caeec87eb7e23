// An instruction operand: its assembly text, and what the post-pass must know of it to judge
// whether two instructions can run in parallel. Making an operand has no side effect.
#pragma once

#include "codegen/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin::codegen {

struct OperandDesc {
    enum class Kind : std::uint8_t { reg, immediate, direct, indirect };

    Kind kind = Kind::immediate;
    Register reg = Register::R0;   // the register, or the base of an indirect operand
    std::optional<Register> index; // IR0 or IR1
    bool modifies = false;         // the base is updated: *++AR0, *AR0--(IR0)
    bool short_form = false;       // indirect, with an index or a displacement of at most 1

    bool is_register() const { return kind == Kind::reg; }
    bool is_register(Register other) const { return is_register() && reg == other; }
    bool is_indirect() const { return kind == Kind::indirect; }
};

struct Operand {
    std::string text;
    OperandDesc desc;
    std::optional<std::int32_t> decimal; // the value of an immediate written in decimal
};

// When an indirect operand adds its displacement to the base register for good.
enum class Update : std::uint8_t { none, before, after };

inline constexpr std::int32_t max_displacement = 255;

Operand register_operand(Register reg);
Operand immediate_operand(std::int32_t value);                       // -5
Operand hex_operand(std::uint32_t value);                            // 0ffh
Operand float_operand(std::string_view text);                        // 1.5
Operand direct_operand(std::string_view name, std::int32_t offset);  // @_a or @_a+3
Operand element_operand(std::string_view name, std::int32_t offset); // @_a+0 or @_a+3
Operand const_pool_operand(std::int32_t index);                      // @CONST+0

// *AR0, *-FP(2), *++AR0, *AR0--(3); the displacement is at most max_displacement either way.
Operand indirect_operand(Register base, std::int32_t displacement, Update update = Update::none);
// *+AR0(IR0), *AR0--(IR1)
Operand indexed_operand(Register base, Register index, bool subtracted,
                        Update update = Update::none);

} // namespace kavrin::codegen
