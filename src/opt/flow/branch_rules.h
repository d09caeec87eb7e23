// The rewrites of simpcfg that work on the transfer of control at the end of one block. Each keeps
// the edges right and tells whether it changed anything.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Where a branch to the label ends up, past the blocks that only jump on.
Label* follow_jumps(Label* label);

// Shortens the ways out of an IF or SWITCH and drops those never taken. (simplify_branch.cpp)
bool simplify_branch(Function& fn, Block* block);

// Folds the blocks behind an IF into a ?: or an ||. (if_conversion.cpp)
bool convert_if(Function& fn, Block* block);

// Makes `transfer` the block's last statement, and its edges those of the statement.
inline void replace_transfer(Block* block, Node* transfer) {
    block->stmts.back().tree = transfer;
    unlink_successors(block);
    link_label_targets(block, transfer);
}

// The block's statement if it has only one and that is an `op`, else null.
inline Node* sole_statement(const Block* block, Op op) {
    return block->stmts.size() == 1 && block->first_tree()->is(op) ? block->first_tree() : nullptr;
}

// Whether the statement is an IF that does not close a counted loop.
inline bool is_ordinary_if(const Node* tree) {
    return tree && tree->is(Op::IF) && !tree->left->is(Op::ENDLOOP);
}

// Whether two blocks are written alike behind their first `skipped` statements.
bool same_statements(const Block* a, const Block* b, std::size_t skipped = 0);

} // namespace kavrin::opt
