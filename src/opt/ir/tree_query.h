// Questions about trees that many phases ask, and the plain walks over them.
#pragma once

#include "opt/ir/shapes.h"

#include <string_view>
#include <vector>

namespace kavrin::opt {

enum class Match {
    strict, // evaluating both gives one value: no side effects, nothing volatile
    loose,  // they are written alike
};

bool trees_equal(const Node* a, const Node* b, Match match = Match::strict);

// Whether evaluating the tree assigns, calls, transfers control or reads something volatile.
bool has_side_effects(const Node* tree);

// Whether the tree is made of constants, addresses of objects and const objects only. What a
// pointer to const leads to may change all the same, and does not count.
bool is_const_tree(const Node* tree);

// Whether a NAME of the symbol stands anywhere in the tree, read or assigned.
bool mentions(const Node* tree, const Symbol* symbol);

// The variable that the node assigns, whole or in part, or null.
Symbol* assigned_variable(const Node* node);

// Whether a node anywhere in the tree does that to the variable.
bool assigns(const Node* tree, const Symbol* variable);

// Brings the qualifiers of a NAME, STDOT or STREF up to date with its symbol or its operands.
void set_qualifiers(Node* node);

// Whether they are up to date already.
bool has_current_qualifiers(const Node* node);

// Whether evaluating `effects` first might change the value of `reader`.
bool may_disturb(const Node* effects, const Node* reader);

// Whether both are NAMEs of one variable, or of variables in one register.
bool same_place(const Node* a, const Node* b);

// Whether the tree is 0 converted to a pointer.
bool is_null_pointer(const Node* tree);

// Whether the tree is that or a plain 0.
bool is_zero(const Node* tree);

// Whether an STDOT or STREF selects a bit-field.
bool is_bit_field(const Node* node);

// Whether the node is an ASM that holds only a comment.
bool is_asm_comment(const Node* node);

// The tag of a structure or union value, or of what a pointer points to; null if the tree does not
// show it.
Symbol* struct_tag(const Node* tree);

// The arguments of a call, first to last.
std::vector<Node*> call_arguments(const Node* call);

// The C name of the function called; empty for a call through a pointer.
std::string_view callee_name(const Node* call);

// s.a.b -> s
template <class N>
N* skip_members(N* node) {
    while (node->op == Op::STDOT)
        node = node->left;
    return node;
}

// (T)(U)x -> x
template <class N>
N* skip_conversions(N* node) {
    while (node->op == Op::SCONV || node->op == Op::PCONV)
        node = node->left;
    return node;
}

// The register candidate that the node is a NAME of, else null.
inline Symbol* candidate_named(const Node* node) {
    return node->is(Op::NAME) && node->symbol->is_candidate() ? node->symbol : nullptr;
}

// The counter of a LOOP, INITLOOP or ENDLOOP; null for any other node.
Symbol* loop_counter(const Node* node);

// The variable v of &v or &v.a.b, else null.
Symbol* addressed_symbol(const Node* node);

// Whether the node is a NAME of an incoming parameter, perhaps converted.
bool is_parameter_value(const Node* node);

// Whether the node is the assignment that copies a parameter into the local of the same name.
bool is_parameter_copy(const Node* node);

// Visits every node: a node before its operands, the right operand before the left.
template <class N, class Visit>
void for_each_node(N* tree, Visit&& visit) {
    for (; tree; tree = tree->left) {
        visit(tree);
        if (tree->right)
            for_each_node<N>(tree->right, visit);
    }
}

template <class Predicate>
bool any_node(const Node* tree, Predicate&& holds) {
    for (; tree; tree = tree->left)
        if (holds(tree) || (tree->right && any_node(tree->right, holds)))
            return true;
    return false;
}

// Visits the LABELs of a transfer of control from the last to the first, so that a BlockList made
// on the way lists them first to last.
template <class N, class Visit>
void for_each_label_ref(N* tree, Visit&& visit) {
    if (tree->op == Op::IF || tree->op == Op::SWITCH)
        tree = tree->right;
    for_each_node<N>(tree, [&](N* node) {
        if (node->op == Op::LABEL)
            visit(node);
    });
}

} // namespace kavrin::opt
