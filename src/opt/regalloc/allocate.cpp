/*
 * Runs register allocation for one function as a fixed sequence: live variables come first, then
 * CandidateFacts carries what is learnt about the candidates from loop analysis through conflicts
 * and packing to the assignment of storage.
 */
#include "opt/regalloc/allocate.h"

#include "opt/flow/live_variables.h"
#include "opt/regalloc/conflicts.h"
#include "opt/regalloc/loop_weights.h"
#include "opt/regalloc/packer.h"
#include "opt/regalloc/storage.h"
#include "opt/target/preferences.h"

namespace kavrin::opt {

void allocate_regs(Function& fn, CallClobbers& clobbers) {
    sym_split(fn);
    mark_incoming_arg_vars(fn);
    find_live_variables(fn, Liveness::trimmed);
    fn.trace.entering("allocate_regs");
    // Without candidates, cand_list gets no additions here and nothing is recorded in clobbers.
    if (fn.cand_count == 0)
        return;

    CandidateFacts facts{fn.cand_count};
    analyse_loops(fn, facts);
    build_conflicts(fn, facts, clobbers);
    const SymbolList reg_assigned = pack_and_assign(fn, facts);
    eliminate_cse_temps(fn);
    allocate_storage(fn, facts);

    // The code generator must see which registers are taken before it serves any request.
    SymbolList& cand_list = fn.symbols.cand_list;
    cand_list.insert(cand_list.begin(), reg_assigned.begin(), reg_assigned.end());
    clobbers.record(*fn.symbol, facts.changed_regs);
}

} // namespace kavrin::opt
