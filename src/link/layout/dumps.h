// The tables that -d prints about the layout. Each appears when tracing is at `level` or above.
// Records are identified by their positions, counted from 1.
#pragma once

#include "link/layout/memory_map.h"
#include "link/layout/section_types.h"
#include "link/model/link.h"

namespace kavrin::link {

void dump_configured_memory(Link& link, int level);
void dump_memory_pieces(Trace& trace, int level, const MemoryMap& memory);
void dump_output_sections(Link& link, int level, std::string_view occasion);
void dump_allocation_records(Trace& trace, int level, const AllocationList& records);

} // namespace kavrin::link
