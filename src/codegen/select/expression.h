// The three ways into a tree: for its value, for its effect, and as a statement. Each picks the
// handler of the node's operator. Conditions have their own, in conditions.h.
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

Value gen_value(Context& ctx, const Node& node, const Request& request = {});
void gen_effect(Context& ctx, const Node& node);
void gen_statement(Context& ctx, const Node& root);

struct OperandValues {
    Value left;
    Value right;
};

// Both operands of the node, the more demanding one first.
OperandValues gen_operands(Context& ctx, const Node& node, const Request& left = {},
                           const Request& right = {});
// One operand of the node.
Value gen_operand(Context& ctx, const Node& node, const Node& operand, const Request& request);

} // namespace kavrin::codegen
