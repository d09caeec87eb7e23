// What a name is made of, and tables that are searched by name, with or without regard to case.
#pragma once

#include "common/host/text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kavrin::assembler {

constexpr std::size_t max_name_length = 32;

constexpr bool is_name_start(char c) {
    return is_letter(c) || c == '_' || c == '$';
}
constexpr bool is_name_char(char c) {
    return is_name_start(c) || is_digit(c);
}

// The longest beginning of `text` whose characters all pass `test`.
template <class Test>
constexpr std::string_view leading_run(std::string_view text, Test test) {
    std::size_t length = 0;
    while (length < text.size() && test(text[length]))
        ++length;
    return {text.data(), length};
}

constexpr std::string_view trim_front(std::string_view text) {
    return text.substr(leading_run(text, is_space).size());
}

constexpr std::string_view trim_back(std::string_view text) {
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

enum class LetterCase : bool { significant, folded };

// Entries never move.
template <class T>
class NameMap {
public:
    explicit NameMap(LetterCase letter_case) : entries_(0, Rule{letter_case}, Rule{letter_case}) {}

    bool empty() const { return entries_.empty(); }
    bool same_name(std::string_view a, std::string_view b) const { return entries_.key_eq()(a, b); }

    const T* find(std::string_view name) const {
        const auto found = entries_.find(name);
        return found == entries_.end() ? nullptr : &found->second;
    }
    T* find(std::string_view name) {
        const auto found = entries_.find(name);
        return found == entries_.end() ? nullptr : &found->second;
    }

    T& operator[](std::string_view name) { return entries_[std::string(name)]; }

private:
    // Both the hash function and the test for equality.
    struct Rule {
        using is_transparent = void;
        LetterCase letter_case;

        std::size_t operator()(std::string_view name) const {
            constexpr char case_bit = 'a' ^ 'A';
            const char ignored = letter_case == LetterCase::folded ? case_bit : 0;
            std::size_t hash = 0;
            for (const char c : name)
                hash = hash * 131 + static_cast<std::uint8_t>(c | ignored);
            return hash;
        }
        bool operator()(std::string_view a, std::string_view b) const {
            return a == b || (letter_case == LetterCase::folded && equals_ignoring_case(a, b));
        }
    };

    std::unordered_map<std::string, T, Rule, Rule> entries_;
};

} // namespace kavrin::assembler
