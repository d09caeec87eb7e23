// Moves an assignment of a constant down to the first use of its variable, where the code generator
// can do both in one instruction or addressing mode:
//
//     p += 1; y = *(p - 1);   ->   y = *((p += 1) - 1);   ->   y = *p++;
#pragma once

#include "opt/ir/tree.h"

#include <functional>

namespace kavrin::opt {

// `stmts` are those of one block. `rewrite` is applied to each statement that has received an
// assignment.
void substitute_temporaries(StmtList& stmts, const std::function<Node*(Node*)>& rewrite);

} // namespace kavrin::opt
