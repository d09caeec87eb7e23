/*
 * Keeps the books of value numbering with stamps from one clock: a variable's value counts only
 * while its stamp is newer than the last change that could have reached the variable unseen.
 * Computed expressions stand in order of entry, with two indexes that are cut back together with
 * the list.
 */
#include "opt/redundancy/known_values.h"

#include "opt/flow/addresses.h"
#include "opt/target/costs.h"

#include <algorithm>

namespace kavrin::opt {

int VariableValues::of(const Symbol* variable) const {
    const auto held = held_.find(variable);
    // For a static variable, a value learnt at tick 5 is void after a call at tick 6, since 5 > 6
    // fails.
    const bool is_known = held != held_.end() && held->second.since > last_unseen_change(variable);
    return is_known ? held->second.value : no_value;
}

void VariableValues::assign(const Symbol* variable, int value) {
    held_[variable] = {value, ++clock_, true};
}

void VariableValues::note_indirect_store() {
    forget_memory();
    // forget_memory has just ticked the clock, so a wider kind of change shares one tick with the
    // narrower ones it includes.
    aliased_changed_ = clock_;
}

void VariableValues::note_call() {
    note_indirect_store();
    statics_changed_ = clock_;
}

void VariableValues::forget_all() {
    note_call();
    all_changed_ = clock_;
}

bool VariableValues::changed_in_statement(const Symbol* variable) const {
    const auto held = held_.find(variable);
    // A value that was merely read is no change, so only an assigned one counts.
    const int assigned = held != held_.end() && held->second.assigned ? held->second.since : 0;
    return std::max(assigned, last_unseen_change(variable)) > statement_started_;
}

int VariableValues::last_unseen_change(const Symbol* variable) const {
    if (is_unchanging(*variable))
        return all_changed_;
    if (variable->aliased)
        return aliased_changed_;
    return variable->is_static_storage() ? statics_changed_ : all_changed_;
}

Node* ComputedValues::find(const ExpressionKey& key) const {
    const auto found = nodes_.find(key);
    return found == nodes_.end() ? nullptr : found->second;
}

void ComputedValues::enter(const ExpressionKey& key, Node* node) {
    nodes_.emplace(key, node);
    std::optional<OffsetKey> offset;
    if (is_offset(node)) {
        offset = offset_key(node);
        // The size before push_back is the index that the new entry gets.
        offsets_[*offset] = entries_.size();
    }
    entries_.push_back({key, node, offset});
}

Node* ComputedValues::near_offset(const Node* offset) const {
    std::optional<std::size_t> newest;
    // Keys sort by the value of x, then type, then k, so one range holds the neighbours within
    // max_displacement.
    const auto last = offsets_.upper_bound(offset_key(offset, max_displacement));
    for (auto near = offsets_.lower_bound(offset_key(offset, -max_displacement)); near != last;
         ++near)
        if (near->first != offset_key(offset))
            newest = std::max(newest.value_or(0), near->second);
    return newest ? entries_[*newest].node : nullptr;
}

void ComputedValues::truncate(std::size_t size) {
    for (; entries_.size() > size; entries_.pop_back()) {
        nodes_.erase(entries_.back().key);
        if (entries_.back().offset)
            offsets_.erase(*entries_.back().offset);
    }
}

ComputedValues::OffsetKey ComputedValues::offset_key(const Node* offset,
                                                     std::int64_t displacement) {
    // The sum is taken in 64 bits, so a k near the end of its range does not wrap.
    return {offset->left->value_number, offset->type.bits(), offset->right->value + displacement};
}

} // namespace kavrin::opt
