// The link map: the configured memory, each output section with its inputs and holes, and the
// global symbols by name and by address. It is written before the executable, so that a link that
// fails still shows how far it got.
#pragma once

#include "link/model/link.h"

namespace kavrin::link {

// Does nothing unless -m asked for a map.
void write_map(Link& link);

} // namespace kavrin::link
