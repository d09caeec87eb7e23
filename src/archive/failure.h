// An error that ends the run. The archive on disk is as it was before.
#pragma once

#include "common/host/console.h"

#include <string>

namespace kavrin::archiver {

struct Failure {
    std::string message; // with its line end
};

template <class... Args>
[[noreturn]] void fail(Format<Args...> text, const Args&... args) {
    throw Failure{format<Args...>(text, args...)};
}

inline void print_error(Console& console, std::string_view message) {
    console.print("  -->  error: %s", message);
}

} // namespace kavrin::archiver
