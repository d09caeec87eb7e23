// Statements, labels and basic blocks.
//
// Once the flow graph is built, no block falls through: its last statement is an IF, SWITCH,
// BRANCH, RETURN or URETURN, and no other statement transfers control. The layout order therefore
// never changes what a function does, only which branches the writer can leave out.
#pragma once

#include "opt/ir/bit_set.h"

#include <algorithm>
#include <cstddef>
#include <list>
#include <vector>

namespace kavrin::opt {

struct Block;
struct Node;
struct Symbol;

struct Stmt {
    Node* tree = nullptr;
    int line = 0;     // in the source file
    int rel_line = 0; // counted from the function's head

    // Another statement that belongs to the same source line.
    Stmt with(Node* other_tree) const { return {other_tree, line, rel_line}; }
};

// Always in program order.
using StmtList = std::list<Stmt>;

struct Label {
    Block* block = nullptr; // the block it starts; null until the flow graph is built
    int index = 0;          // its number in the output; negative while only generated
    int refcount = 0;       // counted just before output; only referenced labels are written
};

// The predecessors or successors of a block. Their order decides the layout, so it is defined: new
// members go to the front.
class BlockList {
public:
    // Does nothing if the block is a member already.
    void add(Block* block) {
        if (!contains(block))
            blocks_.insert(blocks_.begin(), block);
    }
    void append(Block* new_member) { blocks_.push_back(new_member); }
    void remove(const Block* block) { std::erase(blocks_, block); }
    void clear() { blocks_.clear(); }
    void assign(std::vector<Block*> blocks) { blocks_ = std::move(blocks); }
    void sort_by_dfn();

    bool contains(const Block* block) const { return std::find(begin(), end(), block) != end(); }
    bool is_only(const Block* block) const { return size() == 1 && front() == block; }
    template <class Predicate>
    bool all(Predicate holds) const {
        return std::all_of(begin(), end(), holds);
    }

    // The member that comes first in the layout, and the one that comes last.
    Block* earliest() const;
    Block* latest() const;

    // Of two members, the one that is not `one`.
    Block* other_than(const Block* one) const { return blocks_[front() == one ? 1 : 0]; }

    bool empty() const { return blocks_.empty(); }
    std::size_t size() const { return blocks_.size(); }
    Block* front() const { return blocks_.front(); }
    Block* operator[](std::size_t i) const { return blocks_[i]; }
    std::vector<Block*>::const_iterator begin() const { return blocks_.begin(); }
    std::vector<Block*>::const_iterator end() const { return blocks_.end(); }

private:
    std::vector<Block*> blocks_;
};

struct Block {
    static constexpr int uon_inserted = -1;  // made after the graph was built
    static constexpr int uon_preheader = -2; // made to precede a loop

    Block* next = nullptr; // layout order, kept by FlowGraph; null at either end
    Block* prev = nullptr;
    StmtList stmts;
    BlockList preds;
    BlockList succs;
    std::vector<Label*> labels; // new references go to the first

    std::size_t serial = 0; // how many blocks were made before it; never changes
    int uon = uon_inserted; // place in the source, for the trace
    int dfn = 0;            // 1 .. bb_count in layout order; 0 when unreachable
    int loop_depth = 0;     // set by register allocation

    // Register candidates live on entry and exit, as the last analysis left them.
    BitSet live_in;
    BitSet live_out;

    // Of the header of a counted loop:
    Symbol* loop_var = nullptr; // the count temporary
    Node* loop_count = nullptr; // the number of iterations
    int loop_mark = 0;          // 1 with LOOP and ENDLOOP, whose counter starts one lower
    bool unrolled = false;

    // Of the header of a loop whose own test is also made on the way in: a copy of that test.
    const Node* guarded_loop = nullptr;

    Node* first_tree() const { return stmts.front().tree; }
    Node* last_tree() const { return stmts.back().tree; }

    // Puts a statement in front of the block's final transfer of control.
    StmtList::iterator insert_before_last(const Stmt& stmt) {
        return stmts.insert(std::prev(stmts.end()), stmt);
    }
};

inline void add_edge(Block* from, Block* to) {
    from->succs.add(to);
    to->preds.add(from);
}

inline void remove_edge(Block* from, Block* to) {
    from->succs.remove(to);
    to->preds.remove(from);
}

// Whether the values known at the end of a block are worth keeping for `next`, which may be null.
// They are not carried out of a loop, where they would occupy registers all through it.
bool values_carry_on(const Block* block, const Block* next);

// Removes every edge that leaves the block.
void unlink_successors(Block* block);

// Adds an edge from the block to every label that the transfer of control `tree` names.
void link_label_targets(Block* block, const Node* tree);

// Makes the references in `tree` that lead to `from` lead to `to`. The edges are left as they are.
void relabel_tree(Node* tree, const Block* from, Label* to);

} // namespace kavrin::opt
