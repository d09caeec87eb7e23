#include "opt/phases.h"

#include "opt/flow/build_graph.h"
#include "opt/flow/rotate_loops.h"
#include "opt/flow/simplify_graph.h"
#include "opt/io/reader.h"
#include "opt/io/writer.h"
#include "opt/loops/restructure.h"
#include "opt/propagate/copy_walk.h"
#include "opt/propagate/fast_constants.h"
#include "opt/propagate/increments.h"
#include "opt/redundancy/gcse.h"
#include "opt/redundancy/lcse.h"
#include "opt/regalloc/allocate.h"
#include "opt/trace/dumps.h"
#include "opt/trace/memory_stats.h"
#include "opt/transform/output_forms.h"
#include "opt/transform/sequencing.h"

namespace kavrin::opt {
namespace {

void optimize_function(Function& fn, ProcedureTable& procedures, CallClobbers& clobbers) {
    sequence_function(fn, procedures);
    build_cfg(fn);
    simpcfg(fn);
    fast_CP(fn);

    if (fn.options.opt_level >= 2 && fn.cfg.bb_count > 1) {
        copyprop(fn);
        if (const std::optional<Dataflow> flow = annotate_cfg(fn)) {
            const CseTemps temps = gcse(fn, *flow);
            restructure_loops(fn, *flow, temps);
        }
    }
    if (fn.options.opt_level >= 1) {
        copyprop(fn);
        lcse(fn);
        propagate_increments(fn);
    }

    allocate_regs(fn, clobbers);
    // How the loop phases and the allocation have left the blocks, for those who follow them.
    if (fn.trace.verbose())
        dump_blocks(fn.trace, fn.cfg.first(), fn.cfg.last());
    simpcfg(fn, Stage::late);
    rotate_loops(fn);
    unsimp_function(fn);
}

} // namespace

void optimize_file(ifile::Reader& in, TextOutput& output, const Options& options, Trace& trace,
                   std::string command_line_comment) {
    Zone global_zone;
    RecordWriter out(output, trace);
    Reader reader(in, out, global_zone, std::move(command_line_comment));
    ProcedureTable procedures(global_zone);
    CallClobbers clobbers(options);
    MemoryStatistics statistics;

    for (;;) {
        Function fn(options, trace, reader.externals());
        if (!reader.read_function(fn))
            return out.finish();
        if (fn.inline_request)
            procedures.record_integrable(fn);
        if (!fn.no_output) {
            optimize_function(fn, procedures, clobbers);
            write_function(fn, out);
        }
        statistics.print_memory_statistics(trace, global_zone, fn.zone);
    }
}

} // namespace kavrin::opt
