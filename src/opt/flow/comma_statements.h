// Makes statements of the comma expressions at the top of a statement, so that the phases see their
// parts in order:
//
//     a, b   ->   a; b          (a, b) op c   ->   a; b op c
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// The statement keeps `a`, which is no longer a comma expression; the rest follows it.
void split_comma_statement(StmtList& stmts, StmtList::iterator stmt);

// The same for every statement.
void split_comma_statements(Function& fn);

} // namespace kavrin::opt
