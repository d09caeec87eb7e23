// Casts. All scalars are one word wide, so only a conversion between integer and floating ever
// makes code; the others are dropped wherever no type would be lost.
#include "common/host/format.h"
#include "opt/simplify/fold.h"
#include "opt/simplify/rules.h"

namespace kavrin::opt {
namespace {

using enum Op;

// (T)c  ->  c of type T
Node* convert_constant(Function& fn, Node* node) {
    const Node* x = node->left;
    const Type type = node->type;
    if (x->is(ICON) && type.is_integral())
        return fn.trees.new_icon(x->value, type);
    if (x->is(ICON) && type.is_floating() && !x->type.is_unsigned())
        return fn.trees.new_fcon(normalize_fcon_text(format("%d.0", x->value)), type);
    return nullptr;
}

// (T)(c ? x : y)  ->  c ? (T)x : (T)y
Node* convert_arms(Function& fn, Node* node) {
    Node* quest = node->left;
    if (!quest->is(QUEST))
        return nullptr;
    Node* arms = quest->right;
    for (Node** arm : {&arms->left, &arms->right})
        *arm = simplified(fn, node->op, *arm, nullptr, node->type);
    quest->type = arms->type = node->type;
    quest->nsize = arms->nsize = node->nsize;
    return quest;
}

// (int)e  ->  e read as an int, for an enum variable
Node* read_enum_as_int(Function& /*fn*/, Node* node) {
    Node* x = node->left;
    if (!x->is(NAME) || x->type != enum_type || node->type != int_type)
        return nullptr;
    x->type = int_type;
    return x;
}

} // namespace

Node* simplify_sconv(Function& fn, Node* node) {
    Node* x = node->left;
    if (x->type.is_derived())
        return node;
    if (x->type == node->type || (node->type == enum_type && !x->type.is_floating()))
        return x;
    return apply_rules<convert_constant, read_enum_as_int, convert_arms>(fn, node);
}

// (T *)p  ->  p retyped
Node* simplify_pconv(Function& fn, Node* node) {
    Node* x = node->left;
    if (x->type == node->type)
        return x;
    if (x->is(QUEST))
        return convert_arms(fn, node);
    if (!x->type.is_pointer() || x->is(UMULT) || x->is(SCON))
        return node;
    x->type = node->type;
    return x;
}

Node* simplify_aconv(Function& fn, Node* node) {
    Node* x = node->left;
    if (x->type.is_derived())
        return node;
    if (x->type == node->type && !is_bit_field(x))
        return x;
    return apply_rules<convert_constant>(fn, node);
}

} // namespace kavrin::opt
