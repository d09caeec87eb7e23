// Reads a #define directive into a macro.
#pragma once

#include "front/pp/macro_table.h"
#include "front/pp/source_line.h"

#include <optional>

namespace kavrin::front {

struct MacroDefinition {
    std::optional<Macro> macro; // none after an error, which has been reported
    Tok stopped_at = Tok::END;
};

MacroDefinition read_macro_definition(SourceLine& line, Context& context);

} // namespace kavrin::front
