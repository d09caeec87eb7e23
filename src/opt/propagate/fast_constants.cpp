#include "opt/propagate/fast_constants.h"

#include "opt/flow/build_graph.h"
#include "opt/flow/simplify_graph.h"
#include "opt/propagate/combine_assigns.h"
#include "opt/propagate/dead_assignments.h"
#include "opt/propagate/values.h"
#include "opt/simplify/simplify.h"
#include "opt/target/costs.h"
#include "opt/trace/expr_printer.h"

#include <utility>

namespace kavrin::opt {
namespace {

using enum Op;

constexpr int max_passes = 4;

struct Candidate {
    int assignments = 0;
    int uses = 0;
    const Node* assignment = nullptr; // the last one counted
    bool copies_parameter = false;    // that one does, on entry to the function

    const Node* value = nullptr; // to be propagated
    int region = 0;              // where the value holds, if there are several assignments

    bool is_fixed_parameter() const { return assignments == 1 && copies_parameter; }
};

class FastPass {
public:
    explicit FastPass(Function& fn) : fn_(fn) {}

    // Tells whether a test became constant.
    bool run() {
        fn_.trace.entering("fast_CP", 17);
        fcp_collect();
        bool test_became_constant = false;
        for (Block* block = fn_.cfg.first(); block;) {
            fcp_block(block->stmts);
            test_became_constant |= is_constant_test(block->last_tree());
            Block* next = next_block_with_work(block);
            if (next && !next->preds.is_only(block))
                ++region_;
            block = next;
        }
        return test_became_constant;
    }

private:
    // Null unless the node names a candidate whose address is not taken.
    Candidate* candidate(const Node* node) {
        if (!node->is(NAME) || node->symbol->aliased)
            return nullptr;
        const auto found = candidates_.find(node->symbol);
        return found == candidates_.end() ? nullptr : &found->second;
    }

    bool is_fcp_value(const Node* tree) {
        switch (tree->op) {
        case NAME: return candidate(tree) && candidate(tree)->is_fixed_parameter();
        case UAND: return addressed_symbol(tree) && !is_far_address(fn_.options, tree);
        case PLUS: return tree->left->is(UAND) && tree->right->is(ICON) && is_fcp_value(tree->left);
        case SCONV:
        case PCONV: return !tree->left->is(NAME) && is_fcp_value(tree->left);
        default: return is_constant(tree->op);
        }
    }

    // A copy of what the store gives its variable, if that may be propagated.
    const Node* propagatable_value(const Node* store) {
        if (!store->is(ASG))
            return nullptr;
        const Node* value = innermost_value(store);
        return is_fcp_value(value) ? fn_.trees.copy_tree(value) : nullptr;
    }

    // ---- Counting

    void fcp_collect() {
        SymbolList& cand_list = fn_.symbols.cand_list;
        for (Symbol* symbol : cand_list) {
            symbol->aliased = false;
            candidates_[symbol] = {};
        }
        for (const Block* block : fn_.cfg)
            for (const Stmt& stmt : block->stmts)
                fcp_count(stmt.tree, block->preds.empty());

        SymbolList referenced;
        for (Symbol* symbol : cand_list) {
            if (symbol->aliased || classify(*symbol, candidates_.at(symbol)))
                referenced.push_front(symbol);
            else
                symbol->cand = no_candidate;
        }
        cand_list = std::move(referenced);
    }

    void fcp_count(const Node* node, bool on_entry) {
        for (; node; node = node->left) {
            fcp_count(node->right, on_entry);
            if (Candidate* assigned = is_store(node->op) ? candidate(node->left) : nullptr) {
                ++assigned->assignments;
                assigned->assignment = node;
                assigned->copies_parameter = on_entry && is_parameter_copy(node);
                return;
            }
            if (Candidate* read = candidate(node))
                ++read->uses;
            else if (node->is(UAND) && candidate(node->left))
                node->left->symbol->aliased = true;
        }
    }

    // Tells whether the function refers to the candidate at all.
    bool classify(Symbol& symbol, Candidate& facts) {
        if (facts.assignments == 0 && facts.uses == 0) {
            fn_.trace.print("\tNo references in the function for '%s'\n", symbol.name);
            return false;
        }
        if (facts.assignments == 0 && symbol.is_user_variable()) {
            fn_.trace.print("\n\tVariable is used but never assigned: %s\n", symbol.name);
        } else if (facts.is_fixed_parameter()) {
            if (!symbol.is_const())
                fn_.trace.print("\n\tArgument variable is not re-assigned: %s\n", symbol.name);
            symbol.set_qualifiers(Qualifier::is_const);
        } else if (facts.assignments == 1) {
            facts.value = propagatable_value(facts.assignment);
            if (facts.value && fn_.trace)
                fn_.trace.print("\n\tGlobally constant assignment: %s = %s\n", symbol.name,
                                expr_text(facts.value));
        }
        return true;
    }

    // ---- Rewriting

    void fcp_block(StmtList& stmts) {
        for (auto stmt = stmts.begin(); stmt != stmts.end();) {
            combine_assigns(fn_, stmts, stmt);
            stmt_ = &*stmt;
            fcpTree(stmt->tree);
            if (std::exchange(replaced_, false))
                stmt->tree = keep_side_effects(fn_, simplify_tree(fn_, stmt->tree));
            stmt = stmt->tree ? std::next(stmt) : stmts.erase(stmt);
        }
    }

    void fcpTree(Node*& node) {
        if (!node)
            return;
        if (is_store(node->op))
            return rewrite_store(node);
        switch (node->op) {
        case NAME: return rewrite_read(node);
        case LOOP:
        case INITLOOP: return fcpTree(node->right);
        case COMMAOP: fcpTree(node->left); return fcpTree(node->right);
        default: fcpTree(node->right); return fcpTree(node->left);
        }
    }

    void rewrite_read(Node*& name) {
        const Candidate* read = candidate(name);
        if (!read || !read->value || (read->assignments > 1 && read->region != region_))
            return;
        const Symbol* variable = name->symbol;
        name = value_read_by(fn_, name, fn_.trees.copy_tree(read->value));
        replaced_ = true;
        if (fn_.trace)
            fn_.trace.print("\n\t(%d,%d) fcpTree() is replacing %s with %s\n", stmt_->rel_line,
                            stmt_->line, variable->name, expr_text(name));
    }

    void rewrite_store(Node* store) {
        if (!is_pointer_step(store))
            fcpTree(store->right);
        if (!store->left->is(NAME))
            return fcpTree(store->left);
        if (Candidate* assigned = candidate(store->left); assigned && assigned->assignments > 1) {
            assigned->value = propagatable_value(store);
            assigned->region = region_;
        }
    }

    Function& fn_;
    SymbolMap<Candidate> candidates_;
    int region_ = 1;
    const Stmt* stmt_ = nullptr; // being rewritten
    bool replaced_ = false;      // something in it
};

} // namespace

void fast_CP(Function& fn) {
    sym_split(fn);
    for (int pass = 0; pass < max_passes && FastPass(fn).run(); ++pass) {
        renumber_cfg(fn);
        simpcfg(fn);
    }
    elim_dead_assigns(fn);
}

} // namespace kavrin::opt
