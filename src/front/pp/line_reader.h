// Cuts the text of a file into logical lines: trigraphs are replaced, and a line that ends in a
// backslash is joined to the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrin::front {

// With its newline.
constexpr std::size_t max_line_length = 2047;

// A copy reads on by itself, which is how to look ahead.
class LineReader {
public:
    LineReader() = default;
    LineReader(std::string_view text, bool trigraphs) : rest_(text), trigraphs_(trigraphs) {}

    // Appends the next line and a newline to `out`, and counts the physical lines in `line_number`.
    // False at the end of the file.
    bool read_line(std::string& out, std::uint32_t& line_number);

    void drop_rest() { rest_ = {}; }

private:
    std::string_view rest_;
    bool trigraphs_ = false;
};

} // namespace kavrin::front
