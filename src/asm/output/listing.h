// The listing file: pages of source lines, each behind its number, address and value.
//
//           12 00000004 08200002"         LDI   @count,R0
//    1         00000005 0c800000          NOP
//
// The first column is the depth in macros and loops; the mark behind a value tells its section.
#pragma once

#include "asm/module/value.h"
#include "asm/source/input_stack.h"
#include "common/host/flags.h"
#include "common/host/text_output.h"

#include <optional>
#include <string>

namespace kavrin::assembler {

struct SourceLine {
    SourcePosition position;
    std::size_t depth = 0; // in macros and loops
    std::string_view as_read;
    std::string_view substituted;
};

struct ListFields {
    std::optional<std::uint32_t> address;
    std::optional<Value> value;
};

// The data directives that .option can limit to one line of listing.
enum class DataKind : std::uint8_t { bytes = 1, half_words = 2, words = 4, strings = 8 };

// What the listing-control directives set.
struct ListingSettings {
    static constexpr int default_page_length = 60;
    static constexpr int default_page_width = 132;

    int page_length = default_page_length;
    int page_width = default_page_width;
    int tab_width = 8;
    std::string title;

    std::int8_t list_counter = 1; // .list and .nolist nest
    bool list_all = false;
    bool expansions = true;
    bool conditionals = true;
    bool substitutions = false;
    Flags<DataKind> first_word_only;
};

char section_mark(const Section* section);

// Without a file, nothing here has any effect.
class Listing {
public:
    Listing(TextOutput* file, std::string date) : file_(file), date_(std::move(date)) {}

    bool is_written() const { return file_ != nullptr; }

    void list_line(const SourceLine& line, const ListFields& fields);
    void list_pair_line(const SourceLine& line, const ListFields& fields);
    // A further word of the line just listed.
    void list_word(const SourceLine& line, const ListFields& fields);

    // One line of text, on a new page if this one is full.
    void write_line(std::string_view text);
    // Points back to the previous message, so that a reader can follow the chain.
    void link_message(const SourcePosition& position);

    void break_page() { lines_on_page_ = page_is_over; }
    void list_page_header();
    int lines_left() const { return settings.page_length - lines_on_page_; }
    // Text that stays on the page, however full.
    void write(std::string_view text);

    ListingSettings settings;

private:
    static constexpr int page_is_over = 0x8000; // more than any page length

    bool shows(const SourceLine& line) const {
        return file_ && (line.depth == 0 || settings.expansions);
    }
    void list_source(const SourceLine& line, const ListFields& fields, int as_read_indent);
    void append_fields(const ListFields& fields);
    void append_expanding_tabs(std::string_view text);

    TextOutput* file_;
    std::string date_;
    std::string line_; // the one being put together
    int page_ = 0;
    int lines_on_page_ = page_is_over;
    SourcePosition last_message_;
};

} // namespace kavrin::assembler
