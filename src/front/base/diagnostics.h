// Reports problems in the source, and counts those that are errors:
//
//     "filter.c", line 12: [F092] 'gain' undefined
//
// A run that fails with every diagnostic hidden by -w still says so, once, at its end.
#pragma once

#include "common/host/console.h"
#include "front/base/messages.h"
#include "front/base/options.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace kavrin::front {

// Where the reading of the source has got to.
struct SourcePosition {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t file_changes = 1; // writers note the value at which they last named the file

    void enter(std::string name, std::uint32_t at_line) {
        file = std::move(name);
        line = at_line;
        ++file_changes;
    }
};

// Ends the run in failure. The reason has been reported.
struct Abort {};

class Diagnostics {
public:
    Diagnostics(const Options& options, const SourcePosition& position, Console& console)
        : options_(options), position_(position), console_(console) {}

    // Throws Abort when this is one error too many.
    template <class... Args>
    void report(const Message<Args...>& message, std::type_identity_t<Args>... args) {
        report_at(position_.line, message, args...);
    }

    // For what is judged only after the reading has gone on, at an earlier line of the file.
    template <class... Args>
    void report_at(std::uint32_t line, const Message<Args...>& message,
                   std::type_identity_t<Args>... args) {
        report_error(message.severity, line, message.number,
                     format<Args...>(message.text, args...));
    }

    template <class... Args>
    [[noreturn]] void abort(const Message<Args...>& message, std::type_identity_t<Args>... args) {
        report(message, args...);
        throw Abort();
    }

    int error_count() const { return error_count_; }

    // For a run that the source made fail: a word, if -w hid every reason.
    void report_hidden_failure() const;

private:
    void report_error(Severity severity, std::uint32_t line, int number, std::string_view text);

    const Options& options_;
    const SourcePosition& position_;
    Console& console_;
    int error_count_ = 0;
    int shown_count_ = 0;
    int hidden_count_ = 0;
};

} // namespace kavrin::front
