// The source as the parser sees it: one stream of tokens, with the directives executed and the
// macros expanded. There is no separate pass; a line is read when the one before it is used up.
#pragma once

#include "front/pp/directives.h"

#include <optional>

namespace kavrin::front {

class Preprocessor {
public:
    // `source` must outlive this. The preprocessed text also goes to `pp_file`, if there is one.
    Preprocessor(Context& context, std::string_view source, TextOutput* pp_file);

    // END at the end of the input. Keywords are still names.
    Lexeme pp_next_token();

private:
    bool next_line();

    Context& context_;
    std::optional<PpWriter> writer_;
    SourceFiles files_;
    SourceLine line_{context_, files_.reader()};
    MacroTable macros_{context_};
    Expander expander_{context_, line_, macros_, writer_ ? &*writer_ : nullptr};
    Directives directives_{context_, files_, line_, macros_, expander_};
    bool in_line_ = false;
};

} // namespace kavrin::front
