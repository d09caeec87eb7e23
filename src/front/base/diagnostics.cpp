/*
 * Prints a diagnostic or counts it as hidden, and separately decides whether it is an error, so an
 * error that -w hides still makes the run fail.
 */
#include "front/base/diagnostics.h"

namespace kavrin::front {

void Diagnostics::report_error(Severity severity, std::uint32_t line, int number,
                               std::string_view text) {
    constexpr std::string_view severity_letters = "WEFI";
    constexpr int max_errors = 30;

    const int level = static_cast<int>(severity);
    const bool is_shown = level >= options_.warning_threshold;
    ++(is_shown ? shown_count_ : hidden_count_);
    if (is_shown)
        console_.print("\"%s\", line %u: [%c%03d] %s\n", position_.file, line,
                       severity_letters[level], number, text);
    if (level > options_.error_threshold && ++error_count_ == max_errors) {
        console_.write(">> Too many errors, aborting\n");
        throw Abort();
    }
}

void Diagnostics::report_hidden_failure() const {
    if (shown_count_ == 0 && hidden_count_ > 0)
        console_.print(">> failed, with %d diagnostic%s not shown under -w\n", hidden_count_,
                       hidden_count_ == 1 ? "" : "s");
}

} // namespace kavrin::front
