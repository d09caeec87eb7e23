/*
 * Uses the flags of a node's operator to decide whether its operands fit, and promotes, balances,
 * scales or converts them in place. Both entry points first run the operands through value_of. For
 * two operands the accept methods are tried in turn until one takes the case. That one may report
 * a problem and still return true, so that no second, more general message follows.
 */
#include "front/sema/operand_checks.h"

#include <utility>

namespace kavrin::front {
namespace {

using enum ifile::OperatorFlag;
using OperatorFlags = Flags<ifile::OperatorFlag>;

OperatorFlags flags_of(const Node* node) {
    return info(node->op).flags;
}

// An operator that accepts just one class of operands can say which.
struct Demand {
    OperatorFlags operands;
    Message<msg::Text> on_one;
    Message<msg::Text> on_two;
};

constexpr Demand demands[] = {
    {integral, msg::operand_not_integral, msg::operands_not_integral},
    {arithmetic, msg::operand_not_arithmetic, msg::operands_not_arithmetic},
    {scalar, msg::operand_not_scalar, msg::operands_not_scalar},
    {pointer, msg::operand_not_pointer, msg::operands_not_pointers},
};

Demand demand_of(const Node* node) {
    constexpr OperatorFlags classes{integral,  arithmetic,      scalar,          voids,
                                    aggregate, pointer_integer, integer_pointer, pointer};
    // Only an exact match names a class. An operator that accepts scalars and also voids gets the
    // general message below.
    for (const Demand& demand : demands)
        if ((flags_of(node) & classes) == demand.operands)
            return demand;
    return {{}, msg::operand_combination, msg::operand_combination};
}

} // namespace

void OperandChecks::report(const Message<msg::Text>& message, const Node* node) {
    context_.diagnostics.report(message, info(node->op).spelling);
}

void OperandChecks::check_unary_operand(Node* node) {
    const OperatorFlags flags = flags_of(node);
    node->left = conversions_.value_of(node->left);
    const Type type = node->left->type;

    // With two flags, `has` asks for either one. An operator that accepts scalars but has neither
    // flag leaves an integral operand unpromoted, by way of the next branch.
    if (type.is_integral() && flags.has({integral, arithmetic}))
        node->left = conversions_.promote_operand(node->left);
    else if (type.is_none() || (flags.has(arithmetic) && type.is_arithmetic()) ||
             (flags.has(scalar) && type.is_scalar()) || (flags.has(pointer) && type.is_pointer()))
        return;
    else if (node->op == Op::CBRANCH)
        context_.diagnostics.report(msg::condition_not_scalar);
    else
        report(type.is_void() ? msg::void_operand : demand_of(node).on_one, node);
}

void OperandChecks::check_binary_operands(Node* node) {
    node->left = conversions_.value_of(node->left);
    node->right = conversions_.value_of(node->right);
    const OperatorFlags flags = flags_of(node);
    const Type& left = node->left->type;
    const Type& right = node->right->type;

    // An operand without a type passes in silence. Where scalars are accepted, a pointer and an
    // int may stand side by side, and neither is converted.
    if (left.is_none() || right.is_none() ||
        (flags.has(scalar) && left.is_scalar() && right.is_scalar()) ||
        (flags.has(voids) && left.is_void() && right.is_void()))
        return;
    // The order matters: a `void *` beside a `char *` has to be taken before accept_pointers,
    // which compares the two types and could report them as different.
    if (!accept_numbers(node) && !accept_pointer_and_integer(node) && !accept_structures(node) &&
        !accept_null_or_void_pointer(node) && !accept_pointers(node))
        report_binary_mismatch(node);
}

// Each `accept` says whether the operands are its case, which it has then dealt with.

bool OperandChecks::accept_numbers(Node* node) {
    const OperatorFlags flags = flags_of(node);
    const bool are_arithmetic =
        node->left->type.is_arithmetic() && node->right->type.is_arithmetic();
    const bool are_integral = node->left->type.is_integral() && node->right->type.is_integral();

    if ((are_arithmetic && flags.has(arithmetic)) || (are_integral && flags.has(balanced))) {
        conversions_.balance_operands(node);
        return true;
    }
    // What is left are operators on integers that need no common type, so each side is promoted on
    // its own.
    if (!are_integral || !flags.has(integral))
        return false;
    // The left side of an assignment is the place that is stored into, so it keeps its type.
    if (!flags.has(assignment))
        node->left = conversions_.promote_operand(node->left);
    node->right = conversions_.promote_operand(node->right);
    return true;
}

bool OperandChecks::accept_pointer_and_integer(Node* node) {
    const OperatorFlags flags = flags_of(node);
    // Turns `2 + p` into `p + 2`, so that the scaling below can count on the pointer being on the
    // left.
    if (flags.has(integer_pointer) && node->left->type.is_integral() &&
        node->right->type.is_pointer())
        std::swap(node->left, node->right);
    if (!flags.has(pointer_integer) || !node->left->type.is_pointer() ||
        !node->right->type.is_integral())
        return false;
    node->right = conversions_.scale_index(node->right, node->left->type);
    // Without a complete object there is no proper size to scale by. This is reported, but the
    // case still counts as dealt with.
    if (!node->left->type.points_to_complete_object())
        report_unsized_pointer(node);
    return true;
}

bool OperandChecks::accept_structures(const Node* node) {
    const Type& left = node->left->type;
    const Type& right = node->right->type;
    if (!flags_of(node).has(aggregate) || !left.is_struct_or_union() || !right.is_struct_or_union())
        return false;
    // Two structures agree only if they share one tag; having the same members is not enough.
    if (left.tag != right.tag)
        report(msg::structures_differ, node);
    return true;
}

bool OperandChecks::accept_null_or_void_pointer(Node* node) {
    if (!flags_of(node).has(pointer))
        return false;
    // Gives a null pointer constant the type of the pointer beside it: in `p == 0` the 0 is
    // converted to the type of p.
    const auto accept = [&](Node*& operand, const Type& other) {
        if (!other.is_pointer() || !is_null_pointer_constant(operand))
            return false;
        operand = conversions_.convert_to_type(operand, other);
        return true;
    };
    const Type left = node->left->type;
    const Type right = node->right->type;
    // Constants go first because they need converting. A void pointer and a data pointer fit in
    // either order and stay as they are.
    return accept(node->right, left) || accept(node->left, right) ||
           (left.points_to_void() && right.points_to_data()) ||
           (right.points_to_void() && left.points_to_data());
}

bool OperandChecks::accept_pointers(const Node* node) {
    const OperatorFlags flags = flags_of(node);
    const Type& left = node->left->type;
    const Type& right = node->right->type;
    if (!flags.has({pointer, object_pointers}) || !left.is_pointer() || !right.is_pointer())
        return false;

    if (compatibility_.compare_types(left, right, QualifierRule::any) != Disagreement::none)
        report(msg::pointers_differ.warning_if(context_.options.kr_mode), node);
    const bool are_complete = left.points_to_complete_object() && right.points_to_complete_object();
    const bool are_unknown = left.points_to_unknown() && right.points_to_unknown();
    // An operator without the `pointer` flag needs complete objects on both sides. Two pointers to
    // unknown types still pass if it has `ordering`. This message can come on top of the one about
    // differing types.
    if (!flags.has(pointer) && !are_complete && !(are_unknown && flags.has(ordering)))
        report_unsized_pointer(node);
    return true;
}

void OperandChecks::report_unsized_pointer(const Node* node) {
    const bool is_unknown =
        node->left->type.points_to_unknown() || node->right->type.points_to_unknown();
    report(is_unknown ? msg::pointer_to_unknown : msg::operand_combination, node);
}

void OperandChecks::report_binary_mismatch(const Node* node) {
    // Tested first, since a void operand would otherwise end in one of the less exact messages
    // below.
    if (node->left->type.is_void() || node->right->type.is_void())
        report(msg::void_operand, node);
    else if (node->op == Op::INDEX)
        context_.diagnostics.report(msg::illegal_subscript);
    else
        report(demand_of(node).on_two, node);
}

} // namespace kavrin::front
