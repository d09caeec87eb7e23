// Parses the preprocessed source, and has it checked and written out as it goes.
#pragma once

#include "front/pp/preprocessor.h"
#include "front/sema/sema.h"

namespace kavrin::front {

// Throws Abort when there is no way past a syntax error.
void parse_translation_unit(Preprocessor& source, Sema& sema);

} // namespace kavrin::front
