/*
 * Turns the finished layout into the output file. prepare checks the limits of the format,
 * relocates the input data in memory, judges whether the result is executable and builds the
 * headers and the symbol table; only then does write_file write these parts, in the order of their
 * offsets. The map arrives already written and goes into place with the executable, or alone when
 * prepare fails. An output name that is also an input takes a path of its own, through an image in
 * memory.
 */
#include "link/output/executable_writer.h"

#include "common/host/files.h"
#include "common/host/interrupts.h"
#include "link/output/map_writer.h"
#include "link/output/relocation.h"
#include "link/output/symbol_writer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

namespace kavrin::link {
namespace {

using enum coff::FileFlag;

constexpr std::uint64_t max_file_size = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t max_sections = std::numeric_limits<std::int16_t>::max();

// The flags that describe the target and the byte order, which the first input passes on.
constexpr auto inherited_flags = Flags<coff::FileFlag>::from_bits(0x03F0);

void check_file_size(Link& link, std::uint64_t size) {
    if (size > max_file_size)
        link.report.fatal("output file %s is too large", link.settings.output_file_name);
}

// Nothing may be wrapped to fit its field.
void check_format_limits(Link& link) {
    if (link.sections.size() > max_sections)
        link.report.fatal("too many output sections");
    for (const OutputSection* section : link.sections) {
        // A size of 2^32 words would come out of low_word as 0 in the header.
        if (section->size >= address_space_size)
            link.report.fatal("section %s is too large", section->name);
        if (section->reloc_count > coff::max_section_entries)
            link.report.fatal("too many relocation entries in section %s", section->name);
        if (section->line_count > coff::max_section_entries)
            link.report.fatal("too many line number entries in section %s", section->name);
    }
    // Only the start of the symbol table is known so far; its end is checked once the table is
    // built.
    check_file_size(link, link.symbol_table_offset);
}

// The casts of the size and the entry counts rely on check_format_limits having passed. s_paddr
// takes the run address and s_vaddr the load address, which is also how run_move and load_move
// read them.
coff::SectionHeader header_of(const OutputSection& section) {
    return {.s_name = section.name,
            .s_paddr = low_word(section.run_address),
            .s_vaddr = low_word(section.load_address),
            .s_size = low_word(section.size),
            .s_scnptr = low_word(section.data_offset),
            .s_relptr = low_word(section.reloc_offset),
            .s_lnnoptr = low_word(section.line_offset),
            .s_nreloc = static_cast<std::uint16_t>(section.reloc_count),
            .s_nlnno = static_cast<std::uint16_t>(section.line_count),
            .s_flags = section.flags,
            // A larger page has failed the link already.
            .s_page = static_cast<std::uint8_t>(section.page)};
}

class MemoryOutput final : public TextOutput {
public:
    const std::string& bytes() {
        flush();
        return bytes_;
    }

private:
    void drain(std::string_view bytes) override { bytes_ += bytes; }

    std::string bytes_;
};

// Serves for one file: prepare and then write_file, once each, since relocate_inputs appends to
// relocated_ without clearing it. `map_` may be null.
class ExecutableWriter {
public:
    ExecutableWriter(Link& link, std::unique_ptr<OutputFile> map, OutputSet& set)
        : link_(link), settings_(link.settings), name_(settings_.output_file_name), symbols_(link),
          map_(std::move(map)), set_(set) {}

    void prepare();
    void write_file();

private:
    void relocate_inputs();
    void judge_result();
    void make_headers_and_symbols();
    void commit_map_alone();
    void relocate_file(const InputFile& file);
    coff::FileHeader file_header() const;
    coff::OptionalHeader optional_header() const;
    coff::SectionHeader standard_section(std::string_view name) const;

    void replace_input_file();
    void commit(std::initializer_list<OutputFile*> files);
    void write_image(TextOutput& out) const;
    void write_data(TextOutput& out, const OutputSection& section) const;
    void write_entries(TextOutput& out, std::string RelocatedSection::*entries) const;
    void write_fill(TextOutput& out, std::uint32_t value, std::uint64_t count) const;
    const RelocatedSection& relocated(const InputSection& section) const;

    Link& link_;
    const Settings& settings_;
    const std::string& name_;
    SymbolWriter symbols_;
    std::vector<std::vector<RelocatedSection>> relocated_; // by file, then by section
    bool executable_ = false;
    std::string headers_;
    std::string symbol_table_;
    // Written, and put in place with the executable, so that neither is ever found beside the
    // earlier file of the other.
    std::unique_ptr<OutputFile> map_;
    OutputSet& set_;
};

// Everything before the file is written. A link that fails here still puts its map in place.
void ExecutableWriter::prepare() {
    try {
        // With both settings the work goes on after errors; judge_result then warns and keeps the
        // executable flag off.
        if (link_.report.has_errors() && !(settings_.relocatable && settings_.absolute))
            link_.report.fatal("errors in input - %s not built", name_);
        check_format_limits(link_);
        relocate_inputs();
        judge_result();
        make_headers_and_symbols();
    } catch (const FatalError&) {
        commit_map_alone();
        throw;
    }
}

// The map shows how far the link got. The earlier executable, which could pass for its result,
// goes now, and a kill that comes between the two takes it too; an input is spared.
void ExecutableWriter::commit_map_alone() {
    if (!map_)
        return;
    const bool is_input = link_.sources.includes(name_);
    if (!is_input)
        set_.expect(name_);
    commit({map_.get()});
    if (!is_input)
        remove_file(output_target(name_).value_or(name_));
}

void ExecutableWriter::relocate_inputs() {
    std::size_t most_slots = 0;
    for (const InputFile& file : link_.files)
        most_slots = std::max(most_slots, file.rel_symbol_count);
    link_.trace.print(1, "svinit requested to set up %d slots\n", most_slots);

    // relocated_ gets one entry per file in this order, and relocated() finds it by load_order, so
    // load_order must equal the position in link_.files.
    for (const InputFile& file : link_.files)
        relocate_file(file);
    symbols_.add_global_block();
}

void ExecutableWriter::relocate_file(const InputFile& file) {
    const SlotTable slots = symbols_.plocsyms(file);
    std::vector<RelocatedSection>& results = relocated_.emplace_back();
    for (const InputSection& section : file.sections) {
        // Sections that are not copied get an empty result too. It keeps the index here equal to
        // the section's index in the file, and write_entries writes nothing for it.
        RelocatedSection& result = results.emplace_back();
        if (!is_copied(section))
            continue;
        result = relocate_section(link_, section, slots);
        if (!settings_.strip && section.header.s_nlnno != 0)
            result.lines = relocate_lines(link_.report, section, slots, symbols_);
    }
}

// The index is the section's distance from the start of its file's vector: the fourth section
// gives 3. The reference must therefore be to the element itself, as a copy would give a
// meaningless index.
const RelocatedSection& ExecutableWriter::relocated(const InputSection& section) const {
    const InputFile& file = *section.file;
    return relocated_[file.load_order][&section - file.sections.data()];
}

void ExecutableWriter::judge_result() {
    if (symbols_.found_undefined() && !settings_.relocatable)
        link_.report.fatal("symbol referencing errors - %s not built", name_);
    // prepare tested for errors before relocation, so errors seen here can be new ones. They do
    // not stop the file: it is written, with a warning if it was to be absolute, but not marked
    // executable.
    const bool flawed = symbols_.found_undefined() || link_.report.has_errors();
    if (settings_.absolute && flawed)
        link_.report.warning("output file %s not executable", name_);
    executable_ = settings_.absolute && !flawed;
}

// file_header reads executable_ and the count of symbol entries, so judge_result and
// add_global_block must have run.
void ExecutableWriter::make_headers_and_symbols() {
    ByteWriter out(headers_);
    coff::write(out, file_header());
    coff::write(out, optional_header());
    for (const OutputSection* section : link_.sections)
        coff::write(out, header_of(*section));

    if (!settings_.strip)
        symbol_table_ = symbols_.finish();
    // The symbol table is the last part of the image, so its end is the size of the file; a
    // stripped file adds 0 here.
    check_file_size(link_, link_.symbol_table_offset + symbol_table_.size());
}

coff::FileHeader ExecutableWriter::file_header() const {
    coff::FileHeader header;
    header.f_nscns = static_cast<std::uint16_t>(link_.sections.size());
    header.f_timdat = static_cast<std::uint32_t>(std::time(nullptr));
    if (!settings_.strip) {
        header.f_symptr = low_word(link_.symbol_table_offset);
        header.f_nsyms = symbols_.entry_count();
    }
    header.f_opthdr = coff::OptionalHeader::size;
    header.f_flags = link_.files.front().header.f_flags & inherited_flags;
    // In COFF these flags tell what is absent: F_RELFLG that relocation entries are gone, F_LNNO
    // and F_LSYMS that line numbers and local symbols are.
    header.f_flags.set(F_RELFLG, !settings_.relocatable);
    header.f_flags.set(F_EXEC, executable_);
    header.f_flags.set({F_LNNO, F_LSYMS}, settings_.strip);
    return header;
}

// All zero when the program has no such section.
coff::SectionHeader ExecutableWriter::standard_section(std::string_view name) const {
    if (const OutputSection* section = link_.sections.find_output_section(name))
        return header_of(*section);
    link_.report.warning("output file has no %s section", name);
    return {};
}

coff::OptionalHeader ExecutableWriter::optional_header() const {
    const coff::SectionHeader text = standard_section(".text");
    const coff::SectionHeader data = standard_section(".data");
    const coff::SectionHeader bss = standard_section(".bss");
    // The start addresses are run addresses, since header_of puts those in s_paddr. A missing
    // section contributes size 0 and start 0.
    return {.vstamp = settings_.version_stamp,
            .tsize = text.s_size,
            .dsize = data.s_size,
            .bsize = bss.s_size,
            .entry = link_.entry ? link_.entry->output_value : 0,
            .text_start = text.s_paddr,
            .data_start = data.s_paddr};
}

// A failure leaves neither the executable nor the map, not even the earlier ones.
void ExecutableWriter::write_file() {
    if (link_.sources.includes(name_))
        return replace_input_file();
    const auto file = OutputFile::create(name_);
    if (!file)
        link_.report.fatal("can't create output file %s: %s", name_, host_reason(errno));
    write_image(*file);
    commit({file.get(), map_.get()});
}

// As in `-r a.obj b.obj -o a.obj`: the input must survive a failed write, and so is replaced in
// one step, which a map cannot share. The map follows it; until it is in place, a kill takes the
// earlier map, which would not describe the new executable.
void ExecutableWriter::replace_input_file() {
    MemoryOutput image;
    // Built in full before the input is touched, so an error while building it leaves that file as
    // it was.
    write_image(image);
    // Declared outside the test so that it lasts to the end of the function, past the commit of
    // the new map.
    std::optional<RemovedIfKilled> earlier_map;
    if (map_)
        if (const std::optional<std::string> target = output_target(map_->path());
            target && identity_of(*target))
            earlier_map.emplace(RemovedIfKilled::while_same(*target));
    const ReplaceResult result = replace_file(name_, image.bytes());
    const std::string reason = host_reason(errno);
    if (result == ReplaceResult::cannot_write)
        link_.report.fatal("I/O error on output file %s: %s", name_, reason);
    if (result != ReplaceResult::done)
        link_.report.fatal("can't create output file %s: %s", name_, reason);
    commit({map_.get()});
}

// Puts the files in place together; a null one is no file.
void ExecutableWriter::commit(std::initializer_list<OutputFile*> files) {
    const OutputFile* failed = set_.commit(files);
    if (!failed)
        return;
    if (failed == map_.get())
        report_map_failure(link_, *failed);
    link_.report.fatal("I/O error on output file %s: %s", name_, failed->reason());
}

// Nothing is positioned here: each part lands at its offset only because the parts before it have
// exactly the length that the layout gave them. The relocation entries of all sections come before
// the first line number.
void ExecutableWriter::write_image(TextOutput& out) const {
    out.write(headers_);
    for (const OutputSection* section : link_.sections) {
        if (section->has_data())
            write_data(out, *section);
    }
    write_entries(out, &RelocatedSection::relocs);
    write_entries(out, &RelocatedSection::lines);
    out.write(symbol_table_);
}

void ExecutableWriter::write_data(TextOutput& out, const OutputSection& section) const {
    const std::uint32_t fill = section.fill.value_or(settings_.global_fill);
    // `position` is the end, in words, of what has been written. With inputs of 3 words at offset
    // 0 and 2 words at offset 4 in a section of 8, one word of fill goes in at 3 and two at 6.
    // Offsets must ascend, or the unsigned difference wraps to a huge count.
    Address position = 0;
    for (const InputSection* input : section.contents) {
        write_fill(out, fill, input->offset - position);
        // An input without data gets its own fill, if mapping set one, in place of the section's.
        if (is_copied(*input))
            out.write(relocated(*input).data);
        else
            write_fill(out, input->fill.value_or(fill), input->size());
        position = input->offset + input->size();
    }
    write_fill(out, fill, section.size - position);
}

void ExecutableWriter::write_entries(TextOutput& out,
                                     std::string RelocatedSection::*entries) const {
    for (const OutputSection* section : link_.sections) {
        for (const InputSection* input : section->contents)
            out.write(relocated(*input).*entries);
    }
}

void ExecutableWriter::write_fill(TextOutput& out, std::uint32_t value, std::uint64_t count) const {
    // The chunk never holds more than 4096 words. For 10000 words it is written twice, which
    // leaves 1808 for the last write; for 5 it holds just those 5.
    constexpr std::uint64_t chunk_words = 4096;
    std::string chunk;
    ByteWriter words(chunk, word_order(link_.files.front().header));
    for (std::uint64_t i = 0; i < std::min(count, chunk_words); ++i)
        words.u32(value);
    for (; count > chunk_words; count -= chunk_words)
        out.write(chunk);
    out.write(std::string_view(chunk).substr(0, count * coff::word_bytes));
}

} // namespace

void refuse_output_over_inputs(Link& link) {
    const std::string& name = link.settings.output_file_name;
    // An input with COFF magic is let through, for replace_input_file to handle. The sources must
    // have been read by now, or nothing is found.
    const std::optional<Source> input = link.sources.find(name);
    if (input && !coff::has_magic(input->bytes))
        link.report.fatal("can't create output file %s: it is an input of the link", name);
}

void write_output_file(Link& link, std::unique_ptr<OutputFile> map, OutputSet& outputs) {
    ExecutableWriter writer(link, std::move(map), outputs);
    writer.prepare();
    writer.write_file();
}

} // namespace kavrin::link
