// What the command files of kvbind and kvrom have in common: free-form text with /* comments */,
// numbers, and names that may be paths. Each program's lexer adds its keywords and operators.
// A NUL is a character like any other: outside quotes no token holds it, so the lexer reports it,
// and the rest of its line is still read; a quoted name keeps it, and then names no file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// A number as it is written: 31, 0x1F, 1Fh, 037 or 37q.
struct Numeral {
    int base = 10;
    std::size_t prefix_length = 0;
    std::string_view digits; // hexadecimal ones, even in a smaller base
    bool has_suffix = false;

    std::size_t length() const { return prefix_length + digits.size() + has_suffix; }

    // Nothing when the number does not fit in 32 bits: no field that it may fill is wider.
    std::optional<std::uint32_t> value() const;
};

// `text` begins with a digit.
Numeral leading_numeral(std::string_view text);

class CommandText {
public:
    explicit CommandText(std::string_view text) : unread_(text) {}

    // Moves to the start of the next token, over comments and line ends. False when there is none.
    bool skip_blanks();

    // Of the current line.
    std::string_view rest() const { return rest_; }
    std::string_view take(std::size_t count);

    // A name is made of letters, digits and `marks`; empty when none begins here. A '/' or ':', and
    // a leading '.', count only before another name character:  a/2  is a name,  a / 2  is not.
    std::string_view take_name(std::string_view marks);

    // Begins at a '"'. The end of the line does for the closing one.
    std::string_view take_quoted_name();

    int line_number() const { return line_number_; }

    // Once the text has ended inside a comment: the line on which that comment opened.
    std::optional<int> unclosed_comment_line() const { return unclosed_comment_line_; }

    // The current line as far as it has been read, for a message.
    std::string line_so_far() const;

private:
    bool read_line();

    std::string_view unread_; // the lines behind the current one
    std::string_view line_;
    std::string_view rest_;
    int line_number_ = 0;
    std::optional<int> unclosed_comment_line_;
};

} // namespace kavrin
