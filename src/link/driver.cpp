// A link has two passes. The first reads every input into memory, resolves the global symbols and
// collects what the command files say. The second, which runs only if the first had no errors,
// lays out the sections, relocates them and writes the result.
#include "link/driver.h"

#include "common/host/files.h"
#include "common/host/text.h"
#include "link/input/loader.h"
#include "link/input/options.h"
#include "link/input/prompts.h"
#include "link/layout/allocator.h"
#include "link/layout/dumps.h"
#include "link/layout/file_layout.h"
#include "link/layout/linker_symbols.h"
#include "link/layout/section_mapping.h"
#include "link/output/executable_writer.h"
#include "link/output/map_writer.h"
#include "link/script/expression.h"

#include <new>

namespace kavrin::link {
namespace {

void run_pass2(Link& link, Loader& loader) {
    link.trace.print(1, "STARTING PASS 2 *****************\n");
    if (link.files.empty())
        link.report.fatal("no input files");
    refuse_output_over_inputs(link);

    make_default_sections(link);
    if (link.settings.exhaustive_search)
        loader.research_archives();
    check_memory(link);
    dump_configured_memory(link, 2);

    map_sections(link);
    size_stack_and_heap(link);
    allocate_memory(link, prepare_allocation(link));
    set_file_offsets(link);

    assign_symbol_values(link);
    define_section_symbols(link);
    do_assignments(link);
    choose_entry_point(link);

    OutputSet outputs;
    std::unique_ptr<OutputFile> map = write_map(link, outputs);
    write_output_file(link, std::move(map), outputs);
    link.trace.print(1, "total work space allocated: %d\n", link.sources.total_bytes());
}

void link_program(Link& link, Arguments words) {
    Loader loader(link);
    read_search_directories(link);
    process_arguments(link, loader, words);
    if (!link.report.has_errors())
        run_pass2(link, loader);
}

// An older output would pass for the result of this link. An input is spared, even one on the
// command line that the link did not get to.
void remove_stale_output(const Link& link, Arguments words) {
    const std::string& output = link.settings.output_file_name;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool follows_o = i > 0 && equals_ignoring_case(words[i - 1], "-o");
        if (!follows_o && same_file(add_default_extension(words[i]), output))
            return;
    }
    // A symbolic link stays, and leads to no file until a link succeeds.
    if (!link.sources.includes(output))
        remove_file(output_target(output).value_or(output));
}

} // namespace

int run(Arguments arguments, Console& console) {
    if (!begins_with_quiet_option(arguments))
        print_banner(console, linker_title);

    std::vector<std::string> words(arguments.begin() + 1, arguments.end());
    Link link(console);
    try {
        if (words.empty())
            words = prompt_for_arguments(console, link.report);
        link_program(link, words);
        return link.report.has_errors() ? exit_failure : exit_success;
    } catch (const std::bad_alloc&) {
        link.report.error("out of memory, aborting");
    } catch (const FatalError&) {
    }
    remove_stale_output(link, words);
    return exit_failure;
}

} // namespace kavrin::link
