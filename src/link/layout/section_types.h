// Settles what kind of section each output section is, from the inputs it was given, and which of
// its two allocation records need a place in memory.
#pragma once

#include "link/model/link.h"

#include <vector>

namespace kavrin::link {

using AllocationList = std::vector<AllocationRecord*>;

// Returns the records to allocate, in section order, a load record before its run record.
AllocationList prepare_allocation(Link& link);

} // namespace kavrin::link
