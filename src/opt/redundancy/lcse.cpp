/*
 * Readies the trees, numbers their values, which marks the repetitions, and rewrites what was
 * marked. The graph is renumbered and simplified only if the rewriting reports a block that ends
 * in a constant test.
 */
#include "opt/redundancy/lcse.h"

#include "opt/flow/addresses.h"
#include "opt/flow/build_graph.h"
#include "opt/flow/comma_statements.h"
#include "opt/flow/simplify_graph.h"
#include "opt/redundancy/forms.h"
#include "opt/redundancy/local_rewrite.h"
#include "opt/redundancy/value_numbering.h"

namespace kavrin::opt {
namespace {

void prepare_lcse(Function& fn) {
    split_comma_statements(fn);
    for_each_function_node(fn, [&](Node* node) {
        if (node->is(Op::ACONV))
            expose_argument_conversion(fn, node);
    });
    mark_address_taken(fn, Followed::arguments);
}

} // namespace

void lcse(Function& fn) {
    fn.trace.entering("lcse");
    prepare_lcse(fn);
    number_values(fn);
    if (rewrite_cse_pass(fn)) {
        renumber_cfg(fn);
        simpcfg(fn);
    }
}

} // namespace kavrin::opt
