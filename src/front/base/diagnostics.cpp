#include "front/base/diagnostics.h"

namespace kavrin::front {

void Diagnostics::report_error(Severity severity, std::uint32_t line, int number,
                               std::string_view text) {
    constexpr std::string_view severity_letters = "WEFI";
    constexpr int max_errors = 30;

    const int level = static_cast<int>(severity);
    if (level >= options_.warning_threshold)
        console_.print("\"%s\", line %u: [%c%03d] %s\n", position_.file, line,
                       severity_letters[level], number, text);
    if (level > options_.error_threshold && ++error_count_ == max_errors) {
        console_.write(">> Too many errors, aborting\n");
        throw Abort();
    }
}

} // namespace kavrin::front
