#include "opt/propagate/increments.h"

#include "opt/ir/block_range.h"
#include "opt/propagate/values.h"

namespace kavrin::opt {
namespace {

using enum Op;

// How many blocks in front of its own an increment may go.
constexpr int max_distance = 6;

// p = p + k
bool is_increment_statement(const Node* tree) {
    return is_pointer_step(tree) && tree->right->is(PLUS) && !tree->left->symbol->aliased &&
           tree->left->type == tree->right->type;
}

// Whether the node is *p or *(p + k) and its object is k words long; `sum` is p + k.
bool steps_over_object(const Node* node, const Node* sum) {
    const std::int32_t step = sum->right->value;
    const std::int32_t bits = target::multiply(step, word_bits);
    if (!node->is(UMULT) || (node->nsize != bits && node->nsize != target::negate(bits)))
        return false;
    const Node* address = node->left;
    if (address->is(PLUS) && address->right->is_icon(step))
        address = address->left;
    return address->is_name_of(sum->left->symbol);
}

// The access that can take the increment, if the tree has one and no other mention of the pointer.
Node* find_increment_use(const Node* sum, Node* tree) {
    int names = 0;
    Node* access = nullptr;
    for_each_node(tree, [&](Node* node) {
        names += node->is_name_of(sum->left->symbol);
        if (steps_over_object(node, sum))
            access = node;
    });
    return names == 1 ? access : nullptr;
}

// *p  ->  *p++          *(p + k)  ->  *(p = p + k)
void merge_into(Node* access, Node* increment) {
    if (access->left->is(PLUS)) {
        access->left = increment;
        return;
    }
    Node* step = access->left = increment->right;
    std::int32_t& amount = step->right->value;
    step->op = amount < 0 ? MINMIN : PLUSPLUS;
    if (amount < 0)
        amount = target::negate(amount);
}

// Whether `first` and the later block `last` always run together: the blocks between them are
// entered through `first` alone and lead nowhere but forward to `last`.
bool run_together(Block* first, Block* last) {
    if (last->dfn - first->dfn > max_distance)
        return false;
    for (Block* block = last; block != first; block = block->prev)
        if (!block->preds.contains(block->prev) ||
            !BlockRange(first, block->prev).contains_all(block->preds) ||
            !BlockRange(block, last).contains_all(block->prev->succs))
            return false;
    return true;
}

// Walks the layout, remembering the last mention of each pointer.
class IncrementScan {
public:
    explicit IncrementScan(Function& fn) : fn_(fn) {}

    void scan_increments(Block* block) {
        StmtList& stmts = block->stmts;
        for (auto stmt = stmts.begin(); stmt != stmts.end();) {
            if (is_increment_statement(stmt->tree) && fold_increment(stmt->tree, block)) {
                stmt = stmts.erase(stmt);
                continue;
            }
            for_each_pointer(stmt->tree, [&](const Symbol* pointer) {
                last_mention_[pointer] = {block, stmt};
            });
            ++stmt;
        }
    }

private:
    template <class Visit>
    static void for_each_pointer(const Node* tree, const Visit& visit) {
        for_each_node(tree, [&](const Node* node) {
            if (node->is(NAME) && node->symbol->stype.is_pointer())
                visit(node->symbol);
        });
    }

    bool fold_increment(Node* increment, Block* block) {
        const auto found = last_mention_.find(increment->left->symbol);
        if (found == last_mention_.end() || !run_together(found->second.block, block))
            return false;
        const Place place = found->second;
        Node* tree = place.stmt->tree;
        Node* access = find_increment_use(increment->right, tree);
        if (!access && tree->is(ASG) && is_scalar(tree->right->type)) {
            access = find_increment_use(increment->right, tree->left);
            if (access)
                save_right_side(place);
        }
        if (access)
            merge_into(access, increment);
        return access != nullptr;
    }

    // *p = e  ->  A = e; *p = A
    void save_right_side(Place place) {
        Node* assignment = place.stmt->tree;
        Node* value = assignment->right;
        Symbol* temp = fn_.symbols.make_temp('A', value->nsize, value->type);
        assignment->right = fn_.trees.new_name(temp);
        const auto saving = place.block->stmts.insert(
            place.stmt, place.stmt->with(fn_.trees.new_assign(fn_.trees.new_name(temp), value)));
        for_each_pointer(value, [&](const Symbol* pointer) {
            Place& last = last_mention_.at(pointer);
            if (&*last.stmt == &*place.stmt && !mentions(assignment, pointer))
                last.stmt = saving;
        });
    }

    Function& fn_;
    SymbolMap<Place> last_mention_;
};

} // namespace

void propagate_increments(Function& fn) {
    fn.trace.entering("propagate_increments", 8);
    fn.cfg.number_in_layout_order();
    IncrementScan scan(fn);
    for (Block* block : fn.cfg)
        scan.scan_increments(block);
}

} // namespace kavrin::opt
