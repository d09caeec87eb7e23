/*
 * Builds the nodes that rules hand back, keeping apart the type a node computes in and the type
 * its parent sees.
 */
#include "codegen/simplify/rules.h"

#include "codegen/data/floats.h"

namespace kavrin::codegen {

Node* Site::become(Op new_op, Node* new_left, Node* new_right) const {
    Node* replacement = make(new_op, new_left, new_right, node.own_type);
    // The two types can differ, because as() changes ty alone.
    replacement->ty = node.ty;
    return replacement;
}

Node* Site::floating(double value, std::string_view text) const {
    Node* constant = make(Op::FCON, nullptr, nullptr, BasicType::T_FLOAT);
    constant->float_value = value;
    constant->text = nodes_.keep_text(float_canonical_text(text));
    return constant;
}

Node* Site::as(Node* tree, TypeWord type) const {
    const auto is_word = [](TypeWord t) { return t.is_integral() || t.is_pointer(); };
    if (tree->ty == type || !is_word(tree->ty) || !is_word(type))
        return tree;
    // The old tree may still hold this node, and rules never change old ones, so a copy takes the
    // new type.
    Node* retyped = copy(*tree);
    retyped->ty = type;
    return retyped;
}

bool is_unsigned_operation(const Node& node) {
    const TypeWord type = operation_type(node);
    return type.is_unsigned() || type.is_derived();
}

} // namespace kavrin::codegen
