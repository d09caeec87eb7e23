// The trace for kvgen's developers (-#): progress and symbols on the console, trees in the debug
// file. Without -#, nothing here writes anything.
#pragma once

#include "codegen/tree/node.h"
#include "common/host/console.h"

namespace kavrin::codegen {

class Trace {
public:
    Trace(Console& console, TextOutput* debug_file) : console_(console), debug_file_(debug_file) {}

    template <class... Args>
    void show(Format<Args...> format, const Args&... args) {
        if (debug_file_)
            console_.print<Args...>(format, args...);
    }

    template <class... Args>
    void log(Format<Args...> format, const Args&... args) {
        if (debug_file_)
            debug_file_->print<Args...>(format, args...);
    }

    void dump_symbol(const Symbol& symbol);
    // One line for each node, in prefix order.
    void print_tree(const Node* node);

private:
    Console& console_;
    TextOutput* debug_file_;
};

} // namespace kavrin::codegen
