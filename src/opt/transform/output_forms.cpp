// A rule returns the tree that replaces the node, or null if it does not apply. Applying the rules
// to their own result changes nothing, so a statement can be rewritten again after an edit.
#include "opt/transform/output_forms.h"

#include "common/target/arithmetic.h"
#include "opt/ir/tree_query.h"
#include "opt/simplify/fold.h"
#include "opt/simplify/rules.h"
#include "opt/simplify/type_propagation.h"
#include "opt/target/multiplier.h"
#include "opt/transform/constant_substitution.h"
#include "opt/transform/label_numbering.h"

namespace kavrin::opt {
namespace {

using enum Op;

Node* unsimp_node(Function& fn, Node* node);

Node* become(Function& fn, Node* node, Op op, Node* left, Node* right) {
    node->op = op;
    node->left = left;
    node->right = right;
    return unsimp_node(fn, node);
}

// ---- Sums

// x * c1 + c2  ->  (x + c2 / c1) * c1
Node* add_before_multiplying(Function& fn, Node* node) {
    Node* product = node->left;
    const Node* c2 = node->right;
    if (!node->is(PLUS) || !has_constant(product, MULT) || !c2->is(ICON) ||
        c2->type != node->type || product->right->type != node->type ||
        !divides(product->right->value, c2->value))
        return nullptr;
    const std::int32_t offset = target::divide(c2->value, product->right->value);
    if (!may_move_across_product(fn.options, offset))
        return nullptr;
    Node* sum =
        fn.trees.new_node(PLUS, product->left, fn.trees.new_icon(offset, node->type), node->type);
    return become(fn, node, MULT, unsimp_node(fn, sum), product->right);
}

// x + -c  ->  x - c, and likewise for - and +=
Node* make_constant_positive(Function& fn, Node* node) {
    const Node* c = node->right;
    if (!c->is(ICON) || target::negate(c->value) <= 0)
        return nullptr;
    const Op opposite = node->is(PLUS) ? MINUS : node->is(MINUS) ? PLUS : MINUSASG;
    return become(fn, node, opposite, node->left, fn.trees.new_icon(-c->value, c->type));
}

// (x += c) - c  ->  x++          (x -= c) + c  ->  x--
Node* recognize_post_step(Function& /*fn*/, Node* node) {
    Node* step = node->left;
    if (!has_constant(step, node->is(PLUS) ? MINUSASG : PLUSASG) || is_bit_field(step->left) ||
        !trees_equal(step->right, node->right))
        return nullptr;
    step->op = node->is(PLUS) ? MINMIN : PLUSPLUS;
    return step;
}

// -(x - y)  ->  y - x          -((x - y) * z)  ->  (y - x) * z
Node* reverse_difference(Function& /*fn*/, Node* node) {
    Node* result = node->left;
    Node* difference = result->is(MULT) ? result->left : result;
    if (!difference->is(MINUS) || difference->type != node->type || result->type != node->type)
        return nullptr;
    std::swap(difference->left, difference->right);
    return result;
}

// ---- Pointer arithmetic

// The size in bits of `factor` elements of `bits` each, if it can be written.
std::optional<std::int32_t> scaled_size(const Node* factor, std::int32_t bits) {
    const std::int64_t size = std::int64_t{factor->value} * bits;
    if (!factor->is(ICON) || size <= 0 || size != target::wrap(size))
        return std::nullopt;
    return target::wrap(size);
}

Node* new_pmconv(Function& fn, Node* index, std::int32_t bits) {
    return fn.trees.new_node(PMCONV, index, fn.trees.new_icon(bits, int_type), int_type);
}

// PMCONV(j * k + r, s)  ->  PMCONV(j, k * s) + PMCONV(r, s)
Node* scale_pointer_index(Function& fn, Node* index, std::int32_t bits) {
    if (index->is(PLUS) && index->right->is(MULT))
        std::swap(index->left, index->right);
    const Node* product = index->left;
    if ((index->is(PLUS) || index->is(MINUS)) && product->is(MULT) &&
        product->type == index->type) {
        if (const std::optional<std::int32_t> row = scaled_size(product->right, bits)) {
            index->left = scale_pointer_index(fn, product->left, *row);
            index->right = new_pmconv(fn, index->right, bits);
            return index;
        }
    }
    return new_pmconv(fn, index, bits);
}

// p + i * c  ->  PMCONV(i, 32 * c) + p
Node* scale_index(Function& fn, Node* node) {
    if (!node->is(PLUS) || !node->type.is_pointer())
        return nullptr;
    if (node->right->is(MULT))
        std::swap(node->left, node->right);
    if (const Node* product = node->left; product->is(MULT))
        if (const std::optional<std::int32_t> bits = scaled_size(product->right, word_bits))
            node->left = scale_pointer_index(fn, product->left, *bits);
    return nullptr;
}

// (p - q) / c  ->  PVCONV(p - q, 32 * c)
Node* scale_difference(Function& fn, Node* node) {
    const Node* difference = node->left;
    const std::optional<std::int32_t> bits = scaled_size(node->right, word_bits);
    if (!bits || node->type != int_type || !difference->is(MINUS) ||
        !difference->left->type.is_pointer() || !difference->right->type.is_pointer())
        return nullptr;
    return become(fn, node, PVCONV, node->left, fn.trees.new_icon(*bits, int_type));
}

// ---- Assignments

// v = v op y  ->  v op= y
Node* contract_variable(Function& fn, Node* node) {
    const Node* value = node->right;
    const Symbol* variable = node->left->symbol;
    if (!node->left->is(NAME) || !value->right ||
        !(value->left->is_name_of(variable) || value->right->is_name_of(variable)))
        return nullptr;
    return contract_assignment(node) ? unsimp_node(fn, node) : nullptr;
}

// x = y < 0  ->  x = (unsigned)y >> 31
Node* shift_out_sign(Function& fn, Node* node) {
    const Node* test = node->right;
    if (!test->is(LT) || !test->right->is_icon(0) || !test->left->type.is_integral())
        return nullptr;
    Node* bits = coerce_tree(fn, unsigned_type, test->left);
    node->right =
        fn.trees.new_node(SRL, bits, fn.trees.new_icon(word_bits - 1, int_type), unsigned_type);
    return node;
}

// ---- Statements

void count_cases(Node* node) {
    std::vector<std::int32_t> values;
    for_each_node(node->right, [&](const Node* item) {
        if (item->is(CASE))
            values.push_back(item->left->value);
    });
    node->nsize = static_cast<std::int32_t>(values.size());
    node->value = values.empty() ? 0 : target::subtract(values.front(), values.back());
}

// ASSERT(a | b, message)  ->  ASSERT(COMMA(a || b, message))
void pair_with_message(Function& fn, Node* node) {
    if (!node->right)
        return;
    Node* test = node->left;
    if (test->is(ORB) && is_bool_op(test->left->op) && is_bool_op(test->right->op) &&
        !has_side_effects(test->right))
        test->op = OROR;
    node->left = fn.trees.new_node(COMMA, node->left, std::exchange(node->right, {}), int_type);
}

// The repeat and decrement-and-branch instructions count only in registers.
// ENDLOOP(L -= 1)  ->  (L -= 1) >= 0
Node* unsimp_endloop(Function& fn, Node* node) {
    Node* decrement = node->left;
    if (decrement->left->symbol->in_register())
        return node;
    return fn.trees.new_node(GE, decrement, fn.trees.new_icon(0, decrement->type), int_type);
}

Node* unsimp_node(Function& fn, Node* node) {
    if (is_call(node->op))
        fn.is_leaf = false;
    switch (node->op) {
    case NAME:
        if (node->type.is_pointer() && node->type != pointer_to(struct_type))
            return propagate_types(fn, node);
        return node;
    case PLUS:
    case MINUS:
        return apply_rules<add_before_multiplying, scale_index, make_constant_positive,
                           recognize_post_step>(fn, node);
    case PLUSASG: return apply_rules<make_constant_positive>(fn, node);
    case UMINUS: return apply_rules<reverse_difference>(fn, node);
    case DIV: return apply_rules<scale_difference>(fn, node);
    case ASG: return apply_rules<contract_variable, shift_out_sign>(fn, node);
    case RECIP: return become(fn, node, DIV, fn.trees.new_fcon(float_one, node->type), node->left);
    case UMULT:
        if (node->type != struct_type)
            node->left = coerce_tree(fn, pointer_to(node->type), node->left);
        return node;
    case SCONV:
    case PCONV: return node->left->type == node->type ? node->left : node;
    case IDENTITY: return node->left;
    case SWITCH: count_cases(node); return node;
    case ASSERT: pair_with_message(fn, node); return node;
    case NASSERT: {
        Node* effects = keep_side_effects(fn, node->left);
        return effects ? effects : fn.trees.new_icon(0, int_type);
    }
    case LOOP: return node->left->symbol->in_register() ? node : node->left;
    case ENDLOOP: return unsimp_endloop(fn, node);
    case INITLOOP: return node->right;
    default: return node;
    }
}

// x * RECIP(y)  ->  x / y
void restore_division(Node* node) {
    if (node->left->is(RECIP))
        std::swap(node->left, node->right);
    if (node->right->is(RECIP) && node->right->type == node->type) {
        node->op = DIV;
        node->right = node->right->left;
    }
}

// The member on the right of . and -> names a part of the structure, not a value: it is left as
// it is.
Node* unsimp_tree(Function& fn, Node* tree) {
    if (tree->is(MULT))
        restore_division(tree);
    if (tree->right && !tree->is(STDOT) && !tree->is(STREF))
        tree->right = unsimp_tree(fn, tree->right);
    if (tree->left)
        tree->left = unsimp_tree(fn, tree->left);
    return unsimp_node(fn, tree);
}

// ---- Steps of integer registers

// Whether all of the tree is sure to be evaluated, and `variable` is its only use of that register.
bool not_referenced(const Node* variable, const Node* tree) {
    return !any_node(tree, [variable](const Node* node) {
        return node->is(QUEST) || node->is(ANDAND) || node->is(OROR) || node->is(COMMAOP) ||
               node->is(ASSERT) || (node != variable && same_place(node, variable));
    });
}

bool steps_integer_register(const Node* node) {
    return is_increment(node->op) && node->right->is(ICON) && node->left->is(NAME) &&
           node->left->symbol->sclass == StorageClass::C_REG && node->left->type.is_integral();
}

// y = a[i++]  ->  y = a[i]; i += 1, which saves keeping the old value
void defer_steps(Function& fn, StmtList& stmts, StmtList::iterator stmt) {
    for_each_node(stmt->tree, [&](Node* node) {
        if (!steps_integer_register(node) || !not_referenced(node->left, stmt->tree))
            return;
        Node* step = fn.trees.copy_node(node);
        step->op = node->is(PLUSPLUS) ? PLUSASG : MINUSASG;
        *node = *step->left;
        stmts.insert(std::next(stmt), stmt->with(step));
    });
}

void unsimp_block(Function& fn, Block* block) {
    StmtList& stmts = block->stmts;
    for (auto stmt = stmts.begin(); stmt != stmts.end();) {
        stmt->tree = unsimp_tree(fn, stmt->tree);
        if (std::next(stmt) != stmts.end())
            defer_steps(fn, stmts, stmt);
        stmt->tree = keep_side_effects(fn, stmt->tree);
        stmt = stmt->tree ? std::next(stmt) : stmts.erase(stmt);
    }
    substitute_temporaries(stmts, [&](Node* tree) { return unsimp_tree(fn, tree); });
}

} // namespace

void unsimp_function(Function& fn) {
    fn.trace.entering("unsimp_blocks");
    fn.is_leaf = true;
    for (Block* block : fn.cfg)
        unsimp_block(fn, block);
    number_labels(fn);
}

} // namespace kavrin::opt
