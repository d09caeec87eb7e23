#include "opt/transform/label_numbering.h"

#include "opt/ir/tree_query.h"

#include <map>

namespace kavrin::opt {
namespace {

// Forward targets get the numbers up to bb_count + 1, backward ones the next bb_count.
void bind_label_refs(FlowGraph& cfg, const Block* block) {
    for_each_label_ref(block->last_tree(), [&](Node* ref) {
        Block* target = ref->target();
        ref->label = cfg.label_of(target);
        ref->label->index = target->dfn + 1 + (block->dfn < target->dfn ? 0 : cfg.bb_count);
        ++ref->label->refcount;
    });
}

// The LOOP and the ENDLOOP of a counted loop name each other by a label that starts no block.
std::vector<Label*> label_loops(Function& fn) {
    std::vector<Label*> labels;
    std::map<std::int32_t, Label*> by_loop;
    for (const Block* block : fn.cfg) {
        for (const Stmt& stmt : block->stmts) {
            Node* marker = stmt.tree->is(Op::IF) ? stmt.tree->left : stmt.tree;
            if (!marker->is(Op::LOOP) && !marker->is(Op::ENDLOOP))
                continue;
            Label*& label = by_loop[marker->value];
            if (!label)
                labels.push_back(label = fn.cfg.new_label(2 * fn.cfg.bb_count + marker->value));
            marker->right = fn.trees.new_labelref(label);
        }
    }
    return labels;
}

void renumber_labels(const FlowGraph& cfg, const std::vector<Label*>& loop_labels) {
    int count = 0;
    for (const Block* block : cfg)
        for (Label* label : block->labels)
            if (label->refcount > 0)
                label->index = ++count;
    for (Label* label : loop_labels)
        label->index = ++count;
}

} // namespace

void number_labels(Function& fn) {
    for (const Block* block : fn.cfg)
        bind_label_refs(fn.cfg, block);
    const std::vector<Label*> loop_labels = label_loops(fn);
    if (!fn.trace)
        renumber_labels(fn.cfg, loop_labels);
}

} // namespace kavrin::opt
