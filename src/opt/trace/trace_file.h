// The trace that -# asks for. Printing to it does nothing without the option, but the arguments are
// still computed, so a line that renders a tree is guarded:
//
//     if (fn.trace)
//         fn.trace.print("\tDeletion: %s\n", expr_text(node));
#pragma once

#include "common/host/console.h"

namespace kavrin::opt {

class Trace {
public:
    // `file` is null when there is no trace.
    Trace(Console& console, TextOutput* file, int debug_level)
        : console_(console), file_(file), debug_level_(debug_level) {}

    explicit operator bool() const { return file_ != nullptr; }

    // -##: the longer listings are wanted too.
    bool verbose() const { return debug_level_ >= 2; }

    template <class... Args>
    void print(Format<Args...> format, const Args&... args) {
        if (file_)
            file_->print<Args...>(format, args...);
    }

    // The heading of a phase, which ends in so many dashes.
    void entering(std::string_view phase, int dashes = 10) {
        print("\n\n\t\t\t---------- ENTERING '%s' %.*s\n", phase, dashes, "--------------------");
    }

    // For the few messages that the user sees with or without a trace.
    Console& console() { return console_; }

    // To the console and to the trace.
    template <class... Args>
    void announce(Format<Args...> format, const Args&... args) {
        console_.print<Args...>(format, args...);
        print<Args...>(format, args...);
    }

private:
    Console& console_;
    TextOutput* file_;
    int debug_level_;
};

} // namespace kavrin::opt
