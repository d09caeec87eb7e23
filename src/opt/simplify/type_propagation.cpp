/*
 * Walks a tree, gives names, members and addresses the types that follow from their declarations,
 * and converts operands to the types their operators need. propagate picks a treatment by
 * operator; the helpers call it on an operand first and coerce the result afterwards, since the
 * conversion depends on the type the operand turns out to have. Nodes are edited in place, but a
 * node may also be replaced, so callers must store what they get back. On the way, assignments are
 * contracted to compound ones where possible, and assignments or relations of a value with itself
 * are removed. The free functions at the end hold the typing rules that the walk applies.
 */
#include "opt/simplify/type_propagation.h"

#include "opt/simplify/rules.h"
#include "opt/trace/dumps.h"

namespace kavrin::opt {
namespace {

using enum Op;

// Two reads of one place are interchangeable only if both read it as the same type, and each read
// of a volatile object has to happen.
bool same_value(const Node* x, const Node* y) {
    return same_place(x, y) && x->type == y->type && !x->is_volatile();
}

bool same_or_both_pointers(Type a, Type b) {
    return a == b || (a.is_pointer() && b.is_pointer());
}

class TypePropagator {
public:
    explicit TypePropagator(Function& fn) : fn_(fn) {}

    // Returns the tree to use in place of the node. Null gives null, so leaves and absent operands
    // need no test in the default case of propagate_operands.
    Node* propagate(Node* node) {
        if (!node)
            return nullptr;
        if (is_relation(node->op))
            return propagate_relation(node);
        switch (node->op) {
        case NAME:
        case STDOT:
        case STREF:
        case UAND: return propagate_declared(node);
        case ASG: return propagate_assignment(node);
        case SCONV:
        case PCONV:
            // The conversion is dropped if its operand, once propagated, already has the type it
            // converts to.
            node->left = propagate(node->left);
            return node->left->type == node->type ? node->left : node;
        default: propagate_operands(node); return node;
        }
    }

private:
    // An absent operand passes through only if the type is neither a pointer nor a scalar, because
    // coerce_tree otherwise reads the operand's type.
    void convert(Node*& operand, Type type) {
        operand = coerce_tree(fn_, type, propagate(operand));
    }

    void promote(Node*& operand) {
        operand = propagate(operand);
        operand = coerce_tree(fn_, promote_type(operand->type), operand);
    }

    void propagate_operands(Node* node) {
        switch (node->op) {
        case PLUS:
        case MINUS:
        case MULT:
        case DIV:
        case MOD:
        case ANDB:
        case ORB:
        case XORB:
            convert_or_scale(node->left, node->type);
            convert_or_scale(node->right, node->type);
            return;
        case COLON:
            convert(node->left, node->type);
            convert(node->right, node->type);
            return;
        case UMINUS:
        case ABS:
        case NOTB:
        case SQRT:
        case SQR: return convert(node->left, node->type);
        case PMCONV:
        case PVCONV:
            promote(node->left);
            promote(node->right);
            node->type = int_type;
            return;
        case SLL:
        // The count has no say in the type of a shift, so it is promoted by itself instead of
        // being converted to the node's type.
        case SRL: convert(node->left, node->type); return promote(node->right);
        case SLLASG:
        case SRLASG: propagate_object(node->left); return promote(node->right);
        case SWITCH: return promote(node->left);
        case RETURN: return convert(node->right, node->type);
        // The type of the access rules here: an address of another pointer type is converted to
        // fit it.
        case UMULT: return convert(node->left, pointer_to(node->type));
        case ACONV:
            node->left = propagate(node->left);
            // An ACONV already stands for a conversion to its own type, so an SCONV to that type
            // below it adds nothing.
            if (node->left->is(SCONV) && node->left->type == node->type)
                node->left = node->left->left;
            return;
        default:
            if (is_compound_assignment(node->op) || is_increment(node->op))
                return propagate_update(node);
            node->right = propagate(node->right);
            node->left = propagate(node->left);
        }
    }

    // p + i  ->  p + PMCONV(i, 32)
    void convert_or_scale(Node*& operand, Type type) {
        if (!type.is_pointer())
            return convert(operand, type);
        operand = propagate(operand);
        // Pointers need no scaling, and an index already under a PMCONV must not be scaled twice.
        if (!operand->type.is_integral() || operand->is(PMCONV))
            return;
        Node* index = coerce_tree(fn_, promote_type(operand->type), operand);
        operand =
            fn_.trees.new_node(PMCONV, index, fn_.trees.new_icon(word_bits, int_type), int_type);
    }

    // Gives an object the type it was declared with.
    void propagate_object(Node* node) {
        // Adds no conversion around the object, unlike propagate_declared, so the result can still
        // be the target of an assignment.
        if (node->is(NAME)) {
            node->type = node->symbol->stype.node_part();
        } else if (node->is(STDOT) || node->is(STREF)) {
            node->left = propagate(node->left);
            node->type = node->right->type = node->right->symbol->stype.node_part();
        } else {
            propagate_operands(node);
        }
    }

    // A node whose type follows from a declaration is converted to the type it was used with.
    Node* propagate_declared(Node* node) {
        // The old type must be saved before it is overwritten. If a node typed int names a float
        // variable, the name becomes float and an SCONV to int goes over it, so the surrounding
        // tree still sees an int.
        const Type used_as = node->type;
        if (node->is(UAND)) {
            propagate_object(node->left);
            const Type object = node->left->type;
            node->type = pointer_to(object.is_array() ? object.inner() : object);
        } else {
            propagate_object(node);
        }
        return node->type == used_as ? node : coerce_tree(fn_, used_as, node);
    }

    // x op= y, x++
    // An unsigned bit-field may be promoted to int, which only the type of y shows.
    void propagate_update(Node* node) {
        Node* amount = propagate(node->right);
        // For p += 2, arith_result_type would give the pointer's type and turn the 2 into a
        // pointer, so an integral amount is only promoted. Otherwise both sides decide: with an
        // int x, the amount of x += 1.5 stays floating.
        const bool keeps_type = node->type.is_pointer() || is_bit_field(node->left);
        const Type type = keeps_type && amount->type.is_integral()
                              ? promote_type(amount->type)
                              : arith_result_type(node->left, amount);
        node->right = coerce_tree(fn_, type, amount);
        // This comes last because the type of the amount was chosen from the type the object was
        // used with, which this call may replace.
        propagate_object(node->left);
    }

    Node* propagate_assignment(Node* node) {
        // The result is no longer an ASG if the assignment was redundant or was contracted, as x =
        // x + y to x += y. It then goes through propagate again, where its new operator decides.
        Node* rest = elim_redundant_assignment(node);
        if (!rest->is(ASG))
            return propagate(rest);
        propagate_object(node->left);
        convert(node->right, node->type);
        const Node* value = node->right;
        // An enum variable used as int comes back from propagate under an SCONV to int, and
        // coerce_tree adds nothing on the way to an enum. Removing that SCONV leaves a plain copy
        // from one enum variable to the other.
        if (node->left->type == enum_type && value->is(SCONV) && value->left->is(NAME) &&
            value->left->type == enum_type)
            node->right = value->left;
        return node;
    }

    Node* propagate_relation(Node* node) {
        if (Node* decided = elim_redundant_relational(node))
            return decided;
        node->left = propagate(node->left);
        node->right = propagate(node->right);
        Type type = arith_result_type(node->left, node->right);
        // The operator may ask for an unsigned comparison though both operands are int; converting
        // them to unsigned makes the types agree with it.
        if (is_unsigned_relation(node->op) && type == int_type)
            type = unsigned_type;
        node->left = coerce_tree(fn_, type, node->left);
        node->right = coerce_tree(fn_, type, node->right);
        return node;
    }

    // x = y  ->  y, if both are in one register
    Node* elim_redundant_assignment(Node* node) {
        if (same_value(node->left, node->right)) {
            fn_.trace.print("\n\tREDUNDANT ASSIGNMENT ELIMINATED:\n");
            dump_tree(fn_.trace, node);
            return node->right;
        }
        // The result can be ignored, since the node is edited in place and propagate_assignment
        // looks at its operator.
        contract_assignment(node);
        return node;
    }

    // x R y  ->  x R x, a constant, if both are in one register
    Node* elim_redundant_relational(Node* node) {
        if (!same_value(node->left, node->right) || !node->left->symbol->in_register())
            return nullptr;
        fn_.trace.print("\n\tREDUNDANT RELATIONAL ELIMINATED:\n");
        dump_tree(fn_.trace, node);
        // The copy keeps the two operands from sharing one node, where an edit to one would also
        // change the other.
        return rewrite(fn_, node, node->op, node->left, fn_.trees.copy_node(node->left));
    }

    Function& fn_;
};

} // namespace

Type promote_type(Type type) {
    return type == enum_type ? int_type : map_type(type);
}

// The first match wins: a derived type, the left one before the right, then floating, then
// unsigned, then int. So unsigned with int gives unsigned, and a pointer with an int gives the
// pointer's type.
Type arith_result_type(const Node* left, const Node* right) {
    if (left->type.is_derived())
        return left->type;
    if (right->type.is_derived())
        return right->type;
    if (left->type.is_floating() || right->type.is_floating())
        return float_type;
    return left->type.is_unsigned() || right->type.is_unsigned() ? unsigned_type : int_type;
}

Node* coerce_tree(Function& fn, Type type, Node* tree) {
    if (type.is_pointer()) {
        // An existing PCONV is given the new type instead of a second one on top, so pointer
        // conversions do not pile up.
        if (tree->type != type && !tree->is(PCONV))
            return fn.trees.new_node(PCONV, tree, nullptr, type);
        tree->type = type;
        return tree;
    }
    // Nothing is converted if either side is not a scalar, if a value that is not floating goes to
    // an enum, or if the types agree. A bit-field is the exception to the last: it gets an SCONV
    // even to its own type.
    if (!is_scalar(type) || !is_scalar(tree->type) ||
        (type == enum_type && !tree->type.is_floating()) ||
        (tree->type == type && !is_bit_field(tree)))
        return tree;
    Node* conversion = fn.trees.new_node(SCONV, tree, nullptr, type);
    // Constants go through simplify_sconv at once; other conversions are returned as plain nodes,
    // not yet simplified.
    return tree->is(ICON) || tree->is(FCON) ? simplify_sconv(fn, conversion) : conversion;
}

Node* assign_argument(Function& fn, Symbol* variable, Node* argument) {
    Node* name = fn.trees.new_name(variable);
    // An ACONV belongs to an argument list, so in an assignment an ordinary conversion to the same
    // type takes its place.
    if (argument->is(ACONV))
        argument = rewrite(fn, argument, conversion_to(argument->type), argument->left, nullptr);
    if (argument->type != name->type)
        argument = simplified(fn, conversion_to(name->type), argument, nullptr, name->type);
    return fn.trees.new_assign(name, argument);
}

bool contract_assignment(Node* assignment) {
    const Node* x = assignment->left;
    Node* value = assignment->right;
    // x = y + x is turned into x = x + y so that the test below can match it. The swap stays even
    // if the function then returns false.
    if (const std::optional<Op> mirror = swapped_op(value->op);
        mirror && same_place(x, value->right) && !same_place(x, value->left)) {
        value->op = *mirror;
        std::swap(value->left, value->right);
    }
    const std::optional<Op> compound = compound_op(value->op);
    // The arithmetic must have the type that x itself gives. With an int x, x = x + 1.5 adds in
    // floating type while x alone gives int, so it is left as it is.
    if (!compound || !same_place(x, value->left) || x->is_volatile() ||
        !same_or_both_pointers(x->type, value->left->type) ||
        !same_or_both_pointers(value->type, arith_result_type(x, value->left)))
        return false;
    assignment->op = *compound;
    assignment->right = value->right;
    return true;
}

Node* propagate_types(Function& fn, Node* tree) {
    return TypePropagator(fn).propagate(tree);
}

} // namespace kavrin::opt
