// Statements, labels and basic blocks.
//
// Once the flow graph is built, no block falls through: its last statement is an IF, SWITCH,
// BRANCH, RETURN or URETURN, and no other statement transfers control. The layout order therefore
// never changes what a function does, only which branches the writer can leave out.
#pragma once

#include "opt/ir/bit_set.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <unordered_map>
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
//
// A block can be the target of thousands of others, one for each test of a long `||`, and the
// rewrites of the flow graph unlink and relink its edges one by one. So a long list knows where
// each member is, adds one in front into room that it keeps there, and leaves a hole where one is
// removed: adding, finding and removing a member take the same time however long the list is.
class BlockList {
    using Places = std::unordered_map<const Block*, std::size_t>;

public:
    // Visits the members in order, passing over the holes.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Block*;
        using difference_type = std::ptrdiff_t;
        using pointer = Block* const*;
        using reference = Block* const&;

        Iterator() = default;
        Iterator(Block* const* at, Block* const* end) : at_(at), end_(end) { pass_holes(); }

        reference operator*() const { return *at_; }
        Iterator& operator++() {
            ++at_;
            pass_holes();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        void pass_holes() {
            while (at_ != end_ && !*at_)
                ++at_;
        }

        Block* const* at_ = nullptr;
        Block* const* end_ = nullptr;
    };

    BlockList() = default;
    BlockList(const BlockList& other) { copy(other); }
    BlockList(BlockList&& other) noexcept { take(other); }
    BlockList& operator=(const BlockList& other) {
        if (this != &other)
            copy(other);
        return *this;
    }
    BlockList& operator=(BlockList&& other) noexcept {
        if (this != &other)
            take(other);
        return *this;
    }
    ~BlockList() = default;

    // Does nothing if the block is a member already.
    void add(Block* block) {
        if (places_ || first_ > 0)
            return add_in_room(block);
        if (std::find(slots_.begin(), slots_.end(), block) != slots_.end())
            return;
        slots_.insert(slots_.begin(), block); // a short list moves its few members
        if (++size_ > long_list)
            note_places();
    }
    // The block must not be a member yet.
    void append(Block* new_member) {
        slots_.push_back(new_member);
        ++size_;
        if (places_ || size_ > long_list)
            note_new_member(slots_.size() - 1);
    }
    void remove(const Block* block) {
        if (places_)
            return leave_hole(block);
        const auto kept = std::remove(members(), slots_.end(), block);
        size_ -= static_cast<std::size_t>(slots_.end() - kept);
        slots_.erase(kept, slots_.end());
    }
    void clear() {
        slots_.clear();
        first_ = 0;
        size_ = 0;
        places_.reset();
    }
    void assign(std::vector<Block*> blocks);
    void sort_by_dfn();

    bool contains(const Block* block) const {
        return places_ ? places_->contains(block)
                       : std::find(members(), slots_.end(), block) != slots_.end();
    }
    bool is_only(const Block* block) const { return size() == 1 && front() == block; }
    template <class Predicate>
    bool all(Predicate holds) const {
        return std::all_of(begin(), end(), holds);
    }

    // The member that comes first in the layout, and the one that comes last.
    Block* earliest() const;
    Block* latest() const;

    // Of two members, the one that is not `one`.
    Block* other_than(const Block* one) const { return (*this)[front() == one ? 1 : 0]; }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    Block* front() const { return slots_[first_]; }
    Block* operator[](std::size_t i) const {
        return holes() == 0 ? slots_[first_ + i]
                            : *std::next(begin(), static_cast<std::ptrdiff_t>(i));
    }
    Iterator begin() const { return {slots_.data() + first_, slots_.data() + slots_.size()}; }
    Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

private:
    // A list with more members than this knows where each is. A shorter one is searched, which is
    // quicker there, and has no holes.
    static constexpr std::size_t long_list = 16;

    std::vector<Block*>::iterator members() {
        return slots_.begin() + static_cast<std::ptrdiff_t>(first_);
    }
    std::vector<Block*>::const_iterator members() const {
        return slots_.begin() + static_cast<std::ptrdiff_t>(first_);
    }
    std::size_t holes() const { return slots_.size() - first_ - size_; }
    void copy(const BlockList& other);
    void take(BlockList& other);
    void add_in_room(Block* block);
    void leave_hole(const Block* block);
    void rebuild(std::size_t room);
    void note_new_member(std::size_t slot);
    void note_places();

    // From `first_` on, the members in order, with null where one was removed; before it, room for
    // new members in front. The first member is always at `first_`.
    std::vector<Block*> slots_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    // The slot of each member, in a long list only, which alone may have holes.
    std::unique_ptr<Places> places_;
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
