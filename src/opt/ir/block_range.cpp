#include "opt/ir/block_range.h"

namespace kavrin::opt {

bool BlockRange::contains_all(const BlockList& blocks) const {
    return blocks.all([this](const Block* block) { return contains(block); });
}

bool BlockRange::has_side_entry() const {
    for (const Block* block = last_; block != first_; block = block->prev)
        if (!contains_all(block->preds))
            return true;
    return false;
}

bool BlockRange::has_side_exit() const {
    for (const Block* block = first_; block != last_; block = block->next)
        if (!contains_all(block->succs))
            return true;
    return false;
}

bool BlockRange::has_return() const {
    for (const Block* block = first_; block != last_->next; block = block->next)
        if (block->succs.empty())
            return true;
    return false;
}

bool BlockRange::has_call() const {
    bool calls = false;
    for_each_node([&](const Node* node) { calls |= is_call(node->op); });
    return calls;
}

SymbolSet BlockRange::assigned_variables() const {
    SymbolSet assigned;
    for_each_node([&](const Node* node) {
        if (const Symbol* variable = assigned_variable(node))
            assigned.insert(variable);
    });
    return assigned;
}

} // namespace kavrin::opt
