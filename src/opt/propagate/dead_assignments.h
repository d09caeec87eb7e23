// Removes the assignments to register candidates whose value nothing reads, in one backward pass
// over the live sets, and drops the candidates that are then no longer referred to.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

enum class Delay : std::uint8_t {
    no,
    yes, // delay_assignments follows, while the live sets are fresh
};

void elim_dead_assigns(Function& fn, Delay delay = Delay::no);

} // namespace kavrin::opt
