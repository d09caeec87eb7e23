// The assignments of an outer loop's header whose value is linear in one variable, and which may
// therefore be replaced by a correction of the value before.
#pragma once

#include "opt/flow/addresses.h"
#include "opt/loops/loop_nest.h"

#include <utility>

namespace kavrin::opt {

// variable = base + coef*index + constant
struct DeltaCandidate {
    StmtList::iterator stmt;
    Symbol* variable;
    Symbol* base = nullptr;
    Symbol* index = nullptr;
    std::int32_t coef = 1;
    std::int32_t d1 = 0; // what an inner iteration adds to the variable
    std::int32_t d2 = 0; // what an outer iteration adds to the index

    // Without an integer index, the base is what may be stepped.
    void make_base_the_index() {
        index = std::exchange(base, nullptr);
        coef = 1;
    }
};

// Which variables can be followed through a nest, and which keep their values in it.
class NestVariables {
public:
    NestVariables(const LoopNest& nest, const AddressesTaken& addresses);

    // Whether the node names a variable that changes only by assignments to that name.
    bool is_followed(const Node* node) const;

    // And whether the nest has none of those.
    bool is_fixed(const Node* node) const;

    bool is_constant(const Node* tree) const;

private:
    const AddressesTaken& addresses_;
    SymbolSet assigned_;
};

// Where the header has just copied the index from elsewhere, the statement comes to use the source.
std::optional<DeltaCandidate> find_delta_candidate(Function& fn, const LoopNest& nest,
                                                   const NestVariables& variables,
                                                   StmtList::iterator stmt);

} // namespace kavrin::opt
