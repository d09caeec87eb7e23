/*
 * Answers questions about expression trees: whether two are equal, whether one has effects or is
 * constant, what a node writes, and which symbol, tag or callee it shows. Only set_qualifiers
 * changes a node. trees_equal, has_side_effects and is_const_tree follow left operands in a loop
 * and recurse into right ones. They judge volatility by current_qualifiers, which asks a NAME's
 * symbol rather than the qualifiers saved in the node.
 */
#include "opt/ir/tree_query.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

// A member has the qualifiers of the object that holds it as well as its own.
Qualifiers current_qualifiers(const Node* node) {
    switch (node->op) {
    case Op::NAME: return node->symbol->qualifiers();
    // The holder's qualifiers are read as saved, so in a.b.c the node for a.b must be up to date
    // before the outer one is asked. STREF leaves out its left operand, whose qualifiers belong to
    // the pointer and not to the object it points to.
    case Op::STDOT: return node->qual | node->left->qual | node->right->qual;
    case Op::STREF: return node->qual | node->right->qual;
    default: return node->qual;
    }
}

bool is_volatile_access(const Node* node) {
    return is_access(node->op) && current_qualifiers(node).has(Qualifier::is_volatile);
}

bool is_pointer_load(const Node* node) {
    return is_access(node->op) && node->type.is_pointer();
}

const Node* skip_identity(const Node* node) {
    return node->op == Op::IDENTITY ? node->left : node;
}

// Compares two nodes of one operator, operands aside.
bool payloads_equal(const Node* a, const Node* b) {
    switch (a->op) {
    // Different labels are equal once they lead to the same block; without a block, a label equals
    // only itself.
    case Op::LABEL: return a->label == b->label || (a->target() && a->target() == b->target());
    case Op::ICON: return a->value == b->value;
    case Op::SCON:
    case Op::FCON:
    case Op::ASM:
    case Op::XCALL:
    case Op::UXCALL: return a->text == b->text;
    case Op::NAME:
    case Op::STASG:
    case Op::STARG:
    case Op::STCALL:
    case Op::USTCALL: return a->symbol == b->symbol;
    default: return true;
    }
}

} // namespace

bool trees_equal(const Node* a, const Node* b, Match match) {
    for (; a && b; a = a->left, b = b->left) {
        // IDENTITY(x) equals x, whichever side has it.
        a = skip_identity(a);
        b = skip_identity(b);
        if (a->op != b->op || a->type != b->type || !payloads_equal(a, b))
            return false;
        // Under strict, a tree with a call, a store or a volatile access does not even equal
        // itself, since evaluating it twice is not the same as evaluating it once.
        const bool is_volatile = is_volatile_access(a);
        if (is_volatile != is_volatile_access(b) ||
            (match == Match::strict && (is_volatile || !is_pure(a->op))))
            return false;
        if (!trees_equal(a->right, b->right, match))
            return false;
    }
    return !a && !b;
}

bool has_side_effects(const Node* tree) {
    for (; tree; tree = tree->left) {
        if (!is_pure(tree->op) || is_volatile_access(tree))
            return true;
        // The right operand of a member access only names the member and is not evaluated; its
        // volatility was already counted above.
        if (!is_access(tree->op) && has_side_effects(tree->right))
            return true;
    }
    return false;
}

bool is_const_tree(const Node* tree) {
    for (; tree; tree = tree->left) {
        if (is_constant(tree->op))
            return true;
        if (tree->op == Op::NAME)
            return tree->is_const();
        if (tree->op == Op::UAND)
            return addressed_symbol(tree) != nullptr;
        // A const target is not enough: in *p the pointer p is itself loaded, so the place read
        // can vary. Even a const pointer variable is refused here.
        if (is_indirection(tree->op) && any_node(tree->left, is_pointer_load))
            return false;
        // For v + 1 the right operand is checked here, and the next round decides on v.
        const bool is_const =
            is_access(tree->op) ? tree->is_const()
                                : is_pure(tree->op) && (!tree->right || is_const_tree(tree->right));
        if (!is_const)
            return false;
    }
    return false;
}

bool mentions(const Node* tree, const Symbol* symbol) {
    return any_node(tree, [symbol](const Node* node) { return node->is_name_of(symbol); });
}

// A store to v.m counts as one to v. A store through a pointer gives null, so null does not mean
// that nothing is written.
Symbol* assigned_variable(const Node* node) {
    if (!is_store(node->op))
        return nullptr;
    const Node* object = skip_members(node->left);
    return object->is(Op::NAME) ? object->symbol : nullptr;
}

// The variable must not be null: nodes that store to no variable yield null too and would match.
bool assigns(const Node* tree, const Symbol* variable) {
    return any_node(tree, [&](const Node* node) { return assigned_variable(node) == variable; });
}

void set_qualifiers(Node* node) {
    node->qual = current_qualifiers(node);
}

bool has_current_qualifiers(const Node* node) {
    return node->qual == current_qualifiers(node);
}

// Errs towards yes: any call disturbs, and so does any store except one to a variable in a
// register. Such a store matters only if the reader uses that variable or another one in the same
// register.
bool may_disturb(const Node* effects, const Node* reader) {
    return any_node(effects, [reader](const Node* effect) {
        if (!is_store(effect->op))
            return is_call(effect->op);
        const Node* object = effect->left;
        return !object->is(Op::NAME) || !object->symbol->in_register() ||
               any_node(reader, [object](const Node* node) { return same_place(node, object); });
    });
}

// Different variables can share a register, so unequal symbols may still be one place. Anything
// but two NAMEs gives false, which does not prove that two memory accesses are apart.
bool same_place(const Node* a, const Node* b) {
    return a->is(Op::NAME) && b->is(Op::NAME) &&
           (a->symbol == b->symbol || a->symbol->shares_register(*b->symbol));
}

bool is_null_pointer(const Node* tree) {
    return tree->is(Op::PCONV) && tree->left->is_icon(0);
}

bool is_zero(const Node* tree) {
    return tree->is_icon(0) || is_null_pointer(tree);
}

bool is_bit_field(const Node* node) {
    return (node->op == Op::STDOT || node->op == Op::STREF) &&
           node->right->symbol->sclass == StorageClass::C_FIELD;
}

bool is_asm_comment(const Node* node) {
    if (node->op != Op::ASM)
        return false;
    // A star counts only in the first column, a semicolon also after white space: "  ; x" is a
    // comment, "  * x" is not. Blank text is none.
    const std::size_t start = node->text.find_first_not_of(" \t\n\v\f\r");
    return node->text.starts_with('*') ||
           (start != std::string_view::npos && node->text[start] == ';');
}

Symbol* struct_tag(const Node* tree) {
    switch (tree->op) {
    case Op::NAME: return tree->symbol->tag;
    case Op::STASG:
    case Op::STARG:
    case Op::STCALL:
    case Op::USTCALL: return tree->symbol;
    case Op::STDOT:
    case Op::STREF:
    case Op::QUEST:
    case Op::COMMAOP: return struct_tag(tree->right);
    case Op::PCONV: // the cast hides what is pointed to
        return nullptr;
    case Op::COLON:
    case Op::PLUS:
        // In i + p the right operand has the basic type of the sum and shows the tag; in p + i it
        // is an integer, so the left is asked.
        if (tree->right->type.basic() == tree->type.basic())
            if (Symbol* tag = struct_tag(tree->right))
                return tag;
        return struct_tag(tree->left);
    default: return tree->left ? struct_tag(tree->left) : nullptr;
    }
}

std::vector<Node*> call_arguments(const Node* call) {
    std::vector<Node*> arguments;
    // The list nests to the left, so COMMA(COMMA(a1, a2), a3) is gathered as a3, a2, a1 and then
    // reversed. A call without arguments gives an empty vector.
    Node* list = call->op == Op::XCALL ? call->left : call->right;
    for (; list && list->op == Op::COMMA; list = list->left)
        arguments.push_back(list->right);
    if (list)
        arguments.push_back(list);
    std::reverse(arguments.begin(), arguments.end());
    return arguments;
}

std::string_view callee_name(const Node* call) {
    if (call->op == Op::XCALL || call->op == Op::UXCALL)
        return call->text;
    const Node* callee = call->left;
    if (callee->op == Op::UAND && callee->left->op == Op::NAME)
        return callee->left->symbol->c_name();
    // A call through a pointer has no name to give.
    return {};
}

Symbol* loop_counter(const Node* node) {
    if (!node->is(Op::LOOP) && !node->is(Op::INITLOOP) && !node->is(Op::ENDLOOP))
        return nullptr;
    // The left operand is either the counter itself or an assignment to it, such as i = 0 or i++.
    const Node* counter = is_assignment(node->left->op) ? node->left->left : node->left;
    return counter->is(Op::NAME) ? counter->symbol : nullptr;
}

Symbol* addressed_symbol(const Node* node) {
    if (node->op != Op::UAND)
        return nullptr;
    const Node* base = skip_members(node->left);
    return base->op == Op::NAME ? base->symbol : nullptr;
}

bool is_parameter_value(const Node* node) {
    node = skip_conversions(node);
    return node->op == Op::NAME && node->symbol->level == parameter_level;
}

bool is_parameter_copy(const Node* node) {
    // The local and the parameter are separate symbols, so their names are compared, not their
    // pointers. is_parameter_value must come before that comparison, as it makes sure that there
    // is a NAME whose symbol can be read.
    return node->op == Op::ASG && node->left->op == Op::NAME &&
           node->left->symbol->level == body_level && is_parameter_value(node->right) &&
           skip_conversions(node->right)->symbol->name == node->left->symbol->name;
}

} // namespace kavrin::opt
