// What a name is made of, and tables that are searched by name, with or without regard to case.
#pragma once

#include "common/host/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::assembler {

constexpr std::size_t max_name_length = 32;

constexpr bool is_name_start(char c) {
    return is_letter(c) || c == '_' || c == '$';
}

// The scanner asks this of nearly every character, so it is looked up.
inline constexpr std::array<bool, 256> name_chars = [] {
    std::array<bool, 256> chars{};
    for (int c = 0; c < 256; ++c)
        chars[c] = is_name_start(static_cast<char>(c)) || is_digit(static_cast<char>(c));
    return chars;
}();
constexpr bool is_name_char(char c) {
    return name_chars[static_cast<std::uint8_t>(c)];
}

enum class LetterCase : bool { significant, folded };

// An open hash table. Entries never move.
template <class T>
class NameMap {
public:
    explicit NameMap(LetterCase letter_case) : folds_(letter_case == LetterCase::folded) {}

    bool empty() const { return slots_.empty(); }
    bool same_name(std::string_view a, std::string_view b) const {
        return a == b || (folds_ && equals_ignoring_case(a, b));
    }

    const T* find(std::string_view name) const { return find_value(name); }
    T* find(std::string_view name) { return find_value(name); }

    T& operator[](std::string_view name) {
        if (T* value = find(name))
            return *value;
        if (2 * ++count_ > slots_.size())
            grow();
        std::unique_ptr<Entry>& entry = slots_[slot_for(name)];
        entry = std::make_unique<Entry>(Entry{std::string(name)});
        return entry->value;
    }

private:
    struct Entry {
        std::string name;
        T value{};
    };

    T* find_value(std::string_view name) const {
        Entry* entry = empty() ? nullptr : slots_[slot_for(name)].get();
        return entry ? &entry->value : nullptr;
    }

    // The slot that holds the name, or the free one that it would get.
    std::size_t slot_for(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash(name) & mask;
        while (slots_[slot] && !same_name(slots_[slot]->name, name))
            slot = (slot + 1) & mask;
        return slot;
    }

    void grow() {
        constexpr std::size_t least_size = 16;
        std::vector<std::unique_ptr<Entry>> old(std::max(2 * slots_.size(), least_size));
        old.swap(slots_);
        for (std::unique_ptr<Entry>& entry : old)
            if (entry)
                slots_[slot_for(entry->name)] = std::move(entry);
    }

    std::size_t hash(std::string_view name) const {
        constexpr char case_bit = 'a' ^ 'A';
        constexpr std::uint64_t golden_ratio = 0x9E3779B97F4A7C15;
        const char ignored = folds_ ? case_bit : 0;
        std::uint64_t hash = 0;
        for (const char c : name)
            hash = (hash + static_cast<std::uint8_t>(c | ignored)) * golden_ratio;
        return hash >> 32;
    }

    std::vector<std::unique_ptr<Entry>> slots_; // a power of two, and at most half in use
    std::size_t count_ = 0;
    bool folds_;
};

} // namespace kavrin::assembler
