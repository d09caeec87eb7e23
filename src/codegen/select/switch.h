// The dispatch of a switch statement: a chain of compares, or for more than three cases that lie
// close together a jump through a table. Without a match and a default, control goes on behind it.
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

void gen_switch(Context& ctx, const Node& node);

} // namespace kavrin::codegen
