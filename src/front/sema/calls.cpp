/*
 * Builds the tree of a call and fits its arguments to the callee. build_argument_list() chains the
 * arguments as they come, and build_call() makes the node and then collects in `arguments_` the
 * address of each argument's place in the tree. The later steps share that list and replace
 * arguments through it, so it must be filled after the node exists. Intrinsics come last and turn
 * the finished call into an operator.
 */
#include "front/sema/calls.h"

#include <algorithm>
#include <array>

namespace kavrin::front {
namespace {

using enum BasicType;

struct Intrinsic {
    std::string_view name;
    Op op;
    BasicType result;
    // Says how many entries of `parameters` count; the others are only filler.
    std::size_t parameter_count;
    std::array<TypeWord, 2> parameters;
};

constexpr Intrinsic intrinsics[] = {
    {"abs", Op::ABS, T_INT, 1, {T_INT}},
    {"labs", Op::ABS, T_LONG, 1, {T_LONG}},
    {"fabs", Op::ABS, T_DOUBLE, 1, {T_DOUBLE}},
    {"_assert", Op::ASSERT, T_VOID, 2, {T_INT, TypeWord(T_CHAR).pointer_to()}},
    {"_nassert", Op::NASSERT, T_VOID, 1, {T_INT}},
};

// The function that is called directly, if one is.
const Symbol* callee_of(const Node* call) {
    // Expects the function operand after value_of(), as the address of a name. A call through a
    // pointer gives null.
    const Node* address = call->left;
    return address->op == Op::UAND && address->left->op == Op::NAME ? address->left->symbol
                                                                    : nullptr;
}

// A call by name takes precedence over the kind of result. Each kind has a second operator for a
// call without arguments.
Op call_operator(bool by_name, const Type& result, bool has_arguments) {
    if (by_name)
        return has_arguments ? Op::XCALL : Op::UXCALL;
    if (result.is_struct_or_union())
        return has_arguments ? Op::STCALL : Op::USTCALL;
    return has_arguments ? Op::CALL : Op::UCALL;
}

} // namespace

// `list` is null for the first argument. The chain leans to the left: a, b, c becomes
// COMMA(COMMA(a, b), c). Structures are wrapped in STARG.
Node* Calls::build_argument_list(Node* list, Node* argument) {
    argument = conversions_.value_of(argument);
    if (argument->type.is_struct_or_union())
        argument = nodes_.make(Op::STARG, argument->type, argument);
    return list ? nodes_.make(Op::COMMA, T_INT, list, argument) : argument;
}

Node* Calls::build_call(Node* function, Node* arguments) {
    // A function that was never declared has no record to refer to.
    const bool by_name =
        function->op == Op::NAME && function->symbol->is_implicit && function->type.is_function();
    // `by_name` had to be settled first, because this can replace the NAME node that it looks at.
    function = conversions_.value_of(function);
    const Type callee = function->type.is_pointer() ? function->type.inner() : Type::none();
    // An operand without a type counts as callable and yields int, so it draws no message about an
    // illegal call. Anything else that is no function yields no type.
    const bool is_callable = callee.is_function() || function->type.is_none();
    const Type result = callee.is_function() ? callee.inner() : is_callable ? T_INT : Type::none();

    Node* call =
        nodes_.make(call_operator(by_name, result, arguments), result, function, arguments);
    check_result(call);
    // Passes the field of the node, not the local `arguments`: a sole argument is replaced through
    // this very pointer.
    find_arguments(call->right);
    const Signature* signature = callee.is_function() ? callee.signature() : nullptr;
    if (signature && signature->is_prototype) {
        check_argument_count(call, *signature);
        convert_arguments(signature->named_parameters());
    } else {
        convert_arguments({});
    }
    // The intrinsic is tried even if the operand is not callable, and a match suppresses the
    // message.
    if (!recognize_intrinsic(call) && !is_callable)
        context_.diagnostics.report(msg::illegal_call);
    return call;
}

// Walks down the left side and so meets the last argument first. For a, b, c it collects c, b, a
// and then reverses them. A null list leaves none.
void Calls::find_arguments(Node*& list) {
    arguments_.clear();
    Node** first = &list;
    for (; *first && (*first)->op == Op::COMMA; first = &(*first)->left)
        arguments_.push_back(&(*first)->right);
    if (*first)
        arguments_.push_back(first);
    std::ranges::reverse(arguments_);
}

void Calls::check_result(const Node* call) {
    if (call->type.size() == 0 && !call->type.is_void())
        context_.diagnostics.report(msg::illegal_result_type);
    const Symbol* caller = symbols_.function();
    if (caller && caller->is_inline() && callee_of(call) == caller)
        context_.diagnostics.report(msg::inline_recursion);
}

// The variable arguments and the last named one must go on the stack, even if others do not.
void Calls::check_argument_count(Node* call, const Signature& prototype) {
    constexpr int max_stack_arguments = 255; // the count is written as a byte

    const std::size_t named = prototype.named_parameters().size();
    const std::size_t given = arguments_.size();
    // Once past this test, a variadic call has at least as many arguments as named parameters, so
    // the subtraction below cannot wrap. With 1 named and 3 given, the count is 3 - 1 + 1 = 3: two
    // variable arguments and the last named one.
    if (given < named || (given > named && !prototype.is_variadic))
        context_.diagnostics.report(msg::argument_count_disagrees);
    else if (prototype.is_variadic)
        call->count = std::min<std::size_t>(given - named + 1, max_stack_arguments + 1);
    // The cap of 256 is one above the limit, so an excess still shows here however many arguments
    // there are.
    if (call->count > max_stack_arguments && context_.options.register_args)
        context_.diagnostics.abort(msg::limit_reached, "too many variable arguments");
}

// Arguments with a parameter are converted as if assigned to it; those beyond the list are only
// promoted. Without a prototype the list is empty, so this applies to all of them.
void Calls::convert_arguments(std::span<const Parameter> parameters) {
    Diagnostics& diagnostics = context_.diagnostics;
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        // A reference to the place in the tree, so assigning to it replaces the argument within
        // the call.
        Node*& argument = *arguments_[i];
        const auto report = [&](bool are_pointers) {
            if (are_pointers)
                diagnostics.report(
                    msg::argument_pointer_disagrees.warning_if(context_.options.kr_mode));
            else
                diagnostics.report(argument->type.is_void() ? msg::void_argument
                                                            : msg::argument_type_disagrees);
        };

        // Of the default promotions, float to double changes nothing on this target.
        if (i < parameters.size())
            argument = checks_.convert_as_by_assignment(argument, parameters[i].type, report);
        else if (argument->type.is_void())
            diagnostics.report(msg::void_argument);
        else
            argument = conversions_.promote_operand(argument);
        // Only a conversion at the top of the argument is marked; recognize_intrinsic() undoes
        // this when no call remains.
        if (argument->op == Op::SCONV)
            argument->op = Op::ACONV;
    }
}

// abs(x)  ->  ABS(x), however the name was declared
bool Calls::recognize_intrinsic(Node* call) {
    const Symbol* callee = callee_of(call);
    if (!callee || context_.options.no_builtins)
        return false;
    const auto* intrinsic = std::ranges::find(intrinsics, callee->spelling(), &Intrinsic::name);
    // With a different number of arguments, the name stays an ordinary call.
    if (intrinsic == std::end(intrinsics) || intrinsic->parameter_count != arguments_.size())
        return false;

    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        Node*& argument = *arguments_[i];
        Type parameter;
        parameter.word = intrinsic->parameters[i];
        if (argument->op == Op::ACONV)
            argument->op = Op::SCONV;
        // Comes on top of the conversion to the declared type, so the operand has the type in the
        // table whatever a prototype said.
        argument = conversions_.convert_to_type(argument, parameter);
    }
    call->op = intrinsic->op;
    call->type = intrinsic->result;
    // The arguments take the place of the function's address, which is dropped. For `_assert` the
    // left side is then COMMA of both arguments.
    call->left = std::exchange(call->right, nullptr);
    return true;
}

} // namespace kavrin::front
