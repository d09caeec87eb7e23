// Which variables and loads a store or a call may change.
//
// The answer holds for the whole function and trusts C's rules: a store through an int pointer
// changes no float, a pointer made by arithmetic points into an array and never at a scalar
// variable, and a constant address is that of no variable. Where the address shows which variable
// it points into, only that variable is concerned.
#pragma once

#include "opt/redundancy/triples.h"

#include <array>

namespace kavrin::opt {

// Objects of different classes do not overlap, but a character or a structure may overlap anything.
enum class TypeClass : std::uint8_t {
    other,
    character,
    short_int,
    plain_int,
    long_int,
    single_float,
    double_float,
    long_double,
    structure,
};

// The kill functions add the triples of names and loads to a set. Whatever is computed from those
// changes with them; that is left to the caller.
class AliasSets {
public:
    // Needs the `aliased` flags of mark_address_taken.
    AliasSets(const Function& fn, const Triples& triples);

    void kill_store(const Node* lvalue, BitSet& killed) const;
    void kill_call(const Node* call, BitSet& killed) const;

    // Whichever of the two the node itself does, its operands aside.
    void kill_effect(const Node* node, BitSet& killed) const;

private:
    static constexpr std::size_t class_count = static_cast<std::size_t>(TypeClass::structure) + 1;

    void add_name(const Node* name);
    void add_indirection(const Node* indirection);
    void build_type_classes(const Function& fn, const Triples& triples);

    void kill_variable(const Symbol& variable, TypeClass stored, BitSet& killed) const;
    void kill_indirect_store(const Node* indirection, BitSet& killed) const;
    const BitSet& overlapping(TypeClass type_class) const;

    BitSet aliased_names_;
    BitSet aliased_scalars_;
    BitSet indirect_;
    BitSet nonscalar_indirect_; // the loads that cannot be of a scalar variable
    BitSet unknown_indirect_;   // the loads that may be of any aliased variable
    BitSet killed_by_calls_;
    std::array<BitSet, class_count> overlapping_;
    SymbolMap<std::vector<int>> accessed_via_; // a variable's name and the loads known to be of it
};

} // namespace kavrin::opt
