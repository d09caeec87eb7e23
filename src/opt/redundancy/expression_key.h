// What two expressions must have in common to be taken for one, once their operands have numbers.
// Fields that say nothing about an operator are left as they are.
#pragma once

#include "opt/ir/tree.h"

#include <functional>
#include <unordered_map>

namespace kavrin::opt {

struct ExpressionKey {
    Op op{};
    Type type{};
    Type operand_type{};
    int left = 0;
    int right = 0;
    std::int32_t value = 0;
    const Symbol* symbol = nullptr;
    std::string_view text{};

    bool operator==(const ExpressionKey&) const = default;

    struct Hash {
        std::size_t operator()(const ExpressionKey& key) const {
            constexpr std::size_t multiplier = 1'000'003;
            std::size_t hash = std::hash<std::string_view>{}(key.text);
            hash ^= std::hash<const Symbol*>{}(key.symbol);
            for (const int part : {static_cast<int>(key.op), static_cast<int>(key.type.bits()),
                                   key.left, key.right, key.value})
                hash = hash * multiplier + static_cast<std::size_t>(part);
            return hash;
        }
    };
};

// For looking up only: its order differs from run to run.
template <class T>
using ExpressionMap = std::unordered_map<ExpressionKey, T, ExpressionKey::Hash>;

inline ExpressionKey constant_key(const Node* constant) {
    if (constant->is(Op::ICON))
        return {.op = Op::ICON, .type = constant->type, .value = constant->value};
    return {.op = constant->op, .type = constant->type, .text = constant->text};
}

} // namespace kavrin::opt
