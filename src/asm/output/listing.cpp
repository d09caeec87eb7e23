#include "asm/output/listing.h"

#include "asm/module/sections.h"
#include "asm/options.h"

#include <algorithm>

namespace kavrin::assembler {
namespace {

constexpr int number_width = 9;
constexpr int address_width = 9;
constexpr int value_width = 10;
constexpr int source_column = number_width + address_width + value_width;

char depth_mark(std::size_t depth) {
    return depth == 0 ? ' ' : depth <= 9 ? static_cast<char>('0' + depth) : '+';
}

char relocation_mark(const Value& value) {
    if (value.is_absolute())
        return ' ';
    return value.base == Base::external ? '!' : section_mark(value.section);
}

} // namespace

char section_mark(const Section* section) {
    if (!section)
        return ' ';
    switch (section->kind) {
    case SectionKind::text: return '\'';
    case SectionKind::data: return '"';
    case SectionKind::named: return '+';
    case SectionKind::uninitialized: return '-';
    default: return '^';
    }
}

void Listing::list_line(const SourceLine& line, const ListFields& fields) {
    list_source(line, fields, source_column);
}

void Listing::list_pair_line(const SourceLine& line, const ListFields& fields) {
    list_source(line, fields, source_column + 1);
}

void Listing::list_word(const SourceLine& line, const ListFields& fields) {
    if (!shows(line))
        return;
    line_.assign(number_width, ' ');
    append_fields(fields);
    write_line(line_);
}

void Listing::write_line(std::string_view text) {
    if (!file_)
        return;
    if (lines_left() <= 0)
        list_page_header();
    write(text);
    write("\n");
}

void Listing::link_message(const SourcePosition& position) {
    if (last_message_.line != 0)
        write_line(format("LAST ERROR AT %c%u", last_message_.file_letter, last_message_.line));
    last_message_ = position;
}

void Listing::list_page_header() {
    if (++page_ > 1)
        write("\f");
    lines_on_page_ = 0;
    write(format("%-*s%s%30s", title_width, banner_title, version_text, date_));
    write(format(" %s\n", notice_line));
    write(format("%-68s PAGE %4d\n\n", settings.title, page_));
}

void Listing::write(std::string_view text) {
    if (!file_)
        return;
    file_->write(text);
    lines_on_page_ += static_cast<int>(std::ranges::count(text, '\n'));
}

void Listing::list_source(const SourceLine& line, const ListFields& fields, int as_read_indent) {
    if (!shows(line))
        return;
    const char letter = line.position.file_letter;
    line_.clear();
    if (line.depth == 0)
        format_to(line_, " %c %6u", letter, line.position.line);
    else
        format_to(line_, "%c%c       ", depth_mark(line.depth), letter);
    append_fields(fields);
    append_expanding_tabs(line.depth > 0 && !settings.substitutions ? line.as_read
                                                                    : line.substituted);
    write_line(line_);

    if (settings.substitutions && line.substituted != line.as_read)
        write(format("%-*s%s\n", as_read_indent, std::string{'#', letter}, line.as_read));
}

void Listing::append_fields(const ListFields& fields) {
    if (fields.address)
        format_to(line_, " %08x", *fields.address);
    else
        line_.append(address_width, ' ');
    if (fields.value)
        format_to(line_, " %08x%c", fields.value->bits, relocation_mark(*fields.value));
    else
        line_.append(value_width, ' ');
}

void Listing::append_expanding_tabs(std::string_view text) {
    const std::size_t start = line_.size();
    const std::size_t end = start + settings.page_width - source_column - 1;
    const std::size_t tab = settings.tab_width;
    for (const char c : text) {
        if (c == '\t' && tab > 0)
            line_.append(tab - (line_.size() - start) % tab, ' ');
        else
            line_ += c == '\f' && tab > 0 ? ' ' : c;
    }
    line_.resize(std::min(line_.size(), end));
}

} // namespace kavrin::assembler
