// What command files leave behind for later: memory areas, assignments, and the statements that
// say which input sections make up an output section.
#pragma once

#include "link/model/reporter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kavrin::link {

// Addresses and sizes count words. They are kept in 64 bits because memory may end at 2^32.
using Address = std::uint64_t;
inline constexpr Address address_space_size = Address{1} << 32;

// What a 32-bit field of a file or a listing holds of an address or size.
constexpr std::uint32_t low_word(std::uint64_t value) {
    return static_cast<std::uint32_t>(value);
}

using MemoryAttributes = std::uint16_t;
inline constexpr MemoryAttributes memory_read = 1;
inline constexpr MemoryAttributes memory_write = 2;
inline constexpr MemoryAttributes memory_execute = 4;
inline constexpr MemoryAttributes memory_initialize = 8;
inline constexpr MemoryAttributes all_memory_attributes =
    memory_read | memory_write | memory_execute | memory_initialize;

struct AttributeLetter {
    char letter;
    MemoryAttributes bit;
};

// In the order in which the map lists them.
inline constexpr AttributeLetter attribute_letters[] = {
    {'R', memory_read}, {'W', memory_write}, {'I', memory_initialize}, {'X', memory_execute}};

struct MemoryArea {
    std::string name;         // as far as it counts: no more than a section header holds
    std::string written_name; // in full, to tell the areas that the cut makes alike
    Address origin = 0;
    Address length = 0;
    MemoryAttributes attributes = 0;
    std::uint16_t page = 0;
    std::optional<std::uint32_t> fill;

    Address end() const { return origin + length; }
};

enum class ExprOp : std::uint8_t {
    // Leaves
    constant,
    name,
    dot,
    // Unary
    align,
    phy,
    negate,
    logical_not,
    complement,
    // Binary
    add,
    subtract,
    multiply,
    divide,
    remainder,
    shift_left,
    shift_right,
    bit_and,
    bit_or,
    logical_and,
    logical_or,
    equal,
    not_equal,
    less,
    less_equal,
    greater,
    greater_equal,
};

struct ExprNode {
    ExprOp op = ExprOp::constant;
    bool uses_dot = false;     // here or below
    std::uint32_t payload = 0; // the constant, or the id of the symbol named
    const ExprNode* left = nullptr;
    const ExprNode* right = nullptr; // only binary operators have one
};

struct Assignment {
    Position position;
    const ExprNode* target = nullptr; // a name or DOT
    const ExprNode* value = nullptr;
    std::uint32_t dot_symbol = 0; // id of the symbol that stands for DOT in `value`, once mapped
    bool done = false;            // it assigns to DOT, and mapping has done that
};

// `file`, `file(name, ...) = fill` or `*(name, ...)`.
struct InputSpec {
    struct SectionName {
        std::string name;
        Position position;
    };

    std::optional<std::string_view> file_name; // none: all files
    std::vector<SectionName> sections;
    std::optional<std::uint32_t> fill;
};

using LinkStatement = std::variant<Assignment*, InputSpec>;

} // namespace kavrin::link
