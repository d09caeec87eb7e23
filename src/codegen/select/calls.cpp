/*
 * Generates calls of functions and of support routines. For a function, gen_call pushes the stack
 * arguments, evaluates the function's address, brings the register arguments into place together,
 * calls, and takes the pushed words off again. Support routines go through call_runtime, which
 * clears away just the registers that the routine changes instead of spilling as for a full call.
 * In both cases RegisterArguments does the final moves, so an operand can still lie in another's
 * register until then.
 */
#include "codegen/select/calls.h"

#include "codegen/select/address.h"
#include "codegen/select/arguments.h"
#include "codegen/select/expression.h"
#include "codegen/select/operands.h"
#include "codegen/select/structs.h"
#include "common/host/format.h"

#include <algorithm>

namespace kavrin::codegen {
namespace {

// These nodes carry the function's name as text and have their arguments on the left; for other
// calls the left is the function and the right the arguments.
bool calls_by_name(const Node& call) {
    return call.op == Op::XCALL || call.op == Op::UXCALL;
}

// The list leans to the left, with the first argument innermost.
std::vector<const Node*> arguments_of(const Node& call) {
    std::vector<const Node*> arguments;
    const Node* list = calls_by_name(call) ? call.left : call.right;
    // For f(a, b, c) the walk meets c, then b, and leaves a as the last `list`, so the vector is
    // reversed afterwards. A null list gives no arguments.
    for (; list && list->op == Op::COMMA; list = list->left)
        arguments.push_back(list->right);
    if (list)
        arguments.push_back(list);
    std::ranges::reverse(arguments);
    return arguments;
}

std::vector<std::optional<Register>> argument_registers(const Options& options, const Node& call,
                                                        std::span<const Node* const> arguments) {
    std::vector<TypeWord> types;
    if (options.register_arguments) {
        // The last stack_arg_count arguments are no candidates for a register. With five arguments
        // and a count of 2, the first three are offered.
        const int candidates = static_cast<int>(arguments.size()) - call.stack_arg_count;
        for (int i = 0; i < candidates; ++i)
            types.push_back(arguments[i]->op == Op::STARG ? BasicType::T_STRUCT : arguments[i]->ty);
    }
    auto registers = assign_arg_registers(types);
    // The added entries are empty, which sends those arguments to the stack. Without register
    // arguments that is all of them.
    registers.resize(arguments.size());
    return registers;
}

// Gives the number of words pushed.
std::int32_t push_one_arg(Context& ctx, const Node& argument) {
    if (argument.op == Op::STARG)
        return gen_starg(ctx, argument);
    Value value = gen_value(ctx, argument);
    ensure_register(ctx, value);
    ctx.emitter.push(*value);
    return 1;
}

struct PassedArguments {
    std::int32_t words_pushed = 0;
    std::vector<RegisterArgument> in_registers; // not generated yet
};

// For f(a, b, c) with b in a register, c is pushed and then a, which makes words_pushed 2.
// Register arguments are just noted, so they occupy no registers while others are evaluated and
// pushed.
PassedArguments push_call_args(Context& ctx, const Node& call) {
    const std::vector<const Node*> arguments = arguments_of(call);
    const auto registers = argument_registers(ctx.options, call, arguments);
    PassedArguments passed;
    for (std::size_t i = arguments.size(); i-- > 0;) {
        // The loop runs backwards, so inserting at the front keeps the source order.
        if (registers[i])
            passed.in_registers.insert(passed.in_registers.begin(), {arguments[i], *registers[i]});
        else
            passed.words_pushed =
                target::add(passed.words_pushed, push_one_arg(ctx, *arguments[i]));
    }
    return passed;
}

void call_undeclared(Context& ctx, const std::string& name) {
    ctx.lines.call(name);
    ctx.references.add_undefined_reference(name);
}

// The arguments are in their registers.
void emit_call(Context& ctx, const Node& node, Value& function) {
    // A function's plain address can be called by its symbol. An address with an offset, or one
    // computed at run time, must be in a register.
    const bool is_named =
        function->form == Form::VARADDR && function->offset == 0 && !function->is_frame_address();
    if (!is_named && !calls_by_name(node))
        ensure_register(ctx, function);
    // The address has to survive the spilling that comes next.
    const Pin function_pin(function);
    ctx.allocator.spill_for_call();
    if (calls_by_name(node))
        call_undeclared(ctx, format("_%s", node.text));
    else if (is_named)
        ctx.lines.call(function->symbol->name);
    else
        ctx.lines.call(function->reg);
    ctx.emitter.note_call();
}

Value call_runtime(Context& ctx, std::string_view routine, RegisterArguments& operands,
                   RegisterSet changed, bool floating) {
    // Once so that nothing is moved twice, and again for what loading the operands has displaced.
    operands.vacate_around(changed);
    operands.load_register_args();
    operands.vacate_around(changed);
    call_undeclared(ctx, format("%s%d", routine, ctx.options.model_number()));
    ctx.emitter.clobber(changed);
    // The flags no longer describe a register's value, so a later test against zero must not rely
    // on them.
    ctx.contents.set_flags_register({});
    return ctx.allocator.hold(Location::regval(regs::result, floating));
}

// Pointers count as unsigned. Multiplication makes no such distinction, because the low word of
// the product is the same for both. MPY_K depends on the right operand being the constant.
std::string_view routine_for(const Options& options, Op op, TypeWord type, const Location& right) {
    const bool is_unsigned = type.is_unsigned() || type.is_derived();
    if (op == Op::MOD)
        return is_unsigned ? "MOD_U" : "MOD_I";
    if (op == Op::DIV)
        return type.is_floating() ? "DIV_F" : is_unsigned ? "DIV_U" : "DIV_I";
    if (options.workarounds_61 > 0)
        return "MPY_X";
    return right.is_icon() && fits_immediate(right.offset) ? "MPY_K" : "MPY_I";
}

RegisterSet runtime_clobber_list(Op op, TypeWord type) {
    if (op == Op::MULT)
        return regs::runtime_changed;
    return type.is_floating() ? regs::float_division_changed : regs::integer_division_changed;
}

} // namespace

Value gen_call(Context& ctx, const Node& node, std::optional<Value> destination) {
    PassedArguments passed = push_call_args(ctx, node);
    {
        // The block ends the lives of the function's address and the register operands before the
        // result is held in its register.
        Value function;
        if (!calls_by_name(node)) {
            // A function named directly is not a value to load, so its address is taken; anything
            // else already yields the address to call.
            function = node.left->ty.is_function() ? gen_address_of(ctx, *node.left, {})
                                                   : gen_value(ctx, *node.left);
        }
        RegisterArguments registers(ctx);
        registers.generate(std::move(passed.in_registers));
        if (destination) {
            // The pushes have moved SP since this address was made. What was at SP - 3 is at SP -
            // 5 after two words.
            Value& address = *destination;
            if (address->is_based_on(Register::SP))
                address->offset = target::subtract(address->offset, passed.words_pushed);
            registers.add(std::move(address), regs::struct_destination);
        }
        registers.load_register_args();
        emit_call(ctx, node, function);
    }
    ctx.lines.adjust_stack(target::negate(passed.words_pushed));
    return ctx.allocator.hold(Location::regval(regs::result, node.ty.is_floating()));
}

Value gen_runtime_call(Context& ctx, Op op, TypeWord type, Value left, Value right) {
    const auto is_at = [&](const Value& value, Register reg) {
        return value->is_regval() ? value->reg == reg : ctx.contents.holding(*value).has(reg);
    };
    // A product may swap its operands, which saves moves when one of them is already in the
    // other's register, even as a known copy of a memory value. A constant stays on the right,
    // where routine_for looks for it; quotients and remainders cannot be swapped.
    if (op == Op::MULT && !right->is_icon() &&
        (is_at(left, Register::R1) || is_at(right, Register::R0)))
        std::swap(left, right);

    // The routine is chosen after the swap and before `right` is moved away.
    const std::string_view routine = routine_for(ctx.options, op, type, *right);
    RegisterArguments operands(ctx);
    operands.add(std::move(left), Register::R0);
    operands.add(std::move(right), Register::R1);
    return call_runtime(ctx, routine, operands, runtime_clobber_list(op, type), type.is_floating());
}

// The divisor is the single operand and goes where a left operand would. The register set is that
// of a floating division.
Value gen_recip(Context& ctx, const Node& node) {
    Value divisor = gen_value(ctx, *node.left, Request::exactly(Register::R0));
    RegisterArguments operands(ctx);
    operands.add(std::move(divisor), Register::R0);
    return call_runtime(ctx, "INV_F", operands, regs::float_division_changed, true);
}

} // namespace kavrin::codegen
