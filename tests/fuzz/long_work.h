// Assembly source can ask for hours of honest work, which libFuzzer would take for a hang. This is
// a rough guess at such input; what slips through has to be judged by eye.
#pragma once

#include "common/host/text.h"

#include <optional>

namespace kavrin::fuzz {

inline std::optional<std::string_view> operand_of(std::string_view name, std::string_view line) {
    const std::size_t start = line.find(name);
    if (start == line.npos)
        return std::nullopt;
    const std::vector<std::string_view> words = split(line.substr(start + name.size()), " \t");
    return words.empty() ? "" : words.front();
}

inline bool surely_ends_loop(std::string_view line) {
    const std::vector<std::string_view> words = split(line, " \t");
    return !words.empty() && words.front() == ".endloop" && is_space(line.front());
}

inline bool has_huge_loop_or_space(std::string_view source) {
    constexpr std::size_t most_space_digits = 5;
    constexpr std::size_t most_loop_digits = 4;
    constexpr std::int64_t default_repetitions = 1024;
    constexpr std::int64_t most_repetitions = 4 * default_repetitions;

    const std::string lowered = to_lower(source);
    std::vector<std::int64_t> repetitions{1}; // of a line, at each depth of nesting
    for (std::string_view rest = lowered; !rest.empty();) {
        const std::string_view line = take_line(rest);
        if (operand_of(".space", line).value_or("").size() > most_space_digits)
            return true;
        if (const auto count = operand_of(".loop", line)) {
            const std::int64_t number = leading_integer(*count);
            repetitions.push_back(repetitions.back() * (number > 0 ? number : default_repetitions));
            if (count->size() > most_loop_digits || repetitions.back() > most_repetitions)
                return true;
        } else if (surely_ends_loop(line) && repetitions.size() > 1) {
            repetitions.pop_back();
        }
    }
    return false;
}

} // namespace kavrin::fuzz
