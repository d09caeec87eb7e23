// Values that nobody uses. An operation without an effect of its own falls apart into a comma list
// of its operands, and what has no effect at all drops out of the list.
#include "codegen/simplify/rules.h"

namespace kavrin::codegen {
namespace {

using enum Op;

bool is_idle_leaf(Node& node) {
    return node.cl() == OpClass::leaf && !node_has_effect(node);
}

// -x; -> x;    a + b; -> a, b;
Node* drop_operation(const Site& site) {
    if (site.use != Use::effect || site.op == COMMAOP || !site.left || node_has_effect(site.node))
        return nullptr;
    if (site.op == UAND) {
        // Taking the address of a volatile object does not read it.
        Node* object = site.copy(*site.left);
        object->is_volatile = false;
        return object;
    }
    if (!site.right || site.node.cl() == OpClass::member)
        return site.left;
    return site.make(COMMAOP, site.left, site.right, site.right->ty);
}

// (1, y) -> y;    x, 1; -> x;
Node* drop_leaf(const Site& site) {
    if (site.op != COMMAOP)
        return nullptr;
    if (is_idle_leaf(*site.left))
        return site.become(site.right);
    return site.use == Use::effect && is_idle_leaf(*site.right) ? site.left : nullptr;
}

// -(x, y) -> (x, -y)
Node* lift_comma(const Site& site) {
    if (!is_one_of(site.op, UMINUS, ABS, NOTB, RECIP, EXCLAIM, SCONV) || site.left->op != COMMAOP)
        return nullptr;
    const Node& comma = *site.left;
    return site.become(COMMAOP, comma.left, site.become(site.op, site.as(comma.right, comma.ty)));
}

// x, (y, z) -> (x, y), z
Node* flatten_commas(const Site& site) {
    if (site.op != COMMAOP || site.use == Use::effect || site.left->op == COMMAOP ||
        site.right->op != COMMAOP)
        return nullptr;
    const Node& rest = *site.right;
    return site.become(COMMAOP, site.make(COMMAOP, site.left, rest.left, rest.left->ty),
                       rest.right);
}

} // namespace

Node* unused_value_rules(const Site& site) {
    return first_of<drop_operation, drop_leaf, lift_comma, flatten_commas>(site);
}

} // namespace kavrin::codegen
