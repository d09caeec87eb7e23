// The abnormal end. A phase that cannot go on calls optimizer_abort; the driver prints the message,
// removes the output and keeps the input, from which the shell then compiles unoptimized code.
#pragma once

#include <string>
#include <utility>

namespace kavrin::opt {

struct Abort {
    std::string message; // printed as it stands, line ends included
};

[[noreturn]] inline void optimizer_abort(std::string message) {
    throw Abort{std::move(message)};
}

} // namespace kavrin::opt
