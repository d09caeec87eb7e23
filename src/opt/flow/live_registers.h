// Which registers hold a variable that may still be read. The code generator is told after every
// statement, so that it may compute in a variable's register from the variable's last use on.
#pragma once

#include "opt/flow/live_analysis.h"

#include <vector>

namespace kavrin::opt {

class LiveRegisters {
public:
    explicit LiveRegisters(const Function& fn);

    // The registers live in front of each of the block's statements, and then behind the last.
    std::vector<RegisterSet> around_statements(const Block& block) const;

private:
    LiveTable<RegisterSet> table_;
};

} // namespace kavrin::opt
