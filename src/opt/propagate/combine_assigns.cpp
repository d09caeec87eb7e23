#include "opt/propagate/combine_assigns.h"

#include "opt/propagate/values.h"
#include "opt/simplify/simplify.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

// Whether the tree names the variable exactly once and cannot get at it in any other way.
bool reads_once(const Node* tree, const Symbol* variable) {
    const bool is_reachable = variable->aliased || !variable->is_auto();
    int names = 0;
    bool may_reach = false;
    for_each_node(tree, [&](const Node* node) {
        names += node->is_name_of(variable);
        may_reach |=
            (is_indirection(node->op) && is_reachable) || addressed_symbol(node) == variable;
    });
    return names == 1 && !may_reach;
}

// Nothing keeps the register in which an argument arrives, so its copy must be made at once.
bool is_register_argument(const Node* value) {
    return is_parameter_value(value) &&
           skip_conversions(value)->symbol->oclass == StorageClass::C_REGPARM;
}

bool redefines(const Node* tree, const Symbol* variable) {
    return assigns_variable(tree) && tree->left->symbol == variable &&
           !has_side_effects(tree->right) && reads_once(tree->right, variable);
}

// The tree with `value` in place of the variable, simplified from there up; null if the variable is
// not in it.
Node* substitute(Function& fn, Node* tree, const Symbol* variable, Node* value) {
    if (tree->is_name_of(variable))
        return value_read_by(fn, tree, value);
    for (Node** operand : {&tree->left, &tree->right}) {
        if (Node* replaced = *operand ? substitute(fn, *operand, variable, value) : nullptr) {
            *operand = replaced;
            return simplify_node(fn, tree);
        }
    }
    return nullptr;
}

void merge(Function& fn, Stmt& first, const Stmt& second) {
    if (fn.trace) {
        fn.trace.print("\n\tCombining the assignments %s\n", expr_text(first.tree));
        fn.trace.print("\t......................and %s\n", expr_text(second.tree));
    }
    Node* merged = second.tree;
    merged->right = substitute(fn, merged->right, merged->left->symbol, first.tree->right);
    first = first.rel_line == 0 ? second : first.with(merged);
    if (fn.trace)
        fn.trace.print("\t...................to get %s\n", expr_text(merged));
}

} // namespace

// The merged value can grow very large, so it is not searched again for side effects.
void combine_assigns(Function& fn, StmtList& stmts, StmtList::iterator first) {
    if (!assigns_variable(first->tree) || !is_scalar(first->tree->type))
        return;
    const Symbol* variable = first->tree->left->symbol;
    const Node* value = first->tree->right;
    if (variable->is_volatile() || has_side_effects(value) || is_register_argument(value))
        return;
    auto next = std::next(first);
    for (; next != stmts.end() && redefines(next->tree, variable); next = stmts.erase(next))
        merge(fn, *first, *next);
}

void combine_all_assigns(Function& fn, StmtList& stmts) {
    for (auto stmt = stmts.begin(); stmt != stmts.end(); ++stmt)
        combine_assigns(fn, stmts, stmt);
}

} // namespace kavrin::opt
