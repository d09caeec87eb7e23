// What value numbering knows at one point: which value each variable holds and which expressions
// have been computed. Forgetting takes no time, however much is known: a clock ticks at each kind
// of change, and what was learnt before the last change that concerns it no longer counts.
#pragma once

#include "opt/redundancy/expression_key.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace kavrin::opt {

inline constexpr int no_value = 0;

class VariableValues {
public:
    // The number of the value that the variable holds, or no_value.
    int of(const Symbol* variable) const;

    // A read finds that it holds the value.
    void learn(const Symbol* variable, int value) { held_[variable] = {value, ++clock_}; }

    void assign(const Symbol* variable, int value);
    void forget(const Symbol* variable) { assign(variable, no_value); }

    // An aliased variable is assigned, which changes what pointers see.
    void forget_memory() { memory_changed_ = ++clock_; }
    void note_indirect_store();
    void note_call();
    void forget_all();

    // Two loads from one address agree if this is the same at both.
    int memory_version() const { return memory_changed_; }

    void start_statement() { statement_started_ = ++clock_; }
    bool changed_in_statement(const Symbol* variable) const;
    bool memory_changed_in_statement() const { return memory_changed_ > statement_started_; }

private:
    struct Held {
        int value = no_value;
        int since = 0;
        bool assigned = false;
    };

    // When it may last have been changed other than by name.
    int last_unseen_change(const Symbol* variable) const;

    SymbolMap<Held> held_;
    int clock_ = 0;
    int statement_started_ = 0;
    int memory_changed_ = 0;
    int aliased_changed_ = 0;
    int statics_changed_ = 0;
    int all_changed_ = 0;
};

// The first node to compute each value, by its operator and the values of its operands.
class ComputedValues {
public:
    Node* find(const ExpressionKey& key) const;
    void enter(const ExpressionKey& key, Node* node);

    // The newest x + k' such that k - k' is a displacement, for the x + k entered last.
    Node* near_offset(const Node* offset) const;

    std::size_t size() const { return entries_.size(); }
    const Node* newest() const { return entries_.empty() ? nullptr : entries_.back().node; }

    // Takes back all but the first so many.
    void truncate(std::size_t size);

private:
    using OffsetKey = std::tuple<int, std::uint32_t, std::int64_t>; // value of x, type, k

    struct Entry {
        ExpressionKey key;
        Node* node;
        std::optional<OffsetKey> offset;
    };

    static OffsetKey offset_key(const Node* offset, std::int64_t displacement = 0);

    std::vector<Entry> entries_;
    ExpressionMap<Node*> nodes_;
    std::map<OffsetKey, std::size_t> offsets_; // the entries of the form x + k
};

} // namespace kavrin::opt
