/*
 * Puts the name of a temporary wherever a block evaluates a triple listed in its deletions,
 * provided nothing earlier in the block has altered the operands. Statements are taken in order:
 * each is rewritten first, and only then do its kills join the record that the next one is judged
 * by. Naming a temporary through the shared CseTemps also tells the later phases which triples
 * have one.
 */
#include "opt/redundancy/deletion.h"

#include "opt/target/costs.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

using enum Op;

// The triples that the statements of a block have changed so far.
class Alterations {
public:
    explicit Alterations(const Dataflow& flow)
        : aliases_(flow.aliases), killed_(flow.triples.count()),
          found_altered_(flow.triples.count()) {}

    void add_statement_kills(const Node* tree) {
        for_each_node(tree, [&](const Node* node) { aliases_.kill_effect(node, killed_); });
    }

    // Remembers what it finds altered, or a long chain would be walked again for each of its links.
    bool operands_unaltered(const Node* node) {
        // A node with no triple counts as altered, and that is asked first because the sets are
        // indexed by triple.
        if (!has_triple(node) || killed_.contains(node->triple) ||
            found_altered_.contains(node->triple))
            return false;
        if (parts_unaltered(node))
            return true;
        // Only this answer is kept: what is altered stays so, while an operand unaltered now may
        // be killed by the next statement.
        found_altered_.add(node->triple);
        return false;
    }

private:
    bool parts_unaltered(const Node* node) {
        // An address does not depend on what its object holds, so & of a known symbol survives
        // stores to that symbol.
        if (node->is(UAND))
            return addressed_symbol(node) != nullptr;
        return (!node->left || operands_unaltered(node->left)) &&
               (!node->right || is_access(node->op) || operands_unaltered(node->right));
    }

    const AliasSets& aliases_;
    BitSet killed_;
    BitSet found_altered_;
};

class BlockDeletion {
public:
    BlockDeletion(Function& fn, const Dataflow& flow, CseTemps& temps, const BitSet& address_temps,
                  Block& block, BitSet deletions)
        : fn_(fn), temps_(temps), address_temps_(address_temps), block_(block),
          sets_(flow.blocks[&block]), pending_(std::move(deletions)), so_far_(flow) {}

    void run() {
        for (Stmt& stmt : block_.stmts)
            stmt.tree = replace_in_sequence(stmt.tree);
    }

private:
    // The kills are those of the tree as it was: a temporary hides which variable it points into.
    Node* replace_in_sequence(Node* tree) {
        Node* replaced = replace_redundant(tree);
        // Added only now, since x = x + 1 reads the old x before it changes it.
        so_far_.add_statement_kills(tree);
        return replaced;
    }

    Node* replace_redundant(Node* node) {
        if (!node)
            return nullptr;
        if (!is_redundant(node))
            return replace_in_operands(node);
        Node* temp = temps_.temp_name(node);
        if (fn_.trace)
            fn_.trace.print("\tDeletion in block %d:\t%s\t<==  %s\n", block_.dfn,
                            temp->symbol->name, expr_text(node));
        return temp;
    }

    bool is_redundant(const Node* node) {
        // In a = x + y; x = 1; b = x + y; the block alters x + y, so the first evaluation may be
        // replaced but the second stays.
        return pending_.contains(node->triple) && is_scalar(node->type) &&
               (!sets_.altered.contains(node->triple) || so_far_.operands_unaltered(node));
    }

    Node* replace_in_operands(Node* node) {
        if (sets_.is_iv_step(node)) // left for strength reduction to recognize
            return node;
        if (node->is(UMULT) && is_offset(node->left))
            keep_displacement(node->left);
        if (node->is(COMMAOP)) {
            // The kills of the left side must be recorded before the right is judged, and C++
            // leaves the order of call arguments open, hence the local.
            Node* first = replace_in_sequence(node->left);
            return fn_.trees.rebuild_node(node, first, replace_redundant(node->right));
        }
        const bool stores = is_store(node->op);
        const bool is_immediate = stores && node->right->is(FCON) && is_small_constant(node->right);
        Node* right = is_immediate ? node->right : replace_redundant(node->right);
        // The target of a store and the operand of & are objects, not values: a temporary in their
        // place would itself be stored to or pointed at. Only their operands are replaced.
        Node* left = stores || node->is(UAND) ? replace_in_operands(node->left)
                                              : replace_redundant(node->left);
        return fn_.trees.rebuild_node(node, left, right);
    }

    // The address in *(x + k) stays as it is unless its triple has a temporary already or was
    // chosen for one. The triple is dropped for the rest of the block.
    void keep_displacement(const Node* address) {
        if (has_triple(address) && !temps_.has_temp(address) &&
            !address_temps_.contains(address->triple))
            pending_.remove(address->triple);
    }

    Function& fn_;
    CseTemps& temps_;
    const BitSet& address_temps_;
    Block& block_;
    const BlockSets& sets_;
    BitSet pending_;
    Alterations so_far_;
};

} // namespace

void delete_redundant(Function& fn, const Dataflow& flow, const Placement& placement,
                      CseTemps& temps) {
    const BitSet address_temps = choose_address_temps(fn, flow, placement);
    for (Block* block : fn.cfg)
        if (const BitSet& deletions = placement[block].deletions; !deletions.empty())
            BlockDeletion(fn, flow, temps, address_temps, *block, deletions).run();
}

} // namespace kavrin::opt
