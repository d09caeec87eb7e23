// The temporaries that hold the values of triples. One is named after its triple: K$7 if that is a
// constant or a fixed address, else U$7.
#pragma once

#include "opt/redundancy/triples.h"

namespace kavrin::opt {

class CseTemps {
public:
    CseTemps(Function& fn, const Triples& triples);

    // The triples that have a temporary.
    const BitSet& triples() const { return triples_; }

    bool has_temp(const Node* node) const { return triples_.contains(node->triple); }
    Symbol* operator[](int triple) const { return temps_[static_cast<std::size_t>(triple)]; }

    // The temporary of the node's triple, made if need be.
    Symbol* temp_for(const Node* node);

    // A NAME of it to stand in the node's place.
    Node* temp_name(const Node* node);

    // The node's triple, or the one whose temporary it names.
    int triple_of(const Node* node) const;

private:
    Function& fn_;
    BitSet triples_;
    std::vector<Symbol*> temps_;
    SymbolMap<int> owners_;
};

} // namespace kavrin::opt
