// Two loops of which one is all but the whole body of the other:
//
//     preheader;  do { outer_header;  do { inner_header ... inner_tail } while (...);
//                      outer_tail } while (...);
#pragma once

#include "opt/loops/loop_forms.h"

namespace kavrin::opt {

struct LoopNest {
    Block* preheader;
    Block* outer_header;
    Block* inner_header;
    Block* inner_tail;
    Block* outer_tail;

    BlockRange blocks() const { return {outer_header, outer_tail}; }

    // "[1,2-5] and [3-4]", for the trace.
    std::string text() const {
        return format("[%d,%d-%d] and [%d-%d]", preheader->dfn, outer_header->dfn, outer_tail->dfn,
                      inner_header->dfn, inner_tail->dfn);
    }
};

} // namespace kavrin::opt
