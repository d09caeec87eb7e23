// Which of the registers that variables may get are changed by calls, and by the operations that
// the code generator hands to a run-time routine or a repeat block.
#pragma once

#include "opt/ir/tree.h"
#include "opt/options.h"

#include <functional>
#include <map>
#include <string>

namespace kavrin::opt {

// At level 3 a call to a function compiled earlier in the file changes only what that one changes.
class CallClobbers {
public:
    explicit CallClobbers(const Options& options) : options_(options) {}

    RegisterSet of_call(const Node* call) const;
    void record(const Symbol& function, RegisterSet changed_regs);

private:
    const Options& options_;
    std::map<std::string, RegisterSet, std::less<>> changed_by_;
};

// Whether the operation needs the repeat registers: a division of integers, or a long copy.
bool needs_runtime_call(const Node* node);

// The second generation's division routines also change R10 or R11.
RegisterSet m71_division_clobbers(const Node* node);

} // namespace kavrin::opt
