/*
 * Turns the state of the link into the text of the map, on the console or in a file of its own.
 * write_map picks the destination, and one MapWriter then prints the header, memory, sections and
 * symbols in that order. MapWriter reads the link without changing it, and one piece of its state
 * passes between input lines: the archive named last. A map file that is refused or can't be
 * created leaves a warning and a null result, while a failed write ends the link.
 */
#include "link/output/map_writer.h"

#include "common/host/files.h"
#include "common/host/path_names.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace kavrin::link {
namespace {

using enum coff::SectionFlag;

constexpr std::string_view rule_of_stars =
    "*****************************************************\n";

// A missing attribute gives a blank instead of nothing, so each letter keeps its own column and
// the text has the same length for every area.
std::string attribute_text(MemoryAttributes attributes) {
    std::string text;
    for (const AttributeLetter& row : attribute_letters)
        text += (attributes & row.bit) != 0 ? row.letter : ' ';
    return text;
}

// The first match wins, so the order matters: a COPY section without data is shown as COPY
// SECTION, not as UNINITIALIZED. A run address is shown just for a section that has data and
// passed the tests above.
std::string remark_on(const OutputSection& section) {
    if (section.flags.has(STYP_COPY))
        return "COPY SECTION";
    if (section.flags.has(STYP_DSECT))
        return "DSECT";
    if (section.flags.has(STYP_NOLOAD))
        return "NOLOAD SECTION";
    if (!section.has_data())
        return "UNINITIALIZED";
    if (section.run_address != section.load_address)
        return format("RUN ADDR = %08x", section.run_address);
    return "";
}

// Both forms are eight characters wide, hence the blank after UNDEFED; the names beside them stay
// in line.
std::string address_text(const GlobalSymbol& symbol) {
    return symbol.is_defined() ? format("%08x", symbol.output_value) : "UNDEFED ";
}

bool compare_names(const GlobalSymbol* a, const GlobalSymbol* b) {
    return a->name < b->name;
}

// Undefined symbols come last.
bool compare_values(const GlobalSymbol* a, const GlobalSymbol* b) {
    const auto key = [](const GlobalSymbol* symbol) {
        return symbol->is_defined() ? Address{symbol->output_value} : address_space_size;
    };
    return key(a) < key(b);
}

class MapWriter {
public:
    MapWriter(Link& link, TextOutput& out) : link_(link), out_(out) {}

    void write() {
        write_header();
        // The table is left out for a single area. The test also ensures that
        // write_memory_configuration has a last area to look at.
        if (link_.memory.size() > 1)
            write_memory_configuration();
        write_section_map();
        write_global_symbol_map();
    }

private:
    void write_header();
    void write_memory_configuration();
    void write_section_map();
    void map_output_section(const OutputSection& section);
    void map_hole(const OutputSection& section, Address start, Address end);
    void map_input_section(const InputSection& input);
    void write_extent(Address address, Address size);
    void write_global_symbol_map();

    // The section's own fill goes before the one set for the whole link.
    std::uint32_t fill_of(const OutputSection& section) const {
        return section.fill.value_or(link_.settings.global_fill);
    }

    Link& link_;
    TextOutput& out_;
    std::string_view last_archive_; // named on the previous input's line, and not repeated
};

void MapWriter::write_header() {
    out_.print("%s%-*s %s\n%s", rule_of_stars, title_width, linker_title, version_text,
               rule_of_stars);
    out_.print("%s\n", link_.start_time_text);
    out_.print("OUTPUT FILE NAME:   <%s>\n", link_.settings.output_file_name);
    out_.write("ENTRY POINT SYMBOL: ");
    if (link_.entry)
        out_.print("\"%s\"  address: %08x\n\n\n", link_.entry->name, link_.entry->output_value);
    else
        out_.write("0\n\n\n");
}

void MapWriter::write_memory_configuration() {
    out_.write("MEMORY CONFIGURATION\n\n"
               "           name      origin     length     attributes     fill\n"
               "         --------   --------   ---------   ----------   --------");
    // A copy is sorted, so the link keeps its own order of areas. The sort is stable: areas of one
    // page stay in the order in which they were configured.
    std::vector<MemoryArea> areas = link_.memory;
    std::stable_sort(areas.begin(), areas.end(),
                     [](const auto& a, const auto& b) { return a.page < b.page; });
    // After the sort the last area has the highest page, so one look tells whether pages other
    // than 0 are in use.
    const bool has_pages = areas.back().page != 0;

    std::optional<std::uint16_t> page;
    for (const MemoryArea& area : areas) {
        // The exchange stores this area's page and yields the previous one. An empty optional
        // differs from any page, so the first area opens a page too, and its newline ends the
        // heading. Pages 0, 0, 1 give true, false, true.
        const bool opens_page = std::exchange(page, area.page) != area.page;
        if (opens_page)
            out_.write('\n');
        if (opens_page && has_pages)
            out_.print("PAGE %d: ", area.page);
        else
            out_.write("         ");
        out_.print("%-8s   %08x   %09x      %s      ", area.name, area.origin, area.length,
                   attribute_text(area.attributes));
        if (area.fill)
            out_.print("%08x", *area.fill);
        out_.write('\n');
    }
    out_.write("\n\n");
}

void MapWriter::write_section_map() {
    out_.write("SECTION ALLOCATION MAP\n\n"
               " output                                  attributes/\n"
               "section   page    origin      length       input sections\n"
               "--------  ----  ----------  ----------   ----------------");
    for (const OutputSection* section : link_.sections)
        map_output_section(*section);
}

void MapWriter::map_output_section(const OutputSection& section) {
    out_.print("\n%-8s   %-2d   %08x    %08x     %s\n", section.name, section.page,
               section.load_address, section.size, remark_on(section));
    // The end of the last input, as an offset in the section. A gap before the next input, or
    // before the section's end, is a hole. With a section of size 0x20 and inputs at 0 (size 0xc)
    // and 0x10 (size 0x10), there is one hole, at 0xc with length 4. This relies on the contents
    // being in order of offset.
    Address position = 0;
    for (const InputSection* input : section.contents) {
        map_hole(section, position, input->offset);
        map_input_section(*input);
        position = input->offset + input->size();
    }
    map_hole(section, position, section.size);
}

void MapWriter::write_extent(Address address, Address size) {
    out_.print("                  %08x    %08x     ", low_word(address), size);
}

void MapWriter::map_hole(const OutputSection& section, Address start, Address end) {
    // Inputs that touch leave no hole. A section without data has nothing filled, so its gaps are
    // not listed.
    if (end <= start || !section.has_data())
        return;
    write_extent(section.load_address + start, end - start);
    out_.print("--HOLE-- [fill = %08x]\n", fill_of(section));
}

void MapWriter::map_input_section(const InputSection& input) {
    const InputFile& file = *input.file;
    const std::string_view name = file_part(file.name);
    write_extent(load_address_of(input), input.size());
    // Successive members of one archive show its name once. An empty string padded to the name's
    // length takes its place afterwards, so the colons stay in line: "rts.lib : a" is followed by
    // seven blanks and " : b".
    if (file.member_name)
        out_.print("%*s : %s ", name.size(), name == last_archive_ ? "" : name, *file.member_name);
    else
        out_.print("%s ", name);
    // A plain file clears the name, so a member that follows it names its archive again. The start
    // of an output section does not clear it: the run of members goes on across sections.
    last_archive_ = file.member_name ? name : "";

    out_.print("(%s)", input.name());
    // An input without data inside a section that has data still takes up room there, which is
    // filled. Its own fill goes first, then the section's, then the link's. An empty input has no
    // room to fill.
    if (input.output->has_data() && !input.has_data() && input.size() != 0)
        out_.print(" [fill = %08x]", input.fill.value_or(fill_of(*input.output)));
    out_.write('\n');
}

// Two lists printed side by side: the symbols on one row have nothing to do with each other. The
// pointers lead into the link's symbols, which must stay put until the rows are out.
void MapWriter::write_global_symbol_map() {
    std::vector<const GlobalSymbol*> by_name;
    for (const GlobalSymbol& symbol : link_.symbols) {
        if (!symbol.is_dot())
            by_name.push_back(&symbol);
    }
    std::sort(by_name.begin(), by_name.end(), compare_names);
    // Starting from the list sorted by name, the stable sort leaves symbols of equal value, and
    // the undefined ones at the end, in order of name.
    std::vector<const GlobalSymbol*> by_value = by_name;
    std::stable_sort(by_value.begin(), by_value.end(), compare_values);

    out_.write("\n\nGLOBAL SYMBOLS\n\n"
               "address  name                             address  name\n"
               "-------- ----                             -------- ----\n");
    for (std::size_t i = 0; i < by_name.size(); ++i) {
        out_.print("%s %-32s %s %s\n", address_text(*by_name[i]), by_name[i]->name,
                   address_text(*by_value[i]), by_value[i]->name);
    }
    out_.print("\n[%d symbols]\n", by_name.size());
}

// Why the map may not be written under `name`, or nothing.
std::optional<std::string> map_refusal(const Link& link, const std::string& name) {
    if (link.sources.includes(name))
        return "it is an input of the link";
    if (same_entry(name, link.settings.output_file_name))
        return "it is the output file";
    return std::nullopt;
}

// A map that cannot be created costs the link nothing; one whose write fails ends it, before the
// executable is written.
std::unique_ptr<OutputFile> write_map_file(Link& link, const std::string& name) {
    if (const std::optional<std::string> refusal = map_refusal(link, name)) {
        link.report.warning("can't create map file %s: %s", name, *refusal);
        return nullptr;
    }
    std::unique_ptr<OutputFile> file = OutputFile::create(name);
    if (!file) {
        // The reason is taken from errno straight after the failed create; another call in between
        // could change it.
        link.report.warning("can't create map file %s: %s", name, host_reason(errno));
        return nullptr;
    }
    MapWriter(link, *file).write();
    // Buffered text may fail only when it is flushed, so the flush has to come before the test. A
    // file that is returned has had all its text accepted.
    file->flush();
    if (file->failed())
        report_map_failure(link, *file);
    return file;
}

} // namespace

std::unique_ptr<OutputFile> write_map(Link& link, OutputSet& outputs) {
    const std::optional<std::string>& name = link.settings.map_file_name;
    if (!name)
        return nullptr;
    if (!name->empty())
        return write_map_file(link, *name);
    // The map is out from its first byte on: from then on a kill takes the earlier executable,
    // which would not belong to it. So a reader that goes away, as in `kvbind -m "" ... | head`,
    // ends the link by SIGPIPE and leaves no executable, as a map that cannot be written does. An
    // input that the output replaces is spared.
    const std::string& output = link.settings.output_file_name;
    if (!link.sources.includes(output)) {
        outputs.expect(output);
        outputs.begin();
    }
    link.console.write('\n');
    MapWriter(link, link.console).write();
    link.console.write("\n\n");
    return nullptr;
}

void report_map_failure(Link& link, const OutputFile& map) {
    link.report.fatal("I/O error on map file %s: %s", map.path(), map.reason());
}

} // namespace kavrin::link
