/*
 * Builds small trees whose types fit the place they are put in.
 */
#include "opt/redundancy/forms.h"

#include "opt/simplify/simplify.h"

namespace kavrin::opt {

using enum Op;

Node* name_in_place_of(Trees& trees, Symbol* variable, const Node* value) {
    Node* name = trees.new_name(variable);
    if (name->type.is_pointer() && value->type.is_pointer())
        name->type = value->type;
    return name;
}

Node* new_update(Trees& trees, Symbol* variable, Op op, Node* amount) {
    Node* old_value = trees.new_name(variable);
    // Arithmetic on an enum variable is done in int, though the names keep the type of the
    // variable.
    const Type type = old_value->type == enum_type ? int_type : old_value->type;
    return trees.new_assign(trees.new_name(variable), trees.new_node(op, old_value, amount, type));
}

void expose_argument_conversion(Function& fn, Node* aconv) {
    // An operand that is already a conversion is not wrapped in another.
    if (aconv->left->is(SCONV) || aconv->left->is(PCONV))
        return;
    Node* conversion = fn.trees.copy_node(aconv);
    // The copy still has x as its operand, so changing its operator makes it (T)x.
    conversion->op = conversion_to(aconv->type);
    aconv->left = simplify_node(fn, conversion);
}

} // namespace kavrin::opt
