// Writes the linked program.
//
// All inputs are relocated in memory first, in load order, and every complaint about them is made
// before the output file is touched. The file is then written from front to back; fill words,
// which may be very many, are never held in memory.
#pragma once

#include "common/host/files.h"
#include "link/model/link.h"

#include <memory>

namespace kavrin::link {

// Before anything is written: the output may take the place of an object that the link has read,
// never that of a command file or a library.
void refuse_output_over_inputs(Link& link);

// With the map file that write_map made, if any: the two go in place together, through the
// `outputs` that write_map was given.
void write_output_file(Link& link, std::unique_ptr<OutputFile> map, OutputSet& outputs);

} // namespace kavrin::link
