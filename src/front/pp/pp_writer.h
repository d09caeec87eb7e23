// Writes the preprocessed source. It is given each token and the white space in front of it, and
// keeps the output in step with the source: by empty lines over a short gap, by #line otherwise.
#pragma once

#include "front/base/context.h"

#include <string>
#include <string_view>

namespace kavrin::front {

class PpWriter {
public:
    PpWriter(const Context& context, TextOutput& out) : context_(context), out_(out) {}

    // What follows stands for this line of the source.
    void begin_line(std::uint32_t line);
    void write(std::string_view text);
    void write_empty_line(std::string_view space);

    // An expansion begins or ends here, so the tokens on both sides were not written together.
    void mark_seam() { at_seam_ = true; }

private:
    const Context& context_;
    TextOutput& out_;
    std::string pending_; // brings the output into step; waits for a line that has text
    std::uint32_t output_line_ = 0;
    std::uint32_t named_file_ = 0;
    char last_character_ = '\n';
    bool at_seam_ = false;
};

} // namespace kavrin::front
