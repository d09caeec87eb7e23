// Turns the forms that suit analysis back into those of the intermediate file:
//
//     x + -5  ->  x - 5          x = x + y  ->  x += y          (x += 1) - 1  ->  x++
//     f * RECIP(g)  ->  f / g    p + i * 3  ->  p + PMCONV(i, 96)
//
// It also finds out whether the function is a leaf, and numbers the labels that are referred to.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Afterwards LOOP and ENDLOOP have the loop's own LABEL as their right operand, and a SWITCH has
// the number of its cases in `nsize` and their range in `value`.
void unsimp_function(Function& fn);

} // namespace kavrin::opt
