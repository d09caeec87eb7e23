#include "codegen/data/debug_directives.h"

#include "common/host/path_names.h"

#include <algorithm>

namespace kavrin::codegen {
namespace {

using enum StorageClass;

constexpr std::size_t max_dimensions = 4;

// ",_tag", ",,2,3" or ",_tag,2,3"
std::string tag_and_dimensions(const Symbol& symbol) {
    std::string text;
    if (symbol.stype.has_tag())
        text = "," + (symbol.tag ? symbol.tag->name : symbol.tag_name);
    else if (!symbol.dims.empty())
        text = ",";
    for (std::size_t i = 0; i < std::min(symbol.dims.size(), max_dimensions); ++i) {
        if (i > 0 && symbol.dims[i] == 0)
            break;
        format_to(text, ",%u", symbol.dims[i]);
    }
    return text;
}

} // namespace

void DebugDirectives::write_source_file(std::string_view quoted_name) {
    constexpr std::string_view directive = "\t.file\t";
    constexpr std::size_t room = max_line_length - directive.size();
    if (quoted_name.size() <= room) {
        write(format("%s%s\n", directive, quoted_name));
        return;
    }
    const std::string_view path = quoted_name.substr(1, quoted_name.size() - 2);
    write(format("%s\"%s\"\n", directive, file_part(path).substr(0, room - 2)));
}

void DebugDirectives::write_sym_directive(const Symbol& symbol) {
    if (!enabled_)
        return;
    switch (symbol.sclass) {
    case C_EXT:
    case C_STAT:
    case C_LABEL: write_paragraph(describe(".sym", symbol)); break;
    case C_AUTO:
    case C_REG:
    case C_ARG:
    case C_TPDEF:
    case C_REGPARM: write(describe(".sym", symbol)); break;
    case C_MOS:
    case C_MOU:
    case C_MOE:
    case C_FIELD:
        if (!symbol.name.empty()) // a bit field that only pads
            write(describe(".member", symbol));
        break;
    case C_STRTAG: write_paragraph(format("\t.stag\t%s,%u\n", symbol.name, symbol.size)); break;
    case C_UNTAG: write_paragraph(format("\t.utag\t%s,%u\n", symbol.name, symbol.size)); break;
    case C_ENTAG: write_paragraph(format("\t.etag\t%s,%u\n", symbol.name, symbol.size)); break;
    case C_EOS: write("\t.eos\n"); break;
    default: break;
    }
}

// name,value,type,class,size[,tag[,dimensions]]
std::string DebugDirectives::describe(std::string_view directive, const Symbol& symbol) {
    const bool has_size = symbol.sclass != C_LABEL && !symbol.stype.is_function();
    return format("\t%s\t%s,%s,%u,%d,%u%s\n", directive, symbol.c_name, value_field(symbol),
                  symbol.stype.bits(), symbol.sclass, has_size ? symbol.size : 0,
                  tag_and_dimensions(symbol));
}

std::string DebugDirectives::value_field(const Symbol& symbol) {
    switch (symbol.sclass) {
    case C_EXT:
    case C_STAT: return symbol.name;
    case C_LABEL:
        labels_.label_entry(Label{symbol.value}).referenced = true;
        return labels_.label_text(Label{symbol.value});
    case C_TPDEF: return "0";
    default: return std::to_string(symbol.value);
    }
}

void DebugDirectives::begin_function(int line) {
    last_line_written_ = 0;
    write_paragraph(format("\t.func\t%d\n", line));
}

void DebugDirectives::end_function(int line, const FrameLayout& layout) {
    std::uint32_t restored = 0;
    for (const SavedRegister& saved : layout.saved)
        restored |= 1U << number_of(saved.reg);
    write_paragraph(format("\t.endfunc\t%d,0%08xH,%d\n", line, restored, layout.frame.size));
}

void DebugDirectives::begin_block() {
    write(format("\t.block\t%d\n", statement_line_));
}

void DebugDirectives::end_block() {
    write(format("\t.endblock\t%d\n", statement_line_));
}

void DebugDirectives::statement_line(int relative_line) {
    statement_line_ = relative_line;
    if (!enabled_ || relative_line == 0 || relative_line == last_line_written_)
        return;
    last_line_written_ = relative_line;
    write(format("\t.line\t%d\n", relative_line));
}

void DebugDirectives::epilogue_line(int relative_line) {
    if (enabled_ && relative_line > 0)
        lines_.append(
            {.kind = LineKind::code_directive, .text = format("\t.line\t%d\n", relative_line)});
}

void DebugDirectives::write(std::string directive) {
    if (enabled_)
        lines_.directive(std::move(directive));
}

void DebugDirectives::write_paragraph(std::string directive) {
    if (enabled_)
        lines_.blank_line();
    write(std::move(directive));
}

} // namespace kavrin::codegen
