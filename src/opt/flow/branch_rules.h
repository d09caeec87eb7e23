// The rewrites of simpcfg that work on the transfer of control at the end of one block. Each keeps
// the edges right and tells whether it changed anything.
#pragma once

#include "opt/ir/function.h"

#include <array>
#include <vector>

namespace kavrin::opt {

// Where the chains of equal tests end, as a sweep of the flow graph finds them. A block that holds
// nothing but IF(c, A, B) hands a test of c that reaches it on to A, or to B on the false side, and
// thread_equal_test binds the reference to the end of such a chain at once. Each block that a
// chain passes remembers that end, so that the tests which lead into one chain one after another
// walk it once between them. A block that a rewrite changes must be forgotten, and so is every
// block whose chain passes it.
class EqualTests {
public:
    explicit EqualTests(const Function& fn);

    // Where `test`, the IF that ends `from`, goes on its `side` past the blocks that test the
    // same: the last label of the chain, or the one at which it comes round to a block again.
    Label* chain_end(const Block* from, const Node* test, Node* Node::*side);

    void forget(const Block* block);
    void forget_all();

private:
    static constexpr int none = -1;

    struct Known {
        Label* end = nullptr;        // null while the block's chain is not known
        const Block* next = nullptr; // the block that the chain goes on to
        int through = none;          // the first of the blocks whose chain goes on to this one
    };
    struct Through {
        const Block* block;
        int further; // the next of the same list, or none
    };

    void make_tables();
    Known* known(const Block* block, int side);
    void lead_through(const Block* block, const Block* next, int side);
    void depend_on_arm(const Block* block, Node* Node::*side);

    const Function& fn_;
    std::array<std::vector<Known>, 2> known_; // by side, then by the block's serial number
    std::vector<Through> through_;            // the lists of Known::through
    std::vector<bool> on_walk_;               // by serial number
    std::vector<const Block*> walk_;
    std::vector<const Block*> forgotten_; // the work of forget
};

// Where a branch to the label ends up, past the blocks that only jump on.
Label* follow_jumps(Label* label);

// Shortens the ways out of an IF or SWITCH and drops those never taken. (simplify_branch.cpp)
bool simplify_branch(Function& fn, Block* block, EqualTests& equal_tests);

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
