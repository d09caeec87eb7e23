// What the memory of a run went to, for the --m trace.
#pragma once

#include "common/host/text_output.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kavrin::front {

// A tag is the index of both its total and its label, so the order here must be that of tag_names.
enum class MemoryTag : std::uint8_t {
    ifile_buffer,
    line_buffer,
    token_buffer,
    nodes,
    literals,
    include_files,
    macros,
    macro_tokens,
    macro_texts,
    symbols,
    dimensions,
    cases,
};

class MemoryStats {
public:
    // Nothing takes freed bytes off again, so a total is what was charged in all, not the most in
    // use at once.
    void add(MemoryTag tag, std::size_t bytes) { totals_[static_cast<std::size_t>(tag)] += bytes; }

    void print(TextOutput& out) const {
        std::size_t sum = 0;
        out.write("\nallocation statistics:\n");
        for (std::size_t tag = 0; tag < totals_.size(); ++tag) {
            out.print("   %s : %d\n", tag_names[tag], totals_[tag]);
            sum += totals_[tag];
        }
        out.print("   SUM  : %d\n", sum);
    }

private:
    // The length of this list sets that of totals_, so a new tag needs a label here to get a
    // total.
    static constexpr std::array tag_names{"ibuf", "text", "tok ", "expr", "str ", "incl",
                                          "mdef", "mtok", "mtxt", "sym ", "dim ", "case"};

    std::array<std::size_t, tag_names.size()> totals_{};
};

} // namespace kavrin::front
