// The shapes of arithmetic instructions. The two-operand form takes any source but overwrites a
// register; the three-operand form overwrites nothing but takes only some pairs of sources:
//
//     ADDI @_x,R0         R0 += x
//     ADDI *AR0,R4,R0     R0 = R4 + *AR0
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

// left OP right, of the kind (floating or not) of `left`.
Value gen_binary(Context& ctx, Instr instr, Value left, Value right, const Request& request = {});
// Gets by with one register if it must, so another operand may be pinned meanwhile.
Value op_with_immediate(Context& ctx, Instr instr, Value value, std::int32_t immediate,
                        const Request& request = {});
Value gen_unary(Context& ctx, Instr instr, Value operand, const Request& request = {});

// CMPI or TSTB. Gives the relation to test for `left relation right`, which is the mirrored one if
// the operands had to change places.
Op gen_compare(Context& ctx, Instr instr, Op relation, Value left, Value right);

// The operands have been prepared.
bool three_operand_form_allowed(const Options& options, const Location& left,
                                const Location& right);

} // namespace kavrin::codegen
