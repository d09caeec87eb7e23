// The arithmetic, bitwise and shift operators.
#pragma once

#include "codegen/select/expression.h"

namespace kavrin::codegen {

Value gen_arithmetic(Context& ctx, const Node& node, const Request& request);
Value gen_unary_handler(Context& ctx, const Node& node, const Request& request);

// left op right, computed in `type`.
Value apply_operator(Context& ctx, Op op, TypeWord type, OperandValues operands,
                     const Request& request);
// Costs no instruction if the value is in a register or is an address.
Value add_constant(Context& ctx, Value value, std::int32_t addend, const Request& request);

Instr op_instruction(Op op, TypeWord type);
// Whether the operation goes to a support routine when its operands are not constants.
bool is_runtime_operation(const Options& options, Op op, TypeWord type);

} // namespace kavrin::codegen
