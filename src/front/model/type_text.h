// Declarations written out as C, for the prototype file and the traces.
#pragma once

#include "front/model/symbol.h"

#include <string>

namespace kavrin::front {

// "static int (*f(const char *name))[4]"
std::string declaration_text(const Symbol& symbol);

} // namespace kavrin::front
