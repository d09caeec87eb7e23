// Evaluates the assignments of command files.
//
// Assignments to DOT are done while their section is being filled, when no address is known yet.
// Assignments to symbols wait until every section has its address, and then run in the order
// written; a DOT in one of them has been bound by then to the place where the statement stood.
#pragma once

#include "link/model/link.h"

namespace kavrin::link {

// The value of the right side of `. = ...;` where DOT, counted from the section's start, is `dot`.
std::uint32_t evaluate_at(Link& link, const Assignment& assignment, std::uint32_t dot);

void do_assignments(Link& link);

} // namespace kavrin::link
