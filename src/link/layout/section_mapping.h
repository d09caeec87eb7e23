// Gives every input section an output section and an offset in it.
//
// The statements of the SECTIONS directives come first. What they leave goes to the output section
// of its own name, which is made if there is none.
#pragma once

#include "link/model/link.h"

namespace kavrin::link {

// .text, .data, .cinit and .bss, when no SECTIONS directive has described any section.
void make_default_sections(Link& link);

void map_sections(Link& link);

} // namespace kavrin::link
