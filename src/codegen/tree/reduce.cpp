/*
 * Rewrites an expression tree from the leaves up. reduce_tree replaces each child with whatever
 * its own reduction returns, and reduce_node then changes the node in place or hands back one of
 * its children to stand for it. A case may therefore rely on operands in reduced form, such as a
 * VARDATA where a NAME stood. The few extra nodes come from the caller's NodePool.
 */
#include "codegen/tree/reduce.h"

#include "codegen/tree/check.h"

namespace kavrin::codegen {
namespace {

using enum Op;

TypeWord machine_type(TypeWord type) {
    switch (type.basic()) {
    case BasicType::T_DOUBLE:
    case BasicType::T_LDOUBLE: return type.with_basic(BasicType::T_FLOAT);
    default: return type;
    }
}

// The member's value is its position in bits. With 32-bit words, position 70 gives word offset 2
// and bit_position 6. A bit field that would cross into the next word is refused.
void take_member(Node& node) {
    const Node& member = *node.right;
    expect(member.op == VARDATA && is_member(member.symbol->sclass));
    const auto position = static_cast<std::uint32_t>(member.symbol->value);
    node.offset = static_cast<std::int32_t>(position / word_bits);
    node.bit_position = static_cast<std::int32_t>(position % word_bits);
    node.sz = member.sz;
    node.ty = node.own_type = member.ty;
    expect(!node.is_bit_field() || node.bit_position + node.sz <= word_bits);
}

// s.m -> the variable s at an offset;  (*p).m, p->s.m -> p->m at an offset
void merge_member_access(Node& node) {
    const Node& whole = *node.left;
    if (!is_one_of(whole.op, VARDATA, STREF, UMULT))
        return;
    // Nested members add up: in s.a.b, the inner access is already a VARDATA for s at the offset
    // of a, and the offset of b is added to that. Any other kind of operand keeps the STDOT.
    node.offset = target::add(node.offset, whole.offset);
    node.is_volatile |= whole.is_volatile;
    node.left = whole.left;
    if (whole.op == VARDATA) {
        node.op = VARDATA;
        node.symbol = whole.symbol;
        node.right = nullptr;
    } else {
        node.op = STREF;
    }
}

// Only a conversion between floating and not floating takes an instruction.
Node* reduce_conversion(Node& node) {
    if (node.ty.is_void())
        return node.left;
    // The operand takes the node's place, so it must also take on its type, or the cast would be
    // lost to the parent.
    if (node.ty.is_floating() == node.left->ty.is_floating()) {
        node.left->ty = node.ty;
        return node.left;
    }
    node.op = SCONV;
    return &node;
}

// The constant arrives in bits: a scale of 64 becomes 2 where words have 32 bits.
void scale_in_words(Node& node) {
    expect(node.right->op == ICON);
    node.right->value /= word_bits;
}

void reduce_case(Node& node) {
    expect(node.left->op == ICON && node.right->op == LABEL);
    node.value = node.left->value;
    node.label = node.right->label;
    node.left = node.right = nullptr;
}

// _assert(c, message) -> c || _abort_msg(message)
void reduce_assertion(Node& node, NodePool& nodes) {
    const Node& arguments = *node.left;
    expect(arguments.op == COMMA);
    node.op = OROR;
    node.left = arguments.left;
    node.right = nodes.make_node(XCALL, arguments.right, nullptr, BasicType::T_INT);
    node.right->text = "_abort_msg";
}

Node* reduce_node(Node& node, NodePool& nodes) {
    const auto wrap_right = [&](Op op) {
        node.right = nodes.make_node(op, node.right, nullptr, node.right->ty);
    };
    node.ty = node.own_type = machine_type(node.ty);

    switch (node.op) {
    case NAME: node.op = VARDATA; break;
    case STDOT:
        // take_member assigns the offset and merge_member_access adds to it, so the order matters.
        take_member(node);
        merge_member_access(node);
        break;
    case STREF: take_member(node); break;
    case CASE: reduce_case(node); break;
    // The shift instructions go right for a negative count.
    case SRL:
    case SRLASG: wrap_right(UMINUS); break;
    case DIV:
    case DIVASG:
        // x / y becomes x * RECIP(y). An integer division stays as it is.
        if (node.ty.is_floating()) {
            wrap_right(RECIP);
            node.op = node.op == DIV ? MULT : MULTASG;
        }
        break;
    case SCONV:
    case PCONV:
    case ACONV: return reduce_conversion(node);
    case PMCONV: scale_in_words(node); break;
    case PVCONV:
        scale_in_words(node);
        node.op = DIV;
        break;
    case NASSERT: return node.left;
    case ASSERT: reduce_assertion(node, nodes); break;
    default: break;
    }
    return &node;
}

} // namespace

// Callers must go on with the returned pointer: a root that is a cast without code gives way to
// its operand.
Node* reduce_tree(Node* tree, NodePool& nodes) {
    if (tree->left)
        tree->left = reduce_tree(tree->left, nodes);
    if (tree->right)
        tree->right = reduce_tree(tree->right, nodes);
    return reduce_node(*tree, nodes);
}

} // namespace kavrin::codegen
