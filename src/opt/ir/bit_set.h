// A set of the numbers 0 .. size-1, for the data-flow analyses. Sets that meet in one operation
// have the same size. Iteration gives the members in increasing order:
//
//     for (int triple : deleted - cheap) ...
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kavrin::opt {

class BitSet {
    using Word = std::uint64_t;
    static constexpr int bits_per_word = 64;
    static constexpr int small_words = 2; // enough for most functions, which then allocate nothing

public:
    class Iterator {
    public:
        Iterator(const BitSet& set, int member) : set_(&set), member_(member) {}
        int operator*() const { return member_; }
        void operator++() { member_ = set_->find_from(member_ + 1); }
        bool operator==(const Iterator&) const = default;

    private:
        const BitSet* set_;
        int member_;
    };

    BitSet() = default;
    explicit BitSet(int size) : size_(size) {
        if (is_large())
            large_.resize(word_count());
    }

    static BitSet full(int size) {
        BitSet set(size);
        set.fill();
        return set;
    }

    int size() const { return size_; }

    // A number outside the range, such as the -1 of "no triple", is in no set.
    bool contains(int member) const {
        return member >= 0 && member < size_ && (words()[word_of(member)] & bit_of(member));
    }
    void add(int member) { words()[word_of(member)] |= bit_of(member); }
    void remove(int member) { words()[word_of(member)] &= ~bit_of(member); }

    void clear() { std::ranges::fill(words(), Word{0}); }
    void fill() {
        std::ranges::fill(words(), ~Word{0});
        if (size_ % bits_per_word != 0)
            words().back() = bit_of(size_) - 1;
    }

    bool empty() const {
        return std::ranges::all_of(words(), [](Word word) { return word == 0; });
    }
    int count() const {
        int members = 0;
        for (const Word word : words())
            members += std::popcount(word);
        return members;
    }
    bool intersects(const BitSet& other) const {
        const std::span<const Word> mine = words(), theirs = other.words();
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (mine[i] & theirs[i])
                return true;
        return false;
    }

    // Union that tells whether the set grew.
    bool merge(const BitSet& other) {
        Word gained = 0;
        combine(other, [&](Word a, Word b) {
            gained |= b & ~a;
            return a | b;
        });
        return gained != 0;
    }

    // Assignment that tells whether the set changed.
    bool update(BitSet other) {
        const bool changed = *this != other;
        *this = std::move(other);
        return changed;
    }

    BitSet& operator|=(const BitSet& other) {
        return combine(other, [](Word a, Word b) { return a | b; });
    }
    BitSet& operator&=(const BitSet& other) {
        return combine(other, [](Word a, Word b) { return a & b; });
    }
    BitSet& operator-=(const BitSet& other) {
        return combine(other, [](Word a, Word b) { return a & ~b; });
    }

    friend BitSet operator|(BitSet a, const BitSet& b) { return std::move(a |= b); }
    friend BitSet operator&(BitSet a, const BitSet& b) { return std::move(a &= b); }
    friend BitSet operator-(BitSet a, const BitSet& b) { return std::move(a -= b); }
    bool operator==(const BitSet&) const = default;

    Iterator begin() const { return {*this, find_from(0)}; }
    Iterator end() const { return {*this, size_}; }

private:
    static std::size_t word_of(int member) {
        return static_cast<std::size_t>(member) / bits_per_word;
    }
    static Word bit_of(int member) { return Word{1} << (member % bits_per_word); }

    bool is_large() const { return size_ > small_words * bits_per_word; }
    std::size_t word_count() const { return word_of(size_ + bits_per_word - 1); }
    std::span<Word> words() {
        return is_large() ? std::span<Word>(large_) : std::span(small_).first(word_count());
    }
    std::span<const Word> words() const {
        return is_large() ? std::span<const Word>(large_) : std::span(small_).first(word_count());
    }

    template <class Operation>
    BitSet& combine(const BitSet& other, Operation operation) {
        const std::span<Word> mine = words();
        const std::span<const Word> theirs = other.words();
        for (std::size_t i = 0; i < mine.size(); ++i)
            mine[i] = operation(mine[i], theirs[i]);
        return *this;
    }

    // The smallest member that is at least `start`, or the size.
    int find_from(int start) const {
        if (start >= size_)
            return size_;
        const std::span<const Word> mine = words();
        std::size_t i = word_of(start);
        Word rest = mine[i] & ~(bit_of(start) - 1);
        while (rest == 0 && ++i < mine.size())
            rest = mine[i];
        return rest == 0 ? size_ : static_cast<int>(i) * bits_per_word + std::countr_zero(rest);
    }

    int size_ = 0;
    std::array<Word, small_words> small_{};
    std::vector<Word> large_;
};

} // namespace kavrin::opt
