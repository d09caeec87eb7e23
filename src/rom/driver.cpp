/*
 * Runs a conversion from the arguments to the exit status. Settings are read first, then the
 * executable, then the selection of sections, and each stage must pass its check before the next
 * begins. Output files are planned only after all these checks, so refused input leads to no
 * output. Failures travel as exceptions up to run, which turns them into a message and a status.
 */
#include "rom/driver.h"

#include "rom/commands/command_line.h"
#include "rom/converter.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kavrin::rom {
namespace {

// The two settings are tested separately, so the details of a verbose run appear even when it is
// quiet.
void announce(const Executable& executable, const Selection& selection, const Settings& settings,
              Console& console) {
    if (!settings.quiet)
        console.print("Translating %s to %s format...\n", settings.input_name,
                      info(settings.format).name);
    if (settings.verbose)
        console.print("   %d sections, %s format, %s data\n   No reloc\n", selection.entries.size(),
                      executable.byte_reversed ? "swapped" : "unswapped",
                      executable.data_big_endian ? "big-E" : "little-E");
}

// The files of every range, in order.
std::vector<std::string> image_names(const Settings& settings) {
    std::vector<std::string> names;
    for (const RomRange& range : settings.ranges)
        names.insert(names.end(), range.files.begin(), range.files.end());
    return names;
}

// Every file that the run is to write, the map first.
std::vector<std::string> planned_outputs(const Settings& settings) {
    // OutputFiles is given these names before any of the files is created.
    std::vector<std::string> names;
    if (settings.map_file)
        names.push_back(*settings.map_file);
    std::ranges::move(image_names(settings), std::back_inserter(names));
    return names;
}

// A map that cannot be opened costs the conversion nothing.
std::unique_ptr<OutputFile> open_map(const Settings& settings, OutputFiles& files,
                                     Reporter& reporter) {
    if (!settings.map_file)
        return nullptr;
    std::unique_ptr<OutputFile> map = files.create_map(*settings.map_file, image_names(settings));
    // Only a warning: write_images carries on without a map when it gets null.
    if (!map)
        reporter.warning("cannot open map file %s: %s", *settings.map_file, files.why());
    return map;
}

void write_images(const Executable& executable, Selection& selection, const Settings& settings,
                  OutputFiles& files, Reporter& reporter) {
    // Declared before the MapWriter that is built on it, so that it is destroyed after it.
    const std::unique_ptr<OutputFile> map_file = open_map(settings, files, reporter);
    std::optional<MapWriter> map;
    if (map_file)
        map.emplace(*map_file, settings).write_map_header(executable, selection);

    // The image gets a null pointer when there is no map.
    Image image(settings, selection.output_order, executable.entry_point, files,
                map ? &*map : nullptr, reporter);
    convert_sections(executable, selection, image, settings, reporter.console());
    // The map is committed only after the image is finished, so an exception on the way leaves it
    // uncommitted.
    image.finish_image();
    if (map_file)
        files.commit(std::array{map_file.get()}, "map");
}

// Any exception passes through here, so that unfinished outputs are dealt with while `files` still
// exists. It is then thrown on for run to report.
void write_outputs(const Executable& executable, Selection& selection, const Settings& settings,
                   Reporter& reporter) {
    OutputFiles files(settings.files_read, planned_outputs(settings), reporter);
    try {
        write_images(executable, selection, settings, files, reporter);
    } catch (...) {
        files.remove_unmade();
        throw;
    }
}

void convert(Arguments arguments, Reporter& reporter) {
    const Settings settings = read_settings(arguments, reporter);
    // Reading the settings can report several errors without stopping, such as a range without a
    // length. They end the run here, before the executable is read.
    if (reporter.has_errors())
        reporter.fatal("fatal errors prevent conversion (aborting)");

    const Executable executable(settings.input);
    if (const std::optional<std::string_view> refusal = executable.refusal())
        reporter.fatal("%s is not executable: %s", settings.input_name, *refusal);
    Selection selection = select_sections(executable, settings, reporter);
    // Checked before write_outputs, so a file with nothing to convert leaves the outputs
    // untouched.
    if (selection.entries.empty())
        reporter.fatal("no initialized sections in %s (aborting)", settings.input_name);
    announce(executable, selection, settings, reporter.console());
    write_outputs(executable, selection, settings, reporter);
}

} // namespace

int run(Arguments arguments, Console& console) {
    // The banner comes before the settings are read, so the quiet option has to be looked for in
    // the raw arguments.
    if (!begins_with_quiet_option(arguments))
        print_banner(console, program_title);

    Reporter reporter(console);
    try {
        convert(arguments, reporter);
    } catch (const DamagedInput&) {
        reporter.error("error reading COFF file");
    } catch (const std::bad_alloc&) {
        reporter.error("out of memory (aborting)");
    } catch (const Fatal&) {
        // Nothing is printed here, unlike for the other two exceptions, which are reported as
        // errors and so reach the failure status below.
        return exit_failure;
    }
    // Errors that did not stop the conversion still make the run fail.
    return reporter.has_errors() ? exit_failure : exit_success;
}

} // namespace kavrin::rom
