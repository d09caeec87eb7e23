/*
 * Recognizes an assignment x = base + coef*index + constant in an outer loop's header and
 * describes it as a DeltaCandidate. CandidateSearch splits the right side into at most one integer
 * variable, at most one pointer and constant parts, asking NestVariables which names can be
 * followed and which trees keep their value. If the header assigned the index earlier, the search
 * looks through that assignment and rewrites the statement in place. The fields d1 and d2 keep
 * their initial 0 here; the caller has to settle them.
 */
#include "opt/loops/delta_candidate.h"

#include "opt/simplify/simplify.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

using enum Op;

class CandidateSearch {
public:
    CandidateSearch(Function& fn, const LoopNest& nest, const NestVariables& variables)
        : fn_(fn), nest_(nest), variables_(variables) {}

    std::optional<DeltaCandidate> find(StmtList::iterator stmt) {
        const Node* tree = stmt->tree;
        // With a constant on the right, a correction pays only if it comes to 0, which cannot be
        // told without a constant inner count.
        if (!tree->is(ASG) || !variables_.is_followed(tree->left) ||
            (tree->right->is(ICON) && !constant_count(nest_.inner_header)))
            return std::nullopt;
        DeltaCandidate candidate{stmt, tree->left->symbol};
        // Floating variables are left out because a corrected sum may round differently from a
        // fresh one.
        if (!is_exact(tree->left) || candidate.variable->is_const() ||
            candidate.variable == nest_.inner_header->loop_var ||
            !decompose_candidate(tree->right, 1, candidate))
            return std::nullopt;
        // In x = p + 4 the pointer p is what steps. For a plain constant, both index and base stay
        // null.
        if (!candidate.index)
            candidate.make_base_the_index();
        if (fn_.trace)
            trace_candidate(candidate);
        return propagate_index(candidate) ? std::optional(candidate) : std::nullopt;
    }

private:
    static bool is_exact(const Node* node) {
        return node->type.is_integral() || node->type.is_pointer();
    }

    // For b + 4*i + 8 this sets base b, index i and coef 4, while the 8 only has to be constant. A
    // failure may leave the candidate half filled, so the result must then be dropped, as find
    // does.
    bool decompose_candidate(const Node* node, std::int32_t multiplier, DeltaCandidate& candidate) {
        if (node->is(NAME) && !node->symbol->is_const())
            return take_variable(node, multiplier, candidate);
        if (is_exact(node)) {
            if (node->is(PLUS))
                return decompose_candidate(node->left, multiplier, candidate) &&
                       decompose_candidate(node->right, multiplier, candidate);
            // A variable being subtracted would need its sign reversed, which is not tracked, so
            // only a constant may stand on the right.
            if (node->is(MINUS))
                return variables_.is_constant(node->right) &&
                       decompose_candidate(node->left, multiplier, candidate);
            // Replacing the multiplier instead of combining the two loses nothing: only a NAME may
            // stand under the factor, so factors do not nest.
            if (node->is(MULT) && node->left->is(NAME) && node->right->is(ICON))
                return decompose_candidate(node->left, node->right->value, candidate);
        }
        return variables_.is_constant(node);
    }

    // Each role is filled once, so i + i fails at its second i, and so does a sum with two
    // pointers. The target itself is refused because x = x + 1 builds on its own previous value.
    bool take_variable(const Node* name, std::int32_t multiplier, DeltaCandidate& candidate) const {
        if (!variables_.is_followed(name) || name->symbol == candidate.variable)
            return false;
        if (!candidate.index && name->type.is_integral()) {
            candidate.index = name->symbol;
            candidate.coef = multiplier;
        } else if (!candidate.base && name->type.is_pointer() && multiplier == 1) {
            candidate.base = name->symbol;
        } else {
            return false;
        }
        return true;
    }

    void trace_candidate(const DeltaCandidate& candidate) {
        Trace& trace = fn_.trace;
        trace.print("\n\tCandidate found:  %s = ", candidate.variable->name);
        if (candidate.base)
            trace.print("%s + ", candidate.base->name);
        if (candidate.index)
            trace.print("(%ld * %s) + ", candidate.coef, candidate.index->name);
        trace.print("constant  ===  %s\n", expr_text(candidate.stmt->tree->right));
    }

    // The last statement in front of the candidate that assigns the variable.
    std::optional<StmtList::iterator> last_assignment(const DeltaCandidate& candidate,
                                                      const Symbol* variable) const {
        for (auto stmt = candidate.stmt; stmt != nest_.outer_header->stmts.begin();)
            if (assigns((--stmt)->tree, variable))
                return stmt;
        return std::nullopt;
    }

    // j = i; x = b + j  ->  j = i; x = b + i
    bool propagate_index(DeltaCandidate& candidate) {
        const Symbol* index = candidate.index;
        const auto copy =
            index && index->stype.is_integral() ? last_assignment(candidate, index) : std::nullopt;
        // Also taken for a pointer index or none at all, which are not traced back.
        if (!copy)
            return true;
        const Node* assignment = (*copy)->tree;
        const Node* value = assignment->right;
        if (!assignment->is(ASG) || !assignment->left->is_name_of(index) ||
            !value->type.is_integral())
            return false;
        // After j = 0, the value b + 4*j varies with b alone, so b becomes the index and coef
        // returns to 1. After j = i, the index is i and coef stays 4, provided the header has not
        // assigned i before the candidate. Anything else, such as j = i + 1, is refused.
        if (value->is(ICON) || (value->is(NAME) && variables_.is_constant(value)))
            candidate.make_base_the_index();
        else if (variables_.is_followed(value) && value->symbol != candidate.variable &&
                 !last_assignment(candidate, value->symbol))
            candidate.index = value->symbol;
        else
            return false;

        Node*& source = candidate.stmt->tree->right;
        // The new form stays in the header even if the caller turns the candidate down afterwards.
        source = simplify_tree(fn_, substitute(source, index, value));
        if (fn_.trace)
            fn_.trace.print("\tPropagating %s = %s to get new candidate %s\n", index->name,
                            expr_text(value), expr_text(candidate.stmt->tree));
        return true;
    }

    // Edits the tree in place, but the root itself may be replaced, so the result must be stored
    // back. Each occurrence gets its own copy, converted to the type of the name it replaces so
    // that the nodes above still fit.
    Node* substitute(Node* node, const Symbol* variable, const Node* value) {
        if (!node)
            return nullptr;
        if (node->is_name_of(variable))
            return fn_.trees.new_node(SCONV, fn_.trees.copy_node(value), nullptr, node->type);
        node->left = substitute(node->left, variable, value);
        node->right = substitute(node->right, variable, value);
        return node;
    }

    Function& fn_;
    const LoopNest& nest_;
    const NestVariables& variables_;
};

} // namespace

// The set of assigned variables is collected once, and later changes to the nest do not reach it.
NestVariables::NestVariables(const LoopNest& nest, const AddressesTaken& addresses)
    : addresses_(addresses), assigned_(nest.blocks().assigned_variables()) {}

bool NestVariables::is_followed(const Node* node) const {
    return node->is(NAME) && node->symbol->is_auto() && addresses_.is_private(node->symbol);
}

bool NestVariables::is_fixed(const Node* node) const {
    return is_followed(node) && !assigned_.contains(node->symbol);
}

// Being const does not keep an automatic from being initialized in the nest, nor what a pointer
// sees from being changed.
bool NestVariables::is_constant(const Node* tree) const {
    // A missing operand counts as constant, which lets the recursion below treat unary nodes and
    // leaves alike. An address stays the same even if the variable there is assigned.
    if (!tree || addressed_symbol(tree))
        return true;
    if (tree->is(NAME))
        return is_unchanging(*tree->symbol) || (tree->symbol->is_const() && is_fixed(tree));
    // A member is as constant as the object it belongs to; a read through a pointer needs both
    // unchanging contents and a constant address.
    if (is_access(tree->op))
        return (tree->is(STDOT) || reads_unchanging(tree)) && is_constant(tree->left);
    return is_pure(tree->op) && is_constant(tree->left) && is_constant(tree->right);
}

std::optional<DeltaCandidate> find_delta_candidate(Function& fn, const LoopNest& nest,
                                                   const NestVariables& variables,
                                                   StmtList::iterator stmt) {
    return CandidateSearch(fn, nest, variables).find(stmt);
}

} // namespace kavrin::opt
