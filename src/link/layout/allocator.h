// Gives every output section its load and run address, by first fit in four rounds of decreasing
// constraint: sections bound to an address, those that name a memory area, those that ask for
// attributes, and the rest.
//
// A request that cannot be met is reported and given an address all the same, so that one run
// lists every problem and can still write a map.
#pragma once

#include "link/layout/section_types.h"
#include "link/model/link.h"

namespace kavrin::link {

// Afterwards the section list holds only plain sections, the fill sections among them.
void allocate_memory(Link& link, const AllocationList& records);

} // namespace kavrin::link
