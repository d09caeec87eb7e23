// Numbers the output sections and decides where their parts lie in the output file:
//
//     headers | data of each section | relocation entries | line numbers | symbols | strings
#pragma once

#include "link/model/link.h"

namespace kavrin::link {

void set_file_offsets(Link& link);

} // namespace kavrin::link
