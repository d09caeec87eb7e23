// The trees that both redundancy eliminations and the loop phases build.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// A NAME of `variable` to stand in the place of `value`. Converting a pointer changes nothing but
// the type of its node, so the two may differ in type; the value's holds.
Node* name_in_place_of(Trees& trees, Symbol* variable, const Node* value);

// v = v op amount
Node* new_update(Trees& trees, Symbol* variable, Op op, Node* amount);

// ACONV(x)  ->  ACONV((T)x), so that the conversion of an argument can be shared like any other.
void expose_argument_conversion(Function& fn, Node* aconv);

} // namespace kavrin::opt
