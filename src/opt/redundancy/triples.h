// Numbers the expressions of a function so that those written alike share a number, their triple.
// The data-flow sets are sets of triples. Operands are numbered before their operator, so a pass in
// increasing order meets every expression after its parts.
//
//     x = a + b; y = (b + a) * 2;      a <0>   b <1>   a+b <2>   2 <3>   (b+a)*2 <4>
//
// What is volatile or has a side effect gets no triple, and neither does anything built on it.
#pragma once

#include "opt/ir/function.h"

#include <vector>

namespace kavrin::opt {

class Triples {
public:
    explicit Triples(std::vector<const Node*> trees) : trees_(std::move(trees)) {}

    int count() const { return static_cast<int>(trees_.size()); }

    // The first node that got the number. It stays as it is until the temporaries are updated.
    const Node* operator[](int triple) const { return trees_[static_cast<std::size_t>(triple)]; }

    BitSet empty_set() const { return BitSet(count()); }
    BitSet full_set() const { return BitSet::full(count()); }

private:
    std::vector<const Node*> trees_;
};

// Sets `triple` in every node, and on the way rewrites a few forms so that more parts are shared.
Triples number_triples(Function& fn);

inline bool has_triple(const Node* node) {
    return node->triple != no_triple;
}

} // namespace kavrin::opt
