/*
 * Rewrites operands so that their types fit the operator above them, folding constants on the way.
 * Most paths end in convert_to_type, which returns the node itself, changed or not, or a new
 * conversion node on top of it; callers must therefore go on with the returned pointer. Sizes and
 * member offsets are in bits, while constant addresses count words, hence the divisions by
 * target::word_bits.
 */
#include "front/sema/conversions.h"

#include "common/target/arithmetic.h"

namespace kavrin::front {
namespace {

using enum BasicType;

bool needs_no_conversion(const Type& from, const Type& to) {
    // An int that becomes an enum does not pass here, although convert_to_type then gives it the
    // type T_INT.
    if (to.word == T_ENUM)
        return from.word == T_ENUM && from.tag == to.tag;
    return from.is_integral() == to.is_integral() && from.is_unsigned() == to.is_unsigned() &&
           from.size() == to.size();
}

// Of two promoted types.
BasicType common_type(TypeWord a, TypeWord b) {
    const auto either_is = [&](BasicType basic) { return a == basic || b == basic; };
    for (const BasicType basic : {T_LDOUBLE, T_DOUBLE, T_FLOAT, T_ULONG})
        if (either_is(basic))
            return basic;
    // A long cannot hold every unsigned value when both are one word, so the pair goes to unsigned
    // long.
    if (either_is(T_LONG))
        return either_is(T_UINT) ? T_ULONG : T_LONG;
    return either_is(T_UINT) ? T_UINT : T_INT;
}

// &((struct s *)100)->a.b  ->  (T *)102
Node* fold_member_address(Node* member) {
    // Sums the bit offsets from the outermost member inwards. If a lies one word into s and b one
    // word into a, the sum is two words and 100 becomes 102. The constant is changed in place, and
    // the caller still has to set the pointer type.
    std::int32_t offset = 0;
    for (; member->op == Op::STDOT; member = member->left)
        offset = target::add(offset, member->right->symbol->value);
    if (member->op != Op::STREF || !member->left->is_constant_pointer())
        return nullptr;
    offset = target::add(offset, member->right->symbol->value);
    std::int32_t& address = member->left->left->value;
    address = target::add(address, offset / target::word_bits);
    return member->left;
}

std::int32_t element_bits(const Type& pointer) {
    return static_cast<std::int32_t>(pointer.inner().size());
}

} // namespace

Node* Conversions::value_of(Node* node) {
    // An array that is not an lvalue has no address to take and stays an array.
    if (node->type.is_function() || (node->type.is_array() && is_lvalue(node, options_)))
        return address_of(node, types_.decay_type(node->type));
    return node;
}

Node* Conversions::address_of(Node* operand, const Type& pointer) {
    // &*p  ->  p
    if (operand->op == Op::UMULT && !pointer.is_none()) {
        Node* address = convert_to_type(operand->left, pointer);
        address->is_cast = true;
        return address;
    }
    if (Node* address = fold_member_address(operand)) {
        address->type = pointer;
        return address;
    }
    return nodes_.make(Op::UAND, pointer, operand);
}

Node* Conversions::promote_operand(Node* node) {
    const TypeWord promoted = types_.integral_promotion(node->type);
    // Other results, such as floating types, longs and pointers, leave the node alone.
    return promoted == T_INT || promoted == T_UINT ? convert_to_type(node, promoted.basic()) : node;
}

void Conversions::balance_operands(Node* node) {
    const Type common = common_type(types_.integral_promotion(node->left->type),
                                    types_.integral_promotion(node->right->type));
    // The left type still counts towards the common one: in i += 2.5 the right side stays a double
    // and i is not converted.
    if (!info(node->op).flags.has(ifile::OperatorFlag::assignment))
        node->left = convert_to_type(node->left, common);
    node->right = convert_to_type(node->right, common);
}

Node* Conversions::convert_to_type(Node* node, const Type& target) {
    if (target.is_pointer())
        return convert_to_pointer(node, target);
    if (!(target.is_arithmetic() || target.is_void()) || needs_no_conversion(node->type, target))
        return node;

    Type result = target.word == T_ENUM ? T_INT : target.word.basic();
    result.field_width = target.field_width;
    // Drops the pointer conversion above the constant, so that (int)(char *)100 folds to a plain
    // 100 below.
    if (node->is_constant_pointer() && result.is_integral())
        node = node->left;

    if (node->op == Op::ICON && result.is_floating())
        folder_.integer_to_floating_constant(node);
    else if (node->op == Op::ICON && result.is_integral())
        node->value = convert_constant(node->value, result);
    else if (node->op == Op::FCON && result.is_integral())
        folder_.floating_to_integer_constant(node, result);
    else
        return nodes_.make(Op::SCONV, result, node);
    node->type = result;
    return node;
}

Node* Conversions::convert_to_pointer(Node* node, const Type& target) {
    // A PCONV is retyped rather than wrapped, so a chain of pointer casts keeps a single node.
    if (node->op != Op::PCONV && node->type.word != target.word)
        return nodes_.make(Op::PCONV, target, node);
    node->retype(target);
    return node;
}

// The scale of a PMCONV or PVCONV is in bits.
Node* Conversions::scale_index(Node* index, const Type& pointer) {
    index = promote_operand(index);
    if (index->op != Op::ICON)
        return nodes_.make(Op::PMCONV, T_INT, index,
                           nodes_.make_int_constant(element_bits(pointer)));
    // With elements of three words, index 4 becomes 12.
    index->value = target::multiply(index->value, element_bits(pointer) / target::word_bits);
    index->type = T_INT;
    return index;
}

Node* Conversions::pointer_difference(Node* minus) {
    const std::int32_t bits = element_bits(minus->left->type);
    minus->type = T_INT;
    // An element of size 0 must not reach the division below. With elements of three words, the
    // constants 112 and 100 give 12 / 3 = 4.
    if (bits == 0 || !minus->left->is_constant_pointer() || !minus->right->is_constant_pointer())
        return nodes_.make(Op::PVCONV, T_INT, minus, nodes_.make_int_constant(bits));
    const std::int32_t words =
        target::subtract(minus->left->left->value, minus->right->left->value);
    minus->become_integer(target::divide(words, bits / target::word_bits));
    return minus;
}

} // namespace kavrin::front
