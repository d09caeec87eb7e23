#include "codegen/select/expression.h"

#include "codegen/select/address.h"
#include "codegen/select/arithmetic.h"
#include "codegen/select/assign.h"
#include "codegen/select/calls.h"
#include "codegen/select/choices.h"
#include "codegen/select/conditions.h"
#include "codegen/select/convert.h"
#include "codegen/select/operands.h"
#include "codegen/select/structs.h"
#include "codegen/select/switch.h"

namespace kavrin::codegen {
namespace {

// The operators that need less code when their value is not used.
Value gen_assignment(Context& ctx, const Node& node, const Request& request, Result result) {
    switch (node.op) {
    case Op::ASG: return gen_assign(ctx, node, request, result);
    case Op::PLUSPLUS:
    case Op::MINMIN: return gen_incdec(ctx, node, request, result);
    case Op::STASG:
    case Op::ARASG: return gen_stasg(ctx, node, result);
    case Op::PREIND:
    case Op::POSTIND: return gen_modify_address(ctx, node);
    default: return gen_compound_assign(ctx, node, request, result);
    }
}

// A value that must wait for the calls in `later` should wait where they leave it alone.
Request surviving(const Request& request, const Node& operand, const Needs& later) {
    if (later.has_call) {
        const RegisterSet kinds = request.wants_address() ? regs::address : regs::extended;
        return {.candidates = kinds & regs::surviving_calls(operand.ty.is_floating())};
    }
    if (later.has_runtime_call)
        return {.candidates = request.candidates - regs::any_runtime_changed};
    return request;
}

// An operand that waits in memory ties up an address register; one load sets that free.
void secure_first_operand(Context& ctx, Value& first, const Needs& later, const Request& request) {
    const bool is_in_the_way =
        later.has_call || later.address > ctx.allocator.count_free_registers().address;
    if (is_in_the_way && first->is_indirect() && !first->registers().empty())
        load_into_register(ctx, first, request);
}

bool names_object(const Node& node, const Node& operand) {
    return (node.cl() == OpClass::assignment && &operand == node.left) ||
           is_one_of(node.op, Op::STASG, Op::ARASG);
}

// A counted loop repeats as a block if its counter is in RC.
bool is_repeat_block(const Context& ctx, const Node& loop) {
    return loop.left->symbol->reg() == Register::RC && !ctx.options.debug_restricted;
}

void gen_loop(Context& ctx, const Node& node) {
    if (is_repeat_block(ctx, node))
        ctx.flow.begin_repeat(node.right->label);
    else
        ctx.flow.define_label(node.right->label);
}

void gen_endloop(Context& ctx, const Node& node) {
    if (is_repeat_block(ctx, node))
        ctx.flow.end_repeat(node.right->label);
    else
        ctx.flow.loop_branch(node.left->symbol->reg(), node.right->label);
}

void gen_return(Context& ctx, const Node& node) {
    const Request request = Request::exactly(regs::result);
    Value value = gen_value(ctx, *node.right, request);
    load_exactly(ctx, value, request);
    ctx.flow.branch(epilogue_label);
}

} // namespace

Value gen_value(Context& ctx, const Node& node, const Request& request) {
    using enum Op;
    if (node.cl() == OpClass::assignment)
        return gen_assignment(ctx, node, request, Result::used);
    if (node.is_truth_value())
        return gen_truth_value(ctx, node, 1, request);

    switch (node.op) {
    case ICON: return constant(node.value);
    case FCON: return Value(Location::fcon(node.float_value, node.text));
    case SCON: return Value(Location::constval(ctx.pools.string_address_index(node.text)));
    case VARDATA: return gen_variable(ctx, node);
    case UAND: return gen_address_of(ctx, *node.left, request);
    case UMULT:
    case STREF: return gen_indirection(ctx, node);
    case STDOT: return gen_stdot(ctx, node);
    case PLUS:
    case MINUS:
    case MULT:
    case PMCONV:
    case DIV:
    case MOD:
    case ANDB:
    case ANDN:
    case ORB:
    case XORB:
    case SLL:
    case SRL: return gen_arithmetic(ctx, node, request);
    case UMINUS:
    case ABS:
    case NOTB: return gen_unary_handler(ctx, node, request);
    case RECIP: return gen_recip(ctx, node);
    case SCONV: return gen_sconv(ctx, node, request);
    case QUEST:
    case SQUEST: return gen_quest(ctx, node, request);
    case CALL:
    case UCALL:
    case XCALL:
    case UXCALL: return gen_call(ctx, node);
    case STCALL:
    case USTCALL: return gen_struct_call(ctx, node);
    case COMMAOP: gen_effect(ctx, *node.left); return gen_value(ctx, *node.right, request);
    default: ctx.diagnostics.bad_tree_node(node.op);
    }
}

void gen_effect(Context& ctx, const Node& node) {
    if (node.cl() == OpClass::assignment) {
        discard_value(ctx, gen_assignment(ctx, node, {}, Result::unused));
    } else if (node.cl() == OpClass::logical) {
        gen_logical_effect(ctx, node);
    } else if (is_one_of(node.op, Op::QUEST, Op::SQUEST)) {
        gen_quest_effect(ctx, node);
    } else if (is_struct_call(node)) {
        gen_call(ctx, node, constant(0));
    } else if (node.op == Op::PCOMMA) {
        gen_pcomma(ctx, node);
    } else if (node.op == Op::COMMAOP) {
        gen_effect(ctx, *node.left);
        gen_effect(ctx, *node.right);
    } else {
        discard_value(ctx, gen_value(ctx, node));
    }
}

void gen_statement(Context& ctx, const Node& root) {
    switch (root.op) {
    case Op::BRANCH: return ctx.flow.branch(root.left->label);
    case Op::CBRANCH: return branch_on_cond(ctx, *root.left, false, root.right->label);
    case Op::SWITCH: return gen_switch(ctx, root);
    case Op::LOOP: return gen_loop(ctx, root);
    case Op::ENDLOOP: return gen_endloop(ctx, root);
    case Op::URETURN: return ctx.flow.branch(epilogue_label);
    case Op::RETURN:
        return root.right->ty.is_struct_or_union() ? gen_struct_return(ctx, *root.right)
                                                   : gen_return(ctx, root);
    default: return gen_effect(ctx, root);
    }
}

Value gen_operand(Context& ctx, const Node& node, const Node& operand, const Request& request) {
    Value value = gen_value(ctx, operand, request.for_operand());
    // A multiplication cuts its operands off, which would bias every quotient.
    if (operand.op == Op::RECIP && plain_operator(node.op) == Op::MULT)
        ctx.emitter.operate(Instr::RND, true, *value, value->reg);
    return value;
}

OperandValues gen_operands(Context& ctx, const Node& node, const Request& left,
                           const Request& right) {
    const bool left_first =
        evaluation_order(node, ctx.allocator.count_free_registers(),
                         left.wants_address() || right.wants_address()) == Order::left_first;
    const Node& first = left_first ? *node.left : *node.right;
    const Node& second = left_first ? *node.right : *node.left;
    const Request first_request = surviving(left_first ? left : right, first, second.needs);

    OperandValues values;
    Value& first_value = left_first ? values.left : values.right;
    first_value = gen_operand(ctx, node, first, first_request);
    if (!names_object(node, first))
        secure_first_operand(ctx, first_value, second.needs, first_request.for_operand());
    (left_first ? values.right : values.left) =
        gen_operand(ctx, node, second, left_first ? right : left);
    return values;
}

} // namespace kavrin::codegen
