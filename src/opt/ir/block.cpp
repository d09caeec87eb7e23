#include "opt/ir/block.h"

#include "opt/ir/tree_query.h"

#include <utility>

namespace kavrin::opt {
namespace {

bool comes_before(const Block* a, const Block* b) {
    return a->dfn < b->dfn;
}

} // namespace

// Puts the block into the room in front. A long list that has none left makes room for as many
// members again.
void BlockList::add_in_room(Block* block) {
    if (contains(block))
        return;
    if (first_ == 0)
        rebuild(size_);
    if (first_ > 0)
        slots_[--first_] = block;
    else
        slots_.insert(slots_.begin(), block);
    ++size_;
    if (places_ || size_ > long_list)
        note_new_member(first_);
}

// The hole is passed over from then on. Each member that a rebuild moves stands for a hole that it
// fills, so the list is rebuilt only when they outnumber the members.
void BlockList::leave_hole(const Block* block) {
    const auto place = places_->find(block);
    if (place == places_->end())
        return;
    slots_[place->second] = nullptr;
    places_->erase(place);
    --size_;
    while (first_ < slots_.size() && !slots_[first_])
        ++first_;
    if (holes() > size_)
        rebuild(std::min(first_, size_));
}

void BlockList::assign(std::vector<Block*> blocks) {
    slots_ = std::move(blocks);
    first_ = 0;
    size_ = slots_.size();
    places_.reset();
    if (size_ > long_list)
        note_places();
}

void BlockList::sort_by_dfn() {
    if (holes() > 0)
        rebuild(0);
    std::stable_sort(members(), slots_.end(), comes_before);
    if (places_)
        note_places();
}

void BlockList::copy(const BlockList& other) {
    slots_.assign(other.begin(), other.end());
    first_ = 0;
    size_ = other.size_;
    places_.reset();
    if (size_ > long_list)
        note_places();
}

void BlockList::take(BlockList& other) {
    slots_ = std::exchange(other.slots_, {});
    first_ = std::exchange(other.first_, 0);
    size_ = std::exchange(other.size_, 0);
    places_ = std::move(other.places_);
}

// Puts the members, without holes, behind `room` empty slots.
void BlockList::rebuild(std::size_t room) {
    std::vector<Block*> slots;
    slots.reserve(room + size_);
    slots.resize(room);
    slots.insert(slots.end(), begin(), end());
    slots_ = std::move(slots);
    first_ = room;
    if (size_ > long_list)
        note_places();
    else
        places_.reset();
}

// Keeps the index of a list that has one, or that has grown long with the member in `slot`.
void BlockList::note_new_member(std::size_t slot) {
    if (places_)
        places_->emplace(slots_[slot], slot);
    else
        note_places();
}

// A list that knows its members already moves them to their new places.
void BlockList::note_places() {
    if (!places_) {
        places_ = std::make_unique<Places>();
        places_->reserve(size_);
    }
    for (std::size_t slot = first_; slot < slots_.size(); ++slot)
        if (slots_[slot])
            (*places_)[slots_[slot]] = slot;
}

Block* BlockList::earliest() const {
    return *std::min_element(begin(), end(), comes_before);
}

Block* BlockList::latest() const {
    return *std::max_element(begin(), end(), comes_before);
}

bool values_carry_on(const Block* block, const Block* next) {
    const BlockList& succs = block->succs;
    return next && next->preds.is_only(block) && succs[0]->dfn > block->dfn &&
           (succs.size() < 2 || succs[1]->dfn > block->dfn);
}

void unlink_successors(Block* block) {
    for (Block* successor : block->succs)
        successor->preds.remove(block);
    block->succs.clear();
}

void link_label_targets(Block* block, const Node* tree) {
    for_each_label_ref(tree, [&](const Node* ref) { add_edge(block, ref->target()); });
}

void relabel_tree(Node* tree, const Block* from, Label* to) {
    for_each_label_ref(tree, [&](Node* ref) {
        if (ref->target() == from)
            ref->label = to;
    });
}

} // namespace kavrin::opt
