#include "opt/redundancy/insertion.h"

#include "opt/trace/expr_printer.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using enum Op;

// The insertions come after the side effects of the block's test, which may alter their operands.
// if (c)  ->  P = c; if (P)
void split_condition(Function& fn, Block& block) {
    if (!is_test(block.last_tree()))
        return;
    Node*& condition = block.last_tree()->left;
    if (!has_side_effects(condition))
        return;
    Symbol* temp = fn.symbols.make_temp('P', condition->nsize, condition->type);
    Node* assignment = fn.trees.new_assign(fn.trees.new_name(temp), condition);
    block.insert_before_last(block.stmts.back().with(assignment));
    condition = fn.trees.new_name(temp);
}

// Keeps copy propagation from putting a constant back where its temporary is read.
Node* shield_constant(Trees& trees, Node* value) {
    if (value->is(FCON) || is_variable_address(value))
        return trees.new_node(IDENTITY, value, nullptr, value->type, value->nsize);
    return value;
}

class BlockInsertion {
public:
    BlockInsertion(Function& fn, const Dataflow& flow, CseTemps& temps, Block& block,
                   const BlockPlacement& place)
        : fn_(fn), flow_(flow), temps_(temps), block_(block), sets_(flow.blocks[&block]),
          place_(place), pending_(place.insertions) {}

    // An operand that other blocks have computed is read from a temporary too.
    void ensure_operand_temps() {
        for (const int triple : wanted()) {
            for_each_value(flow_.triples[triple], [&](const Node* node) {
                if (is_scalar(node->type) && !pending_.contains(node->triple) && !is_at_hand(node))
                    temps_.temp_for(node);
            });
        }
    }

    void insert() {
        const std::vector<int> triples = wanted();
        if (!triples.empty())
            split_condition(fn_, block_);
        for (const int triple : triples) {
            if (!pending_.contains(triple))
                continue;
            computed_before_ = place_.insertions - pending_;
            Node* computation = build_insertion(flow_.triples[triple]);
            block_.insert_before_last({computation});
            if (fn_.trace)
                fn_.trace.print("\tInsertion in block %d:\t %s\n", block_.dfn,
                                expr_text(computation));
        }
    }

private:
    // The largest first: those that are its operands are computed inside it.
    std::vector<int> wanted() const {
        std::vector<int> triples;
        const BitSet with_temps = pending_ & temps_.triples();
        for (const int triple : with_temps)
            triples.push_back(triple);
        std::reverse(triples.begin(), triples.end());
        return triples;
    }

    // Visits the parts of a triple that are evaluated, which the operand of & is not.
    template <class Visit>
    static void for_each_value(const Node* node, const Visit& visit) {
        for (; node; node = node->left) {
            visit(node);
            if (node->is(UAND))
                node = skip_members(node->left);
            else if (!is_access(node->op))
                for_each_value(node->right, visit);
        }
    }

    // Whether writing the operand out again costs nothing worth saving.
    bool is_at_hand(const Node* node) const {
        return flow_.classes.cheap.contains(node->triple) || sets_.avloc.contains(node->triple) ||
               (flow_.classes.preload.contains(node->triple) && !temps_.has_temp(node));
    }

    Node* build_insertion(const Node* node) {
        if (!has_triple(node))
            return copy_with_operands(node);
        if (pending_.contains(node->triple))
            return compute(node);
        if (is_at_hand(node))
            return fn_.trees.copy_tree(node);
        return temp_holds(node) ? temps_.temp_name(node) : copy_with_operands(node);
    }

    Node* compute(const Node* node) {
        Node* value = copy_with_operands(node);
        if (!temps_.has_temp(node))
            return value;
        pending_.remove(node->triple);
        return fn_.trees.new_assign(temps_.temp_name(node), shield_constant(fn_.trees, value));
    }

    // A temporary set in this very statement does not count: operands have no order.
    bool temp_holds(const Node* node) {
        const int triple = node->triple;
        if (!is_scalar(node->type))
            return false;
        if (place_.insertions.contains(triple))
            return computed_before_.contains(triple);
        if (!sets_.avout.contains(triple) && fn_.trace)
            fn_.trace.announce("\n\n!!! GCSE(): <%d> is %sAVOUT||INSERT in BB %d %s\n", triple,
                               temps_.has_temp(node) ? "DELETE-" : "not ", block_.dfn,
                               expr_text(node));
        return temps_.has_temp(node) &&
               (sets_.avout.contains(triple) || place_.ppout.contains(triple));
    }

    Node* copy_with_operands(const Node* node) {
        Node* copy = fn_.trees.copy_node(node);
        copy->triple = no_triple;
        if (node->left)
            copy->left = node->is(UAND) ? copy_object(node->left) : build_insertion(node->left);
        if (node->right)
            copy->right = build_insertion(node->right);
        return copy;
    }

    Node* copy_object(const Node* object) {
        if (!object->is(STDOT))
            return copy_with_operands(object);
        Node* copy = fn_.trees.copy_node(object);
        copy->left = copy_object(object->left);
        copy->right = fn_.trees.copy_node(object->right);
        return copy;
    }

    Function& fn_;
    const Dataflow& flow_;
    CseTemps& temps_;
    Block& block_;
    const BlockSets& sets_;
    const BlockPlacement& place_;
    BitSet pending_;
    BitSet computed_before_; // by the insertions in front of the one being built
};

} // namespace

// A temporary is right only if every insertion of its triple is made, so all are chosen first.
void insert_computations(Function& fn, const Dataflow& flow, const Placement& placement,
                         CseTemps& temps) {
    for (Block* block : fn.cfg)
        BlockInsertion(fn, flow, temps, *block, placement[block]).ensure_operand_temps();
    for (Block* block : fn.cfg)
        BlockInsertion(fn, flow, temps, *block, placement[block]).insert();
}

} // namespace kavrin::opt
