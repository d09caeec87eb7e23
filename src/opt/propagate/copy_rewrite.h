// Copy propagation within one statement: reads are replaced by the values available, and what the
// statement stores becomes available to those that follow.
//
//     x = a + 1; y = x * 2;   ->   x = a + 1; y = (a + 1) * 2;
//     *p = v; w = *p;         ->   *p = v; w = v;
#pragma once

#include "opt/propagate/available_values.h"
#include "opt/propagate/global_constants.h"

namespace kavrin::opt {

void cp_stmt(Function& fn, AvailableValues& values, const GlobalConstants& constants, Stmt& stmt);

} // namespace kavrin::opt
