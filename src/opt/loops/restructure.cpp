#include "opt/loops/restructure.h"

#include "opt/flow/simplify_graph.h"
#include "opt/loops/counted.h"
#include "opt/loops/nested.h"
#include "opt/loops/unroll.h"
#include "opt/propagate/dead_assignments.h"
#include "opt/propagate/fast_constants.h"

namespace kavrin::opt {
namespace {

void clean_up(Function& fn) {
    elim_dead_assigns(fn);
    simpcfg(fn);
}

} // namespace

void restructure_loops(Function& fn, const Dataflow& flow, const CseTemps& temps) {
    fn.trace.entering("restructure_loops");
    restructure_counted_loops(fn, flow, temps);
    fast_CP(fn);

    while (restructure_nested_loops(fn)) {
        clean_up(fn);
        fn.trace.print("\n\n\t\t\t---------- RE-ENTERING 'restructure_loops' -------\n");
    }

    bool transformed = false;
    for (Block* block : fn.cfg)
        if (block->loop_count)
            transformed |= transform_loop(fn, block);
    if (transformed)
        clean_up(fn);
}

} // namespace kavrin::opt
