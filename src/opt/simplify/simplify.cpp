// The rules for every node, and the dispatch to the rule set of its operator.
#include "opt/simplify/simplify.h"

#include "common/host/format.h"
#include "common/ifile/records.h"
#include "opt/abort.h"
#include "opt/simplify/fold.h"
#include "opt/simplify/rules.h"
#include "opt/simplify/type_propagation.h"
#include "opt/trace/expr_printer.h"

#include <utility>

namespace kavrin::opt {
namespace {

using enum Op;

// Whether part of the operand may be evaluated ahead of the whole node.
bool allows_lifting(const Node* node, Node* Node::*operand) {
    switch (node->op) {
    case COLON:
    case ANDAND:
    case OROR:
    case RETURN:
    case SWITCH:
    case COMMA:
    case PCOMMA:
    case COMMAOP:
    case LOOP:
    case ENDLOOP:
    case STARG:
    case ACONV:
    case CBRANCH:
    case IF: return false;
    case ASSERT: // the message is evaluated only on failure
        return operand == &Node::left;
    default: return node->*operand != nullptr;
    }
}

// A bit-field may not hold the constant, so its value is unknown.
bool assigns_constant(const Node* tree) {
    return has_constant(tree, ASG) && !tree->type.is_floating() && !is_bit_field(tree->left);
}

// Whether part of the operand is evaluated ahead of the whole node.
bool lifts(const Node* node, Node* Node::*operand) {
    if (!allows_lifting(node, operand))
        return false;
    const Node* tree = node->*operand;
    return tree->is(COMMAOP) || (assigns_constant(tree) && !node->is(ASG));
}

// (a, b) op y  ->  a, b op y
// (v = c) op y  ->  v = c, c op y
template <Node* Node::*operand>
Node* lift_operand(Function& fn, Node* node) {
    if (!lifts(node, operand))
        return nullptr;
    Node* tree = node->*operand;
    Node* comma = nullptr;
    if (tree->is(COMMAOP)) {
        node->*operand = tree->right;
        comma = Trees::renew_node(tree, COMMAOP, tree->left, nullptr, node->type, node->nsize);
    } else {
        node->*operand = fn.trees.new_icon(tree->right->value, tree->type);
        comma = fn.trees.new_node(COMMAOP, tree, nullptr, node->type, node->nsize);
    }
    comma->right = simplify_node(fn, node);
    return simplify_node(fn, comma);
}

// Whether simplify_node gives the comma back as it is, whatever its right operand: its left one
// is as simplify_comma leaves it.
bool is_settled(const Node* comma) {
    const Node* first = comma->left;
    return keeps_all_effects(first) && (!first->is(COMMAOP) || is_long_chain(first, &Node::right));
}

// !x  ->  x == 0
Node* simplify_not(Function& fn, Node* node) {
    Node* zero = coerce_tree(fn, node->left->type, fn.trees.new_icon(0, int_type));
    return rewrite(fn, node, EQ, node->left, zero);
}

[[noreturn]] void bad_opcode(Function& fn, Op op) {
    const std::string message =
        format("\n\n   !!! Bad opcode in simplifier (%d) %s !!!\n", op, opcode_name(op));
    fn.trace.print("%s", message);
    optimizer_abort(message);
}

Node* dispatch(Function& fn, Node* node) {
    switch (node->op) {
    case NAME: set_qualifiers(node); return node;
    case PLUS: return simplify_plus(fn, node);
    case MINUS: return simplify_minus(fn, node);
    case ANDB:
    case ORB:
    case XORB: return reassociate(fn, node);
    case UMINUS:
    case NOTB:
    case ABS:
    case SQR: return simplify_unary(node);
    case MULT: return simplify_mult(fn, node);
    case DIV: return simplify_div(fn, node);
    case SLL: return simplify_shift(fn, node);
    case PMCONV:
    case PVCONV: return simplify_scaling(fn, node);
    case UAND: // &*p  ->  p
        return node->left->is(UMULT) ? node->left->left : node;
    case UMULT:
    case STREF: return simplify_deref(fn, node);
    case STDOT: return simplify_stdot(fn, node);
    case COMMAOP: return simplify_comma(fn, node);
    case QUEST: return simplify_quest(fn, node);
    case ANDAND:
    case OROR: return simplify_logical(fn, node);
    case EXCLAIM: return simplify_not(fn, node);
    case SCONV: return simplify_sconv(fn, node);
    case PCONV: return simplify_pconv(fn, node);
    case ACONV: return simplify_aconv(fn, node);
    case CBRANCH: return simplify_cbranch(fn, node);
    case IF: return simplify_if(fn, node);
    case SWITCH: return simplify_switch(fn, node);
    case BRANCH: node->type = node->left->type = int_type; return node;
    case ASSERT:
    case NASSERT: return simplify_assert(fn, node);
    case CSE_DUPE:
    case CSE_ORIG: bad_opcode(fn, node->op);
    default: break;
    }
    if (node->is(ASG) || is_compound_assignment(node->op))
        return simplify_assignment(fn, node);
    if (is_relation(node->op))
        return simplify_relation(fn, node);
    if (is_call(node->op))
        return recognize_library_call(fn, node);
    return node;
}

// Every rule leads towards one canonical form, but on a tree that no C program gives, such as
// a sum of structures, two rules may undo each other for ever. Each rewrite simplifies the tree it
// builds, so past these bounds the simplifier stops rewriting and leaves the tree as it stands:
// right, only not in its simplest form. Sound trees never come near them.
//
// A node takes a few rewrites for each node of its tree, all of which the function's zone has made
// by then, so the bound on rewrites grows with what the zone has made: a chain of 50,000 tests
// takes 131,000 rewrites at one node, among five million records. This bound ends rules that take
// turns.
//
// A rewrite whose result the simplifier takes up again nests in it, so rules that take turns nest
// as deep as they go on. A sound tree nests about once for each comma that a node lifts out of an
// operand, such as the (v[i] = i) of x + (v[1] = 1) + (v[2] = 2) ... (a walk from the leaves up
// passes those at no cost, see LiftedCommas). So the bound on depth only keeps the stack: it holds
// a walk over the deepest tree of a file (see run_on_deep_stack), and as many levels of rewrites,
// which take a few hundred bytes each.
constexpr std::size_t rewrite_floor = 10000;
constexpr std::size_t rewrites_per_record = 4;
constexpr std::size_t depth_limit = ifile::max_tree_depth;

// One simplification, counted while it lasts.
class Rewriting {
public:
    Rewriting(RewriteCount& count, const Zone& zone) : count_(count) {
        if (count_.depth++ == 0) {
            count_.total = 0;
            count_.limit = rewrite_floor + rewrites_per_record * zone.usage().calls;
            count_.left_off = false;
        }
        ++count_.total;
    }
    ~Rewriting() { --count_.depth; }
    Rewriting(const Rewriting&) = delete;
    Rewriting& operator=(const Rewriting&) = delete;

    bool is_over_bounds() const {
        return count_.total > count_.limit || count_.depth > depth_limit;
    }

private:
    RewriteCount& count_;
};

} // namespace

Node* simplify_node(Function& fn, Node* node) {
    node->type = map_type(node->type);
    const Rewriting rewriting(fn.rewrites, fn.zone);
    if (rewriting.is_over_bounds()) {
        if (!std::exchange(fn.rewrites.left_off, true))
            fn.trace.print("\tSimplification left off after %zu rewrites\n", fn.rewrites.total);
        return node;
    }
    if (node->left) {
        if (Node* lifted = lift_operand<&Node::left>(fn, node))
            return lifted;
        if (Node* lifted = lift_operand<&Node::right>(fn, node))
            return lifted;
        node = fold_constants(fn, node);
    }
    return dispatch(fn, node);
}

namespace {

// The tree less its leading commas, which are held in `commas`.
Node* simplify_walk(Function& fn, Node* tree, LiftedCommas& commas) {
    LiftedCommas right_commas;
    if (tree->left)
        tree->left = simplify_walk(fn, tree->left, commas);
    if (tree->right)
        tree->right = simplify_walk(fn, tree->right, right_commas);
    return simplify_lifting(fn, tree, commas, right_commas);
}

} // namespace

Node* simplify_tree(Function& fn, Node* tree) {
    LiftedCommas commas;
    return commas.put_back(simplify_walk(fn, tree, commas));
}

Node* LiftedCommas::take(Node* tree) {
    for (; tree->is(COMMAOP) && is_settled(tree); tree = tree->right) {
        (first_ ? last_->right : first_) = tree;
        last_ = tree;
    }
    return tree;
}

// Each lift makes every comma over with the node's type, as lift_operand does.
Node* LiftedCommas::put_back(Node* tree) {
    if (!first_)
        return tree;
    last_->right = tree;
    for (Node* comma = first_; lifted_; comma = comma->right) {
        Trees::renew_node(comma, COMMAOP, comma->left, comma->right, type_, nsize_);
        if (comma == lifted_)
            break;
    }
    Node* whole = first_;
    first_ = last_ = lifted_ = nullptr;
    return whole;
}

void LiftedCommas::append(LiftedCommas& later) {
    if (!later.first_)
        return;
    (first_ ? last_->right : first_) = later.first_;
    last_ = later.last_;
    later.first_ = later.last_ = later.lifted_ = nullptr;
}

void LiftedCommas::lift_out_of(const Node* node) {
    lifted_ = last_;
    type_ = node->type;
    nsize_ = node->nsize;
}

// simplify_node lifts the commas of the left operand as it begins, and then those of the right
// one unless something of the left one comes first; each comes out as it was but for its type.
// Within another simplification, whose bounds count every rewrite, they are put back and lifted
// as simplify_node lifts them.
void LiftedCommas::lift_or_put_back(Function& fn, Node* node, LiftedCommas& right_commas) {
    node->type = map_type(node->type);
    const bool can_lift = fn.rewrites.depth == 0;
    bool has_lifted = false;
    if (first_) {
        has_lifted = can_lift && allows_lifting(node, &Node::left);
        if (!has_lifted)
            node->left = put_back(node->left);
    }
    if (right_commas.first_) {
        if (can_lift && allows_lifting(node, &Node::right) && !lifts(node, &Node::left)) {
            append(right_commas);
            has_lifted = true;
        } else {
            node->right = right_commas.put_back(node->right);
        }
    }
    if (has_lifted)
        lift_out_of(node);
}

Node* simplify_lifting(Function& fn, Node* node, LiftedCommas& commas, LiftedCommas& right_commas) {
    if (commas.first_ || right_commas.first_)
        commas.lift_or_put_back(fn, node, right_commas);
    Node* tree = simplify_node(fn, node);
    return tree->is(COMMAOP) ? commas.take(tree) : tree;
}

Node* simplified(Function& fn, Op op, Node* left, Node* right, Type type) {
    return simplify_node(fn, fn.trees.new_node(op, left, right, type));
}

Node* negate_condition(Function& fn, Node* condition) {
    return simplify_node(fn, fn.trees.new_node(EXCLAIM, condition, nullptr, int_type, word_bits));
}

} // namespace kavrin::opt
