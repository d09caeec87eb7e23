// Conditional expressions, logical operators and comparisons with a constant.
#include "codegen/simplify/rules.h"

namespace kavrin::codegen {
namespace {

using enum Op;

// Both arms of a conditional load are read, so reading one must be harmless.
bool may_read_needlessly(const Node& node) {
    return !node.is_bit_field() && !node.is_volatile;
}

// One conditional load can fetch it.
bool is_simple_value(const Node& node) {
    switch (node.op) {
    case SCON:
    case ICON:
    case FCON: return true;
    case VARDATA: return may_read_needlessly(node);
    case UAND:
        return node.left->op == SCON ||
               (node.left->op == VARDATA && !node.left->symbol->is_in_frame());
    default: return false;
    }
}

// r, *r or r->m, for a register variable r.
bool is_at_register(const Node& node) {
    return may_read_needlessly(node) &&
           is_register_variable(is_one_of(node.op, UMULT, STREF) ? *node.left : node);
}

// Whether the condition will end as one test of the flags, and not as a web of branches. Its
// simplification may yet change that, so a rule that asks waits for it.
bool is_single_test(const Node& condition) {
    return condition.memo.simplified_for == Use::truth && condition.cl() != OpClass::logical;
}

// c ? a : b -> conditional loads of a and b
Node* conditional_load(const Site& site) {
    if (site.op != QUEST || site.node.ty.is_struct_or_union() || site.node.ty.is_void() ||
        !is_simple_value(*site.right->left) || !is_simple_value(*site.right->right) ||
        !is_single_test(*site.left))
        return nullptr;
    return site.become(SQUEST, site.left, site.right);
}

// Whether `arm` reads the object that `place` lies in, so that its address is known to be good.
bool reads_beside(const Node& place, const Node& arm) {
    return arm.op == place.op && arm.ty == place.ty && arm.symbol == place.symbol &&
           same_tree(arm.left, place.left) && may_read_needlessly(arm);
}

// x = c ? k : x -> conditional loads if x is at a register and k simple, else (c && (x = k)), x
Node* conditional_assignment(const Site& site) {
    if (site.op != ASG || site.right->op != QUEST || tree_has_effect(*site.left))
        return nullptr;
    Node* condition = site.right->left;
    Node* if_true = site.right->right->left;
    Node* if_false = site.right->right->right;

    if (is_at_register(*site.left) &&
        ((reads_beside(*site.left, *if_true) && is_simple_value(*if_false)) ||
         (reads_beside(*site.left, *if_false) && is_simple_value(*if_true)))) {
        if (condition->memo.simplified_for != Use::truth)
            return nullptr;
        if (is_single_test(*condition))
            return site.become(ASG, site.left,
                               site.make(SQUEST, condition, site.right->right, site.right->ty));
    }

    const auto assign_when = [&](Node* test, Node* value, Node* kept) {
        Node* assignment = site.make(ASG, site.left, value, site.node.own_type);
        return site.become(COMMAOP, site.make(ANDAND, test, assignment, BasicType::T_INT), kept);
    };
    if (same_tree(site.left, if_true))
        return assign_when(site.logical_not(condition), if_false, if_true);
    return same_tree(site.left, if_false) ? assign_when(condition, if_true, if_false) : nullptr;
}

// (T)(c ? (S)a : b) -> c ? (T)(S)a : (T)b
Node* convert_arms(const Site& site) {
    if (site.op != SCONV || site.left->op != QUEST)
        return nullptr;
    const Node& choice = *site.left;
    const Node& arms = *choice.right;
    if (!arms.memo.simplified_for || (arms.left->op != SCONV && arms.right->op != SCONV))
        return nullptr;
    const TypeWord type = site.node.own_type;
    const auto converted = [&](Node* arm) {
        return site.make(SCONV, site.as(arm, choice.ty), nullptr, type);
    };
    return site.become(QUEST, choice.left,
                       site.make(COLON, converted(arms.left), converted(arms.right), type));
}

Node* become_nonzero_test(const Site& site, Node* operand) {
    return site.become(NEQ, operand, site.zero(operand->ty));
}

// !(a < b) -> a >= b;  !!x -> x != 0;  !(a && b) -> !a || !b
Node* sink_not(const Site& site) {
    if (site.op != EXCLAIM)
        return nullptr;
    const Node& inner = *site.left;
    if (is_relation(inner.op))
        return site.become(REV_COND(inner.op), inner.left, inner.right);
    if (inner.op == EXCLAIM) {
        return inner.left->is_truth_value() || site.use == Use::truth
                   ? site.become(inner.left)
                   : become_nonzero_test(site, inner.left);
    }
    if (inner.cl() == OpClass::logical) {
        return site.become(inner.op == ANDAND ? OROR : ANDAND, site.logical_not(inner.left),
                           site.logical_not(inner.right));
    }
    return nullptr;
}

// x && 1, 0 || x -> x != 0
Node* neutral_operand(const Site& site) {
    if (site.node.cl() != OpClass::logical)
        return nullptr;
    const auto is_neutral = [&](const Node& operand) {
        return operand.op == ICON && (operand.value != 0) == (site.op == ANDAND);
    };
    if (is_neutral(*site.left))
        return become_nonzero_test(site, site.right);
    return is_neutral(*site.right) ? become_nonzero_test(site, site.left) : nullptr;
}

// c < x -> x > c
Node* compare_with_constant(const Site& site) {
    if (!is_relation(site.op) || site.left->op != ICON || site.right->op == ICON)
        return nullptr;
    return site.become(NEG_COND(site.op), site.right, site.left);
}

// x >= 1 -> x > 0, and the like: the flags often hold a comparison with 0 already.
Node* compare_with_zero(const Site& site) {
    struct Row {
        Op relation;
        std::int32_t constant;
        Op against_zero;
    };
    static constexpr Row rows[] = {{GE, 1, GT},  {LT, 1, LE},  {ULT, 1, EQ},  {UGE, 1, NEQ},
                                   {LE, -1, LT}, {GT, -1, GE}, {UGT, 0, NEQ}, {ULE, 0, EQ}};
    if (!is_relation(site.op))
        return nullptr;
    for (const Row& row : rows)
        if (site.op == row.relation && site.right->is_icon(row.constant))
            return site.become(row.against_zero, site.left, site.integer(0, site.right->ty));
    return nullptr;
}

// u >= 0 -> 1;  u > UINT_MAX -> 0
Node* compare_with_limit(const Site& site) {
    const bool at_limit = (is_one_of(site.op, ULT, UGE) && site.right->is_icon(0)) ||
                          (is_one_of(site.op, UGT, ULE) && site.right->is_icon(-1));
    return at_limit ? site.become_after_left(site.integer(is_one_of(site.op, UGE, ULE))) : nullptr;
}

// if (x != 0) -> if (x);  if (x == 0) -> if (!x)
Node* test_operand(const Site& site) {
    if (site.use != Use::truth || !is_one_of(site.op, EQ, NEQ) || !site.right->is_icon(0))
        return nullptr;
    return site.op == NEQ ? site.left : site.logical_not(site.left);
}

// (a < b) == 0 -> !(a < b);  (a < b) < 2 -> 1
Node* compare_truth_value(const Site& site) {
    if (!is_relation(site.op) || !site.left->is_truth_value() || site.right->op != ICON)
        return nullptr;
    const bool if_false = relation_holds(site.op, 0, site.right->value);
    const bool if_true = relation_holds(site.op, 1, site.right->value);
    if (if_false == if_true)
        return site.become_after_left(site.integer(if_true));
    return if_true ? site.become(site.left) : site.become(EXCLAIM, site.left);
}

} // namespace

Node* conditional_rules(const Site& site) {
    return first_of<conditional_load, conditional_assignment, convert_arms>(site);
}

Node* truth_rules(const Site& site) {
    return first_of<sink_not, neutral_operand, compare_with_constant, compare_with_zero,
                    compare_with_limit, test_operand, compare_truth_value>(site);
}

} // namespace kavrin::codegen
