// Sizes, counts and conditions decide the layout, so pass 2 has to go by what pass 1 made of them.
// A value is tied to its line: operands that only pass 2 evaluates disturb no later line.
#pragma once

#include <cstdint>
#include <vector>

namespace kavrin::assembler {

class RememberedValues {
public:
    void start_pass2() {
        in_pass2_ = true;
        line_ = 0;
    }

    void next_line() { ++line_; }

    // What pass 1 had at this point of the line; `value` itself if it did not get here.
    std::int64_t pass1_value(std::int64_t value) {
        if (!in_pass2_) {
            entries_.push_back({line_, value});
            return value;
        }
        while (next_ < entries_.size() && entries_[next_].line < line_)
            ++next_;
        const bool remembered = next_ < entries_.size() && entries_[next_].line == line_;
        return remembered ? entries_[next_++].value : value;
    }

private:
    struct Entry {
        std::uint64_t line;
        std::int64_t value;
    };

    std::vector<Entry> entries_;
    std::size_t next_ = 0;
    std::uint64_t line_ = 0; // counts every line read, also in macros and loops
    bool in_pass2_ = false;
};

} // namespace kavrin::assembler
