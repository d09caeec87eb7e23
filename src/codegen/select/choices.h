// c ? a : b. Simple arms are loaded under the condition, without a branch; any others are
// generated on two paths that deliver into one register.
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

Value gen_quest(Context& ctx, const Node& node, const Request& request);
void gen_quest_effect(Context& ctx, const Node& node);

} // namespace kavrin::codegen
