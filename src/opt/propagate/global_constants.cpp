/*
 * Collects the scalar automatics whose single assignment yields a constant or a fixed address, in
 * two stages. A walk over the whole function first records each variable's assignment, or null
 * once a second store or a taken address rules it out. Only then are the values worked out, on
 * demand, so that a variable copied from another resolves the other first, whatever their order in
 * the code. The function's own trees stay unchanged, since values are built on copies.
 */
#include "opt/propagate/global_constants.h"

#include "opt/propagate/values.h"
#include "opt/simplify/simplify.h"
#include "opt/target/costs.h"
#include "opt/trace/dumps.h"

#include <utility>
#include <vector>

namespace kavrin::opt {
namespace {

using enum Op;

bool may_be_constant(const Symbol& variable) {
    // A parameter arrives with a value that no assignment shows, so a single store would not make
    // it constant.
    return variable.level > parameter_level && variable.is_auto() && !variable.is_volatile() &&
           is_scalar(variable.stype);
}

bool may_become_constant(const Options& options, const Node* value) {
    switch (value->op) {
    case NAME: return value->symbol->level != parameter_level;
    case UAND: return !is_far_address(options, value);
    default: return is_constant(value->op) || is_null_pointer(value);
    }
}

bool is_fixed(const Node* value) {
    value = skip_conversions(value);
    return is_constant(value->op) || is_variable_address(value);
}

class ConstantSearch {
public:
    explicit ConstantSearch(Function& fn) : fn_(fn) {}

    GlobalConstants run() {
        for_each_function_node(fn_, [&](const Node* node) { note_definition(node); });
        std::erase_if(assigned_, [&](const Symbol* variable) { return !value_of(variable); });
        trace_constants();
        return std::move(constants_);
    }

private:
    void note_definition(const Node* node) {
        if (const Symbol* variable = addressed_symbol(node))
            pending_[variable] = nullptr;
        if (!is_store(node->op) || !node->left->is(NAME) || !may_be_constant(*node->left->symbol))
            return;
        // The entry is made by whichever comes first, a store or a taken address, and any later
        // store leaves null in it. For x = 1; x = 2; the second store finds the entry and clears
        // it. A first store such as x += 1 gets null at once, since its result depends on the old
        // value.
        const auto [entry, is_first] = pending_.try_emplace(node->left->symbol);
        entry->second = is_first && node->is(ASG) ? node : nullptr;
        if (is_first)
            assigned_.push_back(node->left->symbol);
    }

    // Each assignment is examined once, so variables that are copies of each other have no value.
    const Node* value_of(const Symbol* variable) {
        // Cleared before the examination, which may come back here: with a = b; b = a; the second
        // request for a finds null and ends the recursion.
        if (const Node* assignment = std::exchange(pending_[variable], nullptr))
            examine(variable, innermost_value(assignment));
        const auto found = constants_.find(variable);
        return found == constants_.end() ? nullptr : found->second;
    }

    void examine(const Symbol* variable, const Node* value) {
        if (!may_become_constant(fn_.options, value))
            return;
        value = with_constants(fn_.trees.copy_tree(value));
        if (is_fixed(value))
            constants_[variable] = value;
    }

    Node* with_constants(Node* tree) {
        if (const Node* value = tree->is(NAME) ? value_of(tree->symbol) : nullptr)
            return value_read_by(fn_, tree, fn_.trees.copy_tree(value));
        for (Node** operand : {&tree->left, &tree->right})
            if (*operand)
                *operand = with_constants(*operand);
        // The operands are done first, so that the simplifier sees the constants put in them.
        return simplify_node(fn_, tree);
    }

    void trace_constants() {
        if (!fn_.trace || assigned_.empty())
            return;
        fn_.trace.print("\n\t============== Globally constant assignments:\n");
        for (Symbol* variable : assigned_) {
            // The variables without a value must be gone from assigned_ by now, or at() would
            // fail.
            Node* value = fn_.trees.copy_tree(constants_.at(variable));
            fn_.trace.print("\n");
            dump_tree(fn_.trace, fn_.trees.new_assign(fn_.trees.new_name(variable), value));
        }
        fn_.trace.print("\n\t============================================\n");
    }

    Function& fn_;
    std::vector<Symbol*> assigned_;
    SymbolMap<const Node*> pending_; // the only assignment of a variable, until it is examined
    GlobalConstants constants_;
};

} // namespace

GlobalConstants find_global_constants(Function& fn) {
    return ConstantSearch(fn).run();
}

} // namespace kavrin::opt
