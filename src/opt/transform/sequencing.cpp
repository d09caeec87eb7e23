// The statements are taken from the last to the first. What a statement sheds is put ahead of it,
// at the end of those still to do, and so is sequenced in its turn: each rule below takes off one
// layer only.
#include "opt/transform/sequencing.h"

#include "common/host/format.h"
#include "opt/abort.h"
#include "opt/ir/tree_query.h"
#include "opt/simplify/simplify.h"

namespace kavrin::opt {
namespace {

using enum Op;

// RETURN counts: it assigns the function's result.
bool is_assignment_class(const Node* tree) {
    return tree->is(RETURN) || (is_assignment(tree->op) && !is_increment(tree->op));
}

bool is_plain_variable(const Node* tree) {
    return tree->is(NAME) && !tree->is_volatile();
}

std::int32_t struct_size(const Node* tree) {
    while (tree->is(QUEST) || tree->is(COLON) || tree->is(COMMAOP))
        tree = tree->right;
    return tree->nsize;
}

class Sequencer {
public:
    Sequencer(Function& fn, ProcedureTable& procedures)
        : fn_(fn), trees_(fn.trees), procedures_(procedures) {}

    void run() {
        pending_.swap(fn_.stmts);
        while (!pending_.empty()) {
            site_ = pending_.back();
            pending_.pop_back();
            Node* tree = sequence_statement(site_.tree);
            if (!tree && pending_.empty())
                tree = trees_.new_icon(0, int_type);
            if (tree)
                fn_.stmts.push_front(site_.with(tree));
        }
    }

private:
    // ---- What goes ahead of the current statement

    void ahead(Node* tree) { pending_.push_back(site_.with(tree)); }
    Label* new_label() { return fn_.cfg.new_label(); }
    void place(Label* label) { ahead(trees_.new_labeldef(label)); }

    // The statements that follow run if the truth of the condition is `when`.
    void go_on_if(Node* condition, bool when, Label* otherwise) {
        Label* next = new_label();
        ahead(when ? trees_.new_if(condition, next, otherwise)
                   : trees_.new_if(condition, otherwise, next));
        place(next);
    }

    // if (condition == when) statement;   Returns the label behind it, which is not yet placed.
    Label* run_if(Node* condition, bool when, Node* statement) {
        Label* end = new_label();
        go_on_if(condition, when, end);
        ahead(statement);
        return end;
    }

    // if (condition) first; else second;
    Label* run_either(Node* condition, Node* first, Node* second) {
        Label* otherwise = run_if(condition, true, first);
        Label* end = new_label();
        ahead(trees_.new_branch(end));
        place(otherwise);
        ahead(second);
        return end;
    }

    Node* assign_constant(const Node* variable, std::int32_t value, Type type) {
        return trees_.new_assign(trees_.copy_node(variable), trees_.new_icon(value, type));
    }

    Node* new_temp(Type type, std::int32_t size = no_size) {
        return trees_.new_name(fn_.symbols.make_temp('S', size, type));
    }

    Node* compute_ahead(Node* value) {
        Node* temp = new_temp(value->type, value->nsize);
        ahead(trees_.new_assign(trees_.copy_node(temp), value));
        return temp;
    }

    // ---- Statements

    // Null if nothing is left in the statement's own place.
    Node* sequence_statement(Node* tree) {
        if (is_assignment_class(tree)) {
            Node* rest = sequence_assignment(tree, true);
            return rest && rest->is(NAME) ? sequence_statement(rest) : rest;
        }
        switch (tree->op) {
        case QUEST:
            return trees_.new_labeldef(
                run_either(tree->left, tree->right->left, tree->right->right));
        case ANDAND:
        case OROR: return trees_.new_labeldef(run_if(tree->left, tree->is(ANDAND), tree->right));
        case COMMAOP: ahead(tree->left); return sequence_statement(tree->right);
        case CBRANCH: {
            Label* next = new_label();
            ahead(trees_.new_if(tree->left, next, tree->right->label));
            return trees_.new_labeldef(next);
        }
        case BRANCH: return complete_cbranch(tree->left->label) ? take_previous() : tree;
        case LABELDEF: complete_cbranch(tree->label); return tree;
        case IF:
            return sequence_condition(tree->left, tree->if_true()->label, tree->if_false()->label);
        default: break;
        }
        const Op op = tree->op;
        Node* effects = keep_side_effects(fn_, tree);
        if (!effects)
            return nullptr;
        if (effects != tree || effects->op != op)
            return sequence_statement(effects);
        return sequence_operation(effects, {CallUse::Kind::effect});
    }

    // CBRANCH(c, L) just before the current statement  ->  IF(c, next, L)
    bool complete_cbranch(Label* next) {
        if (pending_.empty() || !pending_.back().tree->is(CBRANCH))
            return false;
        Node*& branch = pending_.back().tree;
        branch = trees_.new_if(branch->left, next, branch->right->label);
        return true;
    }

    Node* take_previous() {
        site_ = pending_.back();
        pending_.pop_back();
        return sequence_statement(site_.tree);
    }

    // ---- Conditions

    // The statement that ends the branch to one of the two labels, if one is needed.
    Node* sequence_condition(Node* condition, Label* if_true, Label* if_false) {
        Node* left = condition->left;
        Node* right = condition->right;
        switch (condition->op) {
        case ICON:
            return sequence_statement(trees_.new_branch(condition->value ? if_true : if_false));
        case QUEST:
            place(run_if(left, true, simplified_if(right->left, if_true, if_false)));
            return sequence_condition(right->right, if_true, if_false);
        case ANDAND:
            go_on_if(left, true, if_false);
            return sequence_condition(right, if_true, if_false);
        case OROR:
            go_on_if(left, false, if_true);
            return sequence_condition(right, if_true, if_false);
        case COMMAOP: ahead(left); return sequence_condition(right, if_true, if_false);
        default: break;
        }
        if (condition->is(EQ) && is_zero(right))
            return sequence_condition(left, if_false, if_true);
        if (condition->is(NEQ) && is_zero(right))
            return sequence_condition(left, if_true, if_false);
        if (condition->is(ASG) && left->is(NAME) && is_bool_op(right->op))
            return branch_on_assignment(condition, if_true, if_false);
        Node* rest = sequence_operation(condition, {CallUse::Kind::condition, if_true, if_false});
        return rest ? simplified_if(rest, if_true, if_false) : nullptr;
    }

    Node* simplified_if(Node* condition, Label* if_true, Label* if_false) {
        return simplify_node(fn_, trees_.new_if(condition, if_true, if_false));
    }

    // IF(v = a < b, T, F)  ->  if (a < b) { v = 1; goto T; } v = 0; goto F;
    Node* branch_on_assignment(Node* assignment, Label* if_true, Label* if_false) {
        const Node* variable = assignment->left;
        const Type type = assignment->right->type;
        Label* holds = new_label();
        Label* fails = new_label();
        ahead(simplified_if(assignment->right, holds, fails));
        place(holds);
        ahead(assign_constant(variable, 1, type));
        ahead(trees_.new_branch(if_true));
        place(fails);
        ahead(assign_constant(variable, 0, type));
        return trees_.new_branch(if_false);
    }

    // ---- Values

    Node* sequence_value(Node* tree) {
        if (!tree)
            return nullptr;
        if (tree->is(COMMAOP)) {
            ahead(tree->left);
            return sequence_value(tree->right);
        }
        if (tree->is(QUEST) && tree->type.is_struct_or_union()) {
            const Type type = tree->type;
            const std::int32_t size = struct_size(tree);
            Symbol* tag = struct_tag(tree);
            Node* address = compute_ahead(address_of_struct(tree));
            address->symbol->tag = tag;
            return trees_.new_node(UMULT, address, nullptr, type, size);
        }
        if (tree->is(QUEST) || is_logical(tree->op))
            return compute_ahead(tree);
        return sequence_operation(tree, {CallUse::Kind::value});
    }

    // Sequences the operands. Null if the node was a call that is integrated and leaves no value.
    Node* sequence_operation(Node* node, CallUse use) {
        if (node->is(CALL)) {
            node->right = sequence_value(node->right);
            node->left = sequence_value(node->left);
        } else {
            node->left = sequence_value(node->left);
            node->right = sequence_value(node->right);
        }
        if (node->is(STDOT) && node->left->is(UMULT))
            return simplify_node(fn_, node);
        if (!is_call(node->op))
            return node;
        const std::optional<Integration> body = integrate_call(fn_, procedures_, node, use, site_);
        if (!body)
            return node;
        for (Node* statement : body->statements)
            ahead(statement);
        return body->result;
    }

    // A structure is chosen by its address, to save a copy.
    Node* address_of_struct(Node* tree) {
        const Type pointer = pointer_to(tree->type);
        if (tree->is(QUEST) || tree->is(COLON) || tree->is(COMMAOP)) {
            if (tree->is(COLON))
                tree->left = address_of_struct(tree->left);
            tree->right = address_of_struct(tree->right);
            tree->type = tree->otype = pointer;
            tree->nsize = word_bits;
            return tree;
        }
        if (is_access(skip_members(tree)->op))
            return simplify_node(fn_, trees_.new_node(UAND, tree, nullptr, pointer, word_bits));

        if (!tree->is(STASG) || !(tree->left->is(NAME) || tree->right->is(NAME))) {
            Node* temp = new_temp(tree->type, tree->nsize);
            temp->symbol->tag = struct_tag(tree);
            tree = trees_.new_assign(temp, tree);
        }
        Node* holder = trees_.copy_node(tree->left->is(NAME) ? tree->left : tree->right);
        return trees_.new_node(COMMAOP, tree, address_of_struct(holder), pointer, word_bits);
    }

    // ---- Assignments

    // What stands for the assignment: perhaps just its variable, assigned ahead.
    Node* sequence_assignment(Node* assignment, bool whole_statement) {
        while (assignment->right->is(COMMAOP)) {
            ahead(assignment->right->left);
            assignment->right = assignment->right->right;
        }
        Node* value = assignment->right;
        if (value->is(QUEST) && (assignment->is(RETURN) || is_plain_variable(assignment->left)))
            return sequence_quest_rhs(assignment, whole_statement);
        if (is_logical(value->op))
            return sequence_logical_rhs(assignment);
        if (whole_statement && can_step_afterwards(assignment)) {
            assignment->right = trees_.copy_node(value->left);
            ahead(assignment);
            return sequence_statement(value);
        }
        assignment->right =
            is_assignment_class(value) ? sequence_assignment(value, false) : sequence_value(value);
        assignment->left = sequence_value(assignment->left);
        return assignment;
    }

    // v = w++  ->  v = w; w += 1
    static bool can_step_afterwards(const Node* assignment) {
        const Node* step = assignment->right;
        return is_increment(step->op) && !assignment->is(RETURN) &&
               step->type == assignment->type && assignment->left->is(NAME) &&
               is_plain_variable(step->left) && step->left->symbol != assignment->left->symbol;
    }

    Node* with_value(const Node* assignment, Node* value) {
        Node* copy = trees_.copy_node(assignment);
        copy->left = trees_.copy_tree(assignment->left);
        copy->right = value;
        return simplify_node(fn_, copy);
    }

    // return c ? x : y  ->  if (c) return x; return y;
    // v = c ? x : y  ->  if (c) v = x; else v = y;
    Node* sequence_quest_rhs(Node* assignment, bool whole_statement) {
        Node* condition = assignment->right->left;
        const Node* arms = assignment->right->right;
        Node* first = with_value(assignment, arms->left);
        if (assignment->is(RETURN)) {
            place(run_if(condition, true, first));
            assignment->right = arms->right;
            return sequence_assignment(assignment, whole_statement);
        }
        place(run_either(condition, first, with_value(assignment, arms->right)));
        return assignment->left;
    }

    // The truth value of && or || is 0 or 1, and often one of them leaves the variable as it is.
    Node* sequence_logical_rhs(Node* assignment) {
        Node* variable = assignment->left;
        Node* logical = assignment->right;
        switch (assignment->op) {
        case MULTASG:
            if (!is_plain_variable(variable))
                break;
            place(run_if(logical, false, assign_constant(variable, 0, logical->type)));
            return variable;
        case PLUSASG:
        case MINUSASG:
        case ORBASG:
        case XORBASG:
        case SLLASG:
        case SRLASG:
            if (!is_plain_variable(variable))
                break;
            update_if_true(assignment);
            return variable;
        case STASG:
            optimizer_abort(format("!!! Unexpected case in SEQ_%s_FOR_RHS, %d !!!",
                                   logical->is(ANDAND) ? "ANDAND" : "OROR", assignment->op));
        default: break;
        }
        assignment->right = compute_truth_value(logical);
        assignment->left = sequence_value(variable);
        return simplify_node(fn_, assignment);
    }

    // v += p && q  ->  if (p) v += !!q;
    // v += p || q  ->  if (p || q) v += 1;
    void update_if_true(const Node* assignment) {
        Node* logical = assignment->right;
        if (logical->is(OROR)) {
            Node* one = trees_.new_icon(1, logical->type);
            place(run_if(logical, true, with_value(assignment, one)));
        } else {
            Node* truth = negate_condition(fn_, negate_condition(fn_, logical->right));
            place(run_if(logical->left, true, with_value(assignment, truth)));
        }
    }

    // p && q  ->  S = 0; if (p && q) S = 1;
    // p || q  ->  S = 1; if (!(p || q)) S = 0;
    Node* compute_truth_value(Node* logical) {
        const bool early_value = logical->is(OROR);
        Node* temp = new_temp(int_type);
        ahead(assign_constant(temp, early_value, int_type));
        place(run_if(logical, !early_value, assign_constant(temp, !early_value, int_type)));
        return temp;
    }

    Function& fn_;
    Trees& trees_;
    ProcedureTable& procedures_;
    StmtList pending_; // still to do, in program order
    Stmt site_;        // the statement in hand
};

} // namespace

void sequence_function(Function& fn, ProcedureTable& procedures) {
    Sequencer(fn, procedures).run();
}

} // namespace kavrin::opt
