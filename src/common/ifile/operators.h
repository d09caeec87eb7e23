// The operators of the expression trees that travel from the front end to the code generator.
// Numbers from 150 up are never written: a pass that needs operators of its own builds its own
// enumeration from operators.def and adds them there.
#pragma once

#include "common/host/flags.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kavrin::ifile {

enum class Op : std::uint8_t {
#define KAVRIN_OPERATOR(name, number, ...) name = (number),
#include "common/ifile/operators.def"
};

// Which fields of a NodeEntry follow the operator and the type in a file.
enum class Payload : std::uint8_t {
    none,
    value,       // value
    name,        // qual, symbol
    string,      // text, with its length in front
    text,        // text
    indirection, // qual, nsize
    cases,       // case_count, value (the range)
    qualifiers,  // qual
    call,        // stack_arg_count
    tag,         // symbol
    tag_call,    // symbol, stack_arg_count
    size,        // nsize
    shape,       // nsize, dims; no type
};

enum class OperatorFlag : std::uint16_t {
    // The operands that it accepts.
    integral = 0x0001,
    arithmetic = 0x0002,
    scalar = 0x0004,
    voids = 0x0008,
    aggregate = 0x0010,
    pointer_integer = 0x0020,
    integer_pointer = 0x0040,
    pointer = 0x0080,
    object_pointers = 0x0200,
    // What it does with them.
    ordering = 0x0400,
    balanced = 0x0800,    // both take the usual arithmetic conversions
    truth_value = 0x1000, // the result is an int, 0 or 1
    assignment = 0x2000,
    has_unsigned_form = 0x4000,
};

struct OperatorInfo {
    bool is_assigned = false;
    std::string_view name = "BADNODE";
    std::string_view spelling; // as diagnostics show it
    int children = 0;
    Payload payload = Payload::none;
    Flags<OperatorFlag> flags;
};

inline constexpr std::array<OperatorInfo, 256> operator_table = [] {
    using enum OperatorFlag;
    std::array<OperatorInfo, 256> table;
#define KAVRIN_OPERATOR(name, number, spelling, children, payload, ...)                            \
    table[number] = {true,                                                                         \
                     #name,                                                                        \
                     (spelling)[0] ? (spelling) : #name,                                           \
                     children,                                                                     \
                     Payload::payload,                                                             \
                     {__VA_ARGS__}};
#include "common/ifile/operators.def"
    return table;
}();

constexpr const OperatorInfo& info(Op op) {
    return operator_table[static_cast<std::size_t>(op)];
}

} // namespace kavrin::ifile
