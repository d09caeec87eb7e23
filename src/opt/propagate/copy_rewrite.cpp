#include "opt/propagate/copy_rewrite.h"

#include "opt/propagate/values.h"
#include "opt/simplify/simplify.h"
#include "opt/simplify/type_propagation.h"
#include "opt/target/costs.h"
#include "opt/trace/dumps.h"

#include <limits>
#include <utility>

namespace kavrin::opt {
namespace {

using enum Op;

// ---- Costs

// A dearer value is not propagated.
constexpr int max_value_cost = 250;

// Of a longer chain x = y = ... = e, only the inner assignments are recorded.
constexpr std::size_t max_chain_length = 100;

// A dearer operand is simplified with its statement only. Operands nest, and each is copied.
constexpr int max_operand_cost = 4 * max_value_cost;

constexpr int no_limit = std::numeric_limits<int>::max();

int operator_cost(const Node* node) {
    switch (node->op) {
    case NAME: return node->symbol->is_static_storage() ? 3 : 2;
    case UMULT:
    case STDOT:
    case STREF: return 3;
    case MULT:
    case MULTASG:
    case DIV:
    case DIVASG:
    case MOD:
    case MODASG:
    case PMCONV:
    case PVCONV: return 4;
    case STASG:
    case SQRT: return 11;
    default: return is_call(node->op) ? 11 : 1;
    }
}

// Counting stops once the limit is passed.
int cp_cost(const Node* tree, int limit = no_limit) {
    int cost = 0;
    for (; tree && cost <= limit; tree = tree->left) {
        cost += operator_cost(tree);
        if (!is_access(tree->op))
            cost += cp_cost(tree->right, limit - cost);
    }
    return cost;
}

// ---- Stores and calls whose time is not known

// Operands are rewritten from right to left but may be evaluated in any order. What a left operand
// overwrites (it is `late`) is therefore forgotten before any part of the statement is rewritten.
void kill_early(AvailableValues& values, const Node* node, bool is_late) {
    for (; node; node = node->left) {
        if (is_late && is_store(node->op))
            values.kill_by_store(node->left);
        else if (is_late && is_call(node->op))
            values.kill_by_call(node);
        if (is_test(node) || is_access(node->op))
            continue;
        kill_early(values, node->right, is_late);
        if (node->right && !is_constant(node->right->op) && !node->is(COMMAOP))
            is_late = true;
    }
}

// ---- Which values are worth keeping

// An enum variable takes integers without a conversion, which must not get lost.
bool fits_enum(const Node* variable, const Node* value) {
    if (value->is(NAME) || value->is(UMULT))
        return value->nsize <= variable->nsize;
    return value->is(ICON) || (variable->nsize == word_bits && value->type.is_integral());
}

bool is_worth_recording(const Options& options, const Node* variable, const Node* value) {
    const bool is_better_in_a_register =
        value->is(IDENTITY) || (value->is(NAME) && !value->symbol->is_auto()) ||
        (is_constant_address(value) && !is_null_pointer(value)) || is_far_address(options, value) ||
        cp_cost(value, max_value_cost) > max_value_cost;
    return !is_better_in_a_register && is_repeatable(value) && !mentions(value, variable->symbol) &&
           (variable->symbol->stype != enum_type || fits_enum(variable, value));
}

// A bit-field may not hold any value but 0 in full.
bool is_worth_forwarding(const Options& options, const Node* object, const Node* value) {
    const auto is_stable = [](const Node* tree) {
        return is_repeatable(tree) && !reads_changing_memory(tree);
    };
    if (value->is(NAME) && value->symbol->level == file_level)
        return false;
    return !object->is_volatile() && is_stable(object->left) && is_stable(value) &&
           !is_far_address(options, value) && (!is_bit_field(object) || value->is_icon(0));
}

// ---- Loads from string literals

// *("abc" + 1)  ->  'b'
Node* fold_string_load(Trees& trees, const Node* load) {
    if (!load->is(UMULT) || !load->type.is_integral())
        return nullptr;
    const Node* address = load->left;
    const bool has_index = is_offset(address);
    const Node* string = has_index ? address->left : address;
    const auto index = static_cast<std::uint32_t>(has_index ? address->right->value : 0);
    if (!string->is(SCON) || index >= string->text.size())
        return nullptr;
    const auto character = static_cast<unsigned char>(string->text[index]);
    return has_index || character != 0 ? trees.new_icon(character, load->type) : nullptr;
}

// ---- The rewriting

// Whether the value may combine with the operators around its new place.
bool invites_simplifying(const Node* value) {
    while (is_indirection(value->op) || value->is(UAND))
        value = value->left;
    return value->left && !value->is(STDOT);
}

class Rewriter {
public:
    Rewriter(Function& fn, AvailableValues& values, const GlobalConstants& constants, Stmt& stmt)
        : fn_(fn), values_(values), constants_(constants), stmt_(stmt) {}

    void rewrite_statement() {
        Node*& tree = stmt_.tree;
        if (tree->is(ASG) && tree->right->is(ASG))
            tree = simplify_node(fn_, tree);
        const int cost = cp_cost(tree);
        kill_early(values_, tree, false);
        rewrite(tree);
        if (changes_.replaced && (changes_.resimplify || is_test(tree)))
            tree = resimplify(tree, cost);
    }

private:
    struct Changes {
        bool replaced = false;
        bool resimplify = false; // more than a constant or an object was put in
    };

    // Simplifying may spread a value out, so the result must cost no more than the tree once did.
    Node* resimplify(Node* tree, int old_cost) {
        Node* simpler = simplify_tree(fn_, fn_.trees.copy_tree(tree));
        return cp_cost(simpler, old_cost) <= old_cost ? simpler : tree;
    }

    void rewrite(Node*& node) {
        if (!node)
            return;
        if (is_store(node->op))
            return rewrite_store(node);
        if (is_call(node->op))
            return rewrite_call(node);
        switch (node->op) {
        case NAME: return rewrite_read(node);
        case UMULT:
        case STREF: return cp_indirect_RL(node);
        case UAND: return rewrite_address_of(node->left);
        case STDOT:
        case IF:
        case SWITCH: return rewrite(node->left);
        case LOOP:
        case INITLOOP: return rewrite(node->right);
        default: return rewrite_operation(node);
        }
    }

    // The value that is stored, or the address of an access.
    void rewrite_operand(Node*& operand) {
        const int cost = cp_cost(operand, max_operand_cost);
        rewrite(operand);
        if (changes_.resimplify && cost <= max_operand_cost)
            operand = resimplify(operand, cost);
    }

    void rewrite_operation(Node*& node) {
        const Changes outside = std::exchange(changes_, {});
        const bool is_ordered = node->is(COMMAOP);
        rewrite(is_ordered ? node->left : node->right);
        rewrite(is_ordered ? node->right : node->left);
        if (changes_.replaced && !changes_.resimplify)
            node = simplify_node(fn_, node);
        changes_.replaced |= outside.replaced;
        changes_.resimplify |= outside.resimplify;
    }

    void rewrite_call(Node* call) {
        rewrite(call->right);
        rewrite(call->left);
        values_.kill_by_call(call);
    }

    // The object itself is not read, only what leads to it.
    void rewrite_address_of(Node*& object) {
        if (object->is(STDOT))
            rewrite_address_of(object->left);
        else if (is_indirection(object->op))
            rewrite_operand(object->left);
        else if (!object->is(NAME))
            rewrite(object);
    }

    // ---- Reads

    void rewrite_read(Node*& name) {
        values_.read(name);
        if (const Node* constant = lookup_global_ASG(name))
            replace(name, constant);
        else if (const Node* value = lookup_ASG(name))
            replace(name, value);
    }

    void replace(Node*& read, const Node* value) {
        read = fn_.trees.copy_tree(value);
        changes_.replaced = true;
        changes_.resimplify |= invites_simplifying(value);
    }

    const Node* lookup_global_ASG(const Node* name) {
        const auto found = constants_.find(name->symbol);
        if (found == constants_.end() || found->second->type != name->type)
            return nullptr;
        trace_replacement("lookup_global_ASG", name, found->second, "====");
        return found->second;
    }

    const Node* lookup_ASG(const Node* name) {
        const Node* value = values_.value_of(name);
        if (!value)
            return nullptr;
        if (value->type != name->type)
            value = value_read_by(fn_, name, fn_.trees.copy_tree(value));
        trace_replacement("lookup_ASG", name, value);
        return value;
    }

    void cp_indirect_RL(Node*& load) {
        rewrite_operand(load->left);
        if (name_object(load)) {
            if (skip_members(load)->is(NAME))
                rewrite(load);
        } else if (const Node* value = values_.stored_value(load)) {
            trace_replacement("cp_indirect_RL", load, value);
            replace(load, value);
        } else if (Node* character = fold_string_load(fn_.trees, load);
                   character && !load->is_volatile()) {
            replace(load, character);
        }
    }

    // *&y  ->  y          (&s)->m  ->  s.m
    bool name_object(Node*& access) {
        if (!is_indirection(access->op) || !access->left->is(UAND))
            return false;
        const Node* address = access->left;
        access = simplify_node(fn_, access);
        return access->left != address;
    }

    // ---- Stores

    void rewrite_store(Node*& store) {
        if (is_pointer_step(store))
            values_.read(store->right->left);
        else if (!is_increment(store->op))
            rewrite_operand(store->right);
        cp_opASG_RL(store);
    }

    void cp_opASG_RL(Node*& store) {
        Node*& object = store->left;
        if (!is_access(skip_members(object)->op)) {
            fn_.trace.console().print(
                "\n\n!!! COMPILER (OPTIMIZER) ERROR IN 'cp_opASG_RL' !!!\n\n");
            return;
        }
        rewrite_address_of(object);
        name_object(object);
        if (object->is(NAME))
            return assign_variable(store);
        values_.kill_by_store(object);
        if (store->is(ASG) && is_indirection(object->op))
            record_store(object, store->right);
    }

    void assign_variable(Node*& store) {
        if (!store->left->symbol->is_volatile()) {
            if (is_increment(store->op) && fold_increment(store))
                return;
            if (is_compound_assignment(store->op))
                spell_out(store);
        }
        values_.assign(store->left);
        if (store->is(ASG) && is_scalar(store->type))
            record_assignment(store);
    }

    // x++  ->  x = k + 1, k, if x is known to be k
    bool fold_increment(Node*& increment) {
        const Node* known = lookup_ASG(increment->left);
        if (!known || !known->is(ICON) || known->type != increment->type)
            return false;
        Node* old_value = fn_.trees.copy_node(known);
        increment->op = increment->is(PLUSPLUS) ? PLUSASG : MINUSASG;
        assign_variable(increment);
        increment = fn_.trees.new_node(COMMAOP, increment, old_value, old_value->type);
        return true;
    }

    // x op= y  ->  x = x op y, where y has been rewritten already
    void spell_out(Node* store) {
        const Node* variable = store->left;
        Node* x = fn_.trees.copy_node(variable);
        Node* y = store->right;
        const bool is_shift = store->is(SLLASG) || store->is(SRLASG);
        const Type type = is_shift ? promote_type(x->type) : arith_result_type(x, y);
        rewrite_read(x);
        if (!is_shift && !type.is_pointer())
            y = converted(fn_, y, type);
        Node* value = simplified(fn_, plain_op(store->op), converted(fn_, x, type), y, type);
        store->op = ASG;
        store->right = converted(fn_, value, variable->type);
    }

    void record_assignment(Node* assignment) {
        const Node* variable = assignment->left;
        AvailableValues::Assignment record;
        const Node* link = assignment;
        for (; continues_chain(link); link = link->right) {
            if (!link->right->left->is(NAME) || record.fellows.size() == max_chain_length)
                return;
            record.fellows.push_back(fn_.trees.copy_node(link->right->left));
        }
        if (!is_worth_recording(fn_.options, variable, link->right))
            return;
        if (link == assignment && needs_conversion(variable->type, link->right->type))
            assignment->right = coerce_tree(fn_, variable->type, assignment->right);
        record.value = copy_as(variable->type, link->right);
        values_.record_assignment(variable->symbol, std::move(record));
    }

    static bool needs_conversion(Type to, Type from) {
        return to != from && to != enum_type && !(to.is_pointer() && from.is_pointer());
    }

    Node* copy_as(Type type, const Node* value) {
        return converted(fn_, fn_.trees.copy_tree(value), type);
    }

    void record_store(const Node* object, const Node* value) {
        if (is_scalar(object->type) && is_worth_forwarding(fn_.options, object, value))
            values_.record_store(fn_.trees.copy_tree(object), copy_as(object->type, value));
    }

    // `margin` lengthens the rules that frame the report.
    void trace_replacement(std::string_view step, const Node* read, const Node* value,
                           std::string_view margin = "") {
        Trace& trace = fn_.trace;
        trace.print("\n\t==========%s (%d,%d) '%s' is replacing this:\n", margin, stmt_.rel_line,
                    stmt_.line, step);
        dump_tree(trace, read);
        trace.print("\n\t==========%s with the following substitute:\n", margin);
        dump_tree(trace, value);
        trace.print("\n\t=========================================%s\n", margin);
    }

    Function& fn_;
    AvailableValues& values_;
    const GlobalConstants& constants_;
    Stmt& stmt_;
    Changes changes_;
};

} // namespace

void cp_stmt(Function& fn, AvailableValues& values, const GlobalConstants& constants, Stmt& stmt) {
    Rewriter(fn, values, constants, stmt).rewrite_statement();
}

} // namespace kavrin::opt
