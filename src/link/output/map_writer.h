// The link map: the configured memory, each output section with its inputs and holes, and the
// global symbols by name and by address. It is written before the executable, so that a link that
// fails still shows how far it got.
#pragma once

#include "common/host/files.h"
#include "link/model/link.h"

#include <memory>

namespace kavrin::link {

// Does nothing unless -m asked for a map. The map file is whole but not yet in place: it goes
// there with the executable, or alone when the link fails, through `outputs`. Null when there is
// no map file, as for a map on standard output, which is out as soon as it is written: from then
// on `outputs` takes the earlier executable with a kill, as it would not belong to the new map.
[[nodiscard]] std::unique_ptr<OutputFile> write_map(Link& link, OutputSet& outputs);

// Ends the link.
[[noreturn]] void report_map_failure(Link& link, const OutputFile& map);

} // namespace kavrin::link
