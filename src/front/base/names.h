// Identifiers, each stored once. Equal names are the same object and have the same small number, so
// the tables of macros and of symbols are plain arrays.
#pragma once

#include "common/host/arena.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kavrin::front {

// The compiler proper looks no further into an identifier; the preprocessor does.
constexpr std::size_t significant_characters = 31;

struct Name {
    std::string_view text;
    std::uint32_t id;
    std::uint32_t hash;
};

class NameTable {
public:
    const Name* intern(std::string_view text);

    // `name` cut to its significant characters.
    const Name* significant(const Name* name) {
        const bool is_long = name->text.size() > significant_characters;
        return is_long ? intern(name->text.substr(0, significant_characters)) : name;
    }

private:
    const Name*& slot_for(std::string_view text, std::uint32_t hash);
    void grow();

    Arena arena_;
    std::vector<const Name*> slots_ = std::vector<const Name*>(1024); // open addressing
    std::uint32_t count_ = 0;
};

// A value for each name, which starts out as T().
template <class T>
class ByName {
public:
    T& operator[](const Name* name) {
        if (name->id >= values_.size())
            values_.resize(2 * (name->id + std::size_t{1}));
        return values_[name->id];
    }

private:
    std::vector<T> values_;
};

} // namespace kavrin::front
