/*
 * Runs the phases in order: deletion names the temporaries, insertion computes them where the
 * placement asks, and the updates follow; if none was named, the last two are skipped.
 */
#include "opt/redundancy/gcse.h"

#include "opt/redundancy/deletion.h"
#include "opt/redundancy/insertion.h"
#include "opt/redundancy/temp_updates.h"

namespace kavrin::opt {

CseTemps gcse(Function& fn, const Dataflow& flow) {
    fn.trace.entering("gcse");
    const Placement placement = solve_placement(fn, flow);
    CseTemps temps(fn, flow.triples);
    delete_redundant(fn, flow, placement, temps);
    if (!temps.triples().empty()) {
        insert_computations(fn, flow, placement, temps);
        update_temps(fn, flow, placement, temps);
    }
    return temps;
}

} // namespace kavrin::opt
