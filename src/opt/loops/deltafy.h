// A variable that the outer loop computes from its index, and the inner loop then steps, need not
// be computed again: what the inner loop leaves differs from the next value by a known amount.
//
//     do { p = &a + i*10; (8 times) *p++ = 0; i = i + 1; } while (...);
//  -> p = &a + i*10; do { (8 times) *p++ = 0; p = p + 2; i = i + 1; } while (...); p = p - 2;
//
// With rows of 8 the correction is nothing, and the loops may then be coalesced.
#pragma once

#include "opt/flow/addresses.h"
#include "opt/loops/loop_nest.h"

namespace kavrin::opt {

// Tells whether an assignment was moved.
bool deltafy_loops(Function& fn, const LoopNest& nest, const AddressesTaken& addresses);

} // namespace kavrin::opt
