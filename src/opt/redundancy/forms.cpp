#include "opt/redundancy/forms.h"

#include "opt/flow/live_variables.h"
#include "opt/ir/tree_query.h"
#include "opt/simplify/simplify.h"

namespace kavrin::opt {

Symbol* assigned_variable(const Node* node) {
    if (!is_store(node->op))
        return nullptr;
    const Node* object = skip_members(node->left);
    return object->is(Op::NAME) ? object->symbol : nullptr;
}

Node* name_in_place_of(Trees& trees, Symbol* variable, const Node* value) {
    Node* name = trees.new_name(variable);
    if (name->type.is_pointer() && value->type.is_pointer())
        name->type = value->type;
    return name;
}

Node* new_update(Trees& trees, Symbol* variable, Op op, Node* amount) {
    Node* old_value = trees.new_name(variable);
    const Type type = old_value->type == enum_type ? int_type : old_value->type;
    return trees.new_assign(trees.new_name(variable), trees.new_node(op, old_value, amount, type));
}

void expose_argument_conversion(Function& fn, Node* aconv) {
    if (aconv->left->is(Op::SCONV) || aconv->left->is(Op::PCONV))
        return;
    Node* conversion = fn.trees.copy_node(aconv);
    conversion->op = aconv->type.is_derived() ? Op::PCONV : Op::SCONV;
    aconv->left = simplify_node(fn, conversion);
}

void split_comma_statements(Function& fn) {
    for (Block* block : fn.cfg)
        for (auto stmt = block->stmts.begin(); stmt != block->stmts.end(); ++stmt)
            split_comma_statement(block->stmts, stmt);
}

} // namespace kavrin::opt
