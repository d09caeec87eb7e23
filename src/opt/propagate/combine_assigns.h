// Merges an assignment into the next statement when that assigns the same variable and reads it
// once:
//
//     x = a + b; x = x * 3;   ->   x = (a + b) * 3;
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Merges the statement with as many of its followers as possible. Needs the candidates' `aliased`.
void combine_assigns(Function& fn, StmtList& stmts, StmtList::iterator first);

// The same for every statement of the list.
void combine_all_assigns(Function& fn, StmtList& stmts);

} // namespace kavrin::opt
