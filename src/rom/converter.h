// Feeds the selected sections to the image in ascending order. The initial values of a RAM-model
// .cinit go to their own destinations, each at its place among the sections; the boot-loaded
// sections go into the boot table, all together.
#pragma once

#include "rom/output/image.h"

namespace kavrin::rom {

void convert_sections(const Executable& executable, Selection& selection, Image& image,
                      const Settings& settings, Console& console);

} // namespace kavrin::rom
