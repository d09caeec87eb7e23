/*
 * Prints the map through one TextOutput: write_map_header gives the conversion's parameters, and
 * write_map_range then adds a part for the range it is handed. Within a range a running position
 * follows the placements, and in image mode the space between them becomes fill lines. Two flags
 * carry state from call to call: has_title_ lets the translation map's title out once per writer,
 * and has_items_ puts the CONTENTS label on a range's first line only. The boot table also marks
 * the section entries themselves, so a section met again is shown as continued.
 */
#include "rom/output/map_writer.h"

#include "common/host/program.h"

#include <algorithm>
#include <utility>

namespace kavrin::rom {
namespace {

constexpr std::string_view rule = "\n-----------------------------------------------------\n";

std::string marked(std::string_view name, bool is_incomplete) {
    return format("%s%s", name, is_incomplete ? " (INCOMPLETE)" : "");
}

std::string table_location(BootSource source, Place table) {
    switch (source) {
    case BootSource::comm: return "COMM PORT";
    case BootSource::serial: return "SERIAL PORT";
    case BootSource::parallel: return "PARALLEL PORT";
    // A table in memory is the one kind with an address worth showing, so it leaves the switch for
    // the format below.
    case BootSource::memory: break;
    }
    return format("%08lx, PAGE %d", table.address, table.page);
}

} // namespace

void MapWriter::write_map_header(const Executable& executable, const Selection& selection) {
    const std::string title = format("%-*s          %s", title_width, program_title, version_text);
    // Sized from the finished title, so the frame still fits when the version text changes length.
    const std::string stars(title.size(), '*');
    out_.print("%s\n%s\n%s\n%s", stars, title, stars, date_text());
    out_.print("\nINPUT FILE NAME: <%s>\n", settings_.input_name);
    out_.print("OUTPUT FORMAT:   %s\n", info(settings_.format).name);

    out_.write("\nPHYSICAL MEMORY PARAMETERS\n");
    // Widths are held in bytes and shown in bits: a memwidth of 2 prints as 16.
    out_.print("   Target data width:    %d\n", word_bytes * byte_bits);
    out_.print("   Target memory width:  %d", settings_.memwidth * byte_bits);
    // The order means something only where a word takes several locations, as with a memwidth of
    // 2, where it takes two.
    if (settings_.memwidth != word_bytes)
        out_.write(selection.output_order == Order::MS ? " (MS-->LS)" : " (LS-->MS)");
    out_.print("\n   Default output width: %d\n", settings_.romwidth * byte_bits);
    if (selection.first_boot_entry())
        write_boot_parameters(executable, selection);
}

void MapWriter::write_boot_parameters(const Executable& executable, const Selection& selection) {
    out_.write("\nBOOT LOADER PARAMETERS\n");
    out_.print("   Table Address:               %s\n",
               table_location(settings_.boot_source, selection.boot_table));
    // value_or has its argument evaluated even when an entry point is set, so a boot entry must
    // exist in either case. The test in write_map_header sees to that.
    out_.print("   Entry Point:                 %08lx\n",
               settings_.entry_point.value_or(selection.first_boot_entry()->header->s_vaddr));
    out_.print("   Global Memory Configuration: %08lx\n",
               settings_.global_configuration.value_or(0));
    // What follows is printed for m71 alone. A value that was not set shows as 00000000, the same
    // as one set to zero.
    if (executable.model != target::Model::m71)
        return;
    out_.print("   Local Memory Configuration:  %08lx\n",
               settings_.local_configuration.value_or(0));
    out_.print("   Interrupt Vector Table Pointer (IVTP): %08lx\n", settings_.ivtp.value_or(0));
    out_.print("   Trap Vector Table Pointer (TVTP):      %08lx\n", settings_.tvtp.value_or(0));
    out_.print("   IACK Location:                         %08lx\n", settings_.iack.value_or(0));
}

void MapWriter::write_map_range(const RomRange& range, std::span<const Placement> placements) {
    if (!std::exchange(has_title_, true))
        out_.write("\n\nOUTPUT TRANSLATION MAP");
    out_.print("%s%08lx..%08lx  Page=%d  Width=%d", rule, range.first(), range.last(), range.page,
               range.device_width() * byte_bits);
    if (range.name != RomRange::default_name)
        out_.print("  \"%s\"", range.name);
    out_.write(rule);

    // In image mode an empty range still has contents, since fill covers it from end to end, so it
    // goes on to list its files.
    if (placements.empty() && !settings_.image_mode)
        return out_.write("   NO CONTENTS\n");
    write_files(range);
    write_contents(range, placements);
}

void MapWriter::write_files(const RomRange& range) {
    // With devices of 2 bytes this is 16, so the first file is shown as [b0..b15] and the second
    // as [b16..b31].
    const std::size_t bits = range.device_width() * byte_bits;
    for (std::size_t k = 0; k < range.files.size(); ++k)
        out_.print("%17s%s [b%d..b%d]\n", k == 0 ? "OUTPUT FILES: " : "", range.files[k], k * bits,
                   (k + 1) * bits - 1);
}

// Expects the placements in ascending order without overlap: position only follows them, and a
// placement that began before it would get no fill line.
void MapWriter::write_contents(const RomRange& range, std::span<const Placement> placements) {
    out_.write('\n');
    has_items_ = false;
    Address position = range.first();
    while (!placements.empty()) {
        const Placement& placement = placements.front();
        write_fill(range, position, placement.first.address);
        std::size_t count = 1;
        // Neighbouring boot placements are taken as one table, shown as a single span, so gaps
        // between them get no fill line.
        if (placement.entry->is_boot) {
            while (count < placements.size() && placements[count].entry->is_boot)
                ++count;
            write_boot_table(placements.first(count));
        } else {
            write_item(placement.first.address, placement.last,
                       marked(placement.entry->name(), placement.entry->is_incomplete));
        }
        position = placements[count - 1].last + 1;
        placements = placements.subspan(count);
    }
    // Address has 64 bits, so a range that ends at ffffffff gives 100000000 here and does not wrap
    // to zero.
    write_fill(range, position, range.last() + 1);
}

void MapWriter::write_boot_table(std::span<const Placement> placements) {
    constexpr int indent = 36;
    const bool is_incomplete = std::ranges::any_of(
        placements, [](const Placement& part) { return part.entry->is_incomplete; });
    write_item(placements.front().first.address, placements.back().last,
               marked("BOOT TABLE", is_incomplete));
    for (const Placement& part : placements) {
        out_.print("%*s%s : ", indent, "", part.entry->name());
        // The mark is set through the entry pointer and outlives this call, so a later piece of
        // the same section prints no second destination and size.
        if (std::exchange(part.entry->is_in_map, true))
            out_.write("(continued)\n");
        else
            out_.print("dest=%08lx  size=%08lx\n", part.entry->header->s_vaddr,
                       part.entry->header->s_size);
    }
}

void MapWriter::write_item(Address first, Address last, std::string_view what) {
    out_.print("%13s%08lx..%08lx   %s\n",
               std::exchange(has_items_, true) ? "" : "CONTENTS: ", first, last, what);
}

// `end` lies one past the gap. Requiring first < end drops empty gaps and also keeps end - 1 from
// wrapping.
void MapWriter::write_fill(const RomRange& range, Address first, Address end) {
    if (settings_.image_mode && first < end)
        write_item(first, end - 1, format("FILL = %08lx", range.fill.value_or(0)));
}

} // namespace kavrin::rom
