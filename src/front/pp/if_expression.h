// Evaluates the expression of an #if or #elif directive.
#pragma once

#include "front/pp/expander.h"

namespace kavrin::front {

struct Condition {
    bool holds = false; // false after an error, which has been reported
    Tok stopped_at = Tok::END;
};

Condition eval_if_expression(Expander& expander, MacroTable& macros, Diagnostics& diagnostics);

} // namespace kavrin::front
