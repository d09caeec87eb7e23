// A set of the numbers 0 .. size-1, for the data-flow analyses. Sets that meet in one operation
// have the same size. Iteration gives the members in increasing order:
//
//     for (int triple : deleted - cheap) ...
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kavrin::opt {

class BitSet {
    using Word = std::uint64_t;
    static constexpr int bits_per_word = 64;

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
    explicit BitSet(int size) : words_(word_of(size + bits_per_word - 1)), size_(size) {}

    static BitSet full(int size) {
        BitSet set(size);
        set.fill();
        return set;
    }

    int size() const { return size_; }

    // A number outside the range, such as the -1 of "no triple", is in no set.
    bool contains(int member) const {
        return member >= 0 && member < size_ && (words_[word_of(member)] & bit_of(member));
    }
    void add(int member) { words_[word_of(member)] |= bit_of(member); }
    void remove(int member) { words_[word_of(member)] &= ~bit_of(member); }

    void clear() { std::fill(words_.begin(), words_.end(), Word{0}); }
    void fill() {
        std::fill(words_.begin(), words_.end(), ~Word{0});
        if (size_ % bits_per_word != 0)
            words_.back() = bit_of(size_) - 1;
    }

    bool empty() const {
        return std::all_of(words_.begin(), words_.end(), [](Word word) { return word == 0; });
    }
    int count() const {
        int members = 0;
        for (const Word word : words_)
            members += std::popcount(word);
        return members;
    }
    bool intersects(const BitSet& other) const {
        for (std::size_t i = 0; i < words_.size(); ++i)
            if (words_[i] & other.words_[i])
                return true;
        return false;
    }

    // Union that tells whether the set grew.
    bool merge(const BitSet& other) {
        Word gained = 0;
        for (std::size_t i = 0; i < words_.size(); ++i) {
            gained |= other.words_[i] & ~words_[i];
            words_[i] |= other.words_[i];
        }
        return gained != 0;
    }

    // Assignment that tells whether the set changed.
    bool update(BitSet other) {
        words_.swap(other.words_);
        return words_ != other.words_;
    }

    BitSet& operator|=(const BitSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i)
            words_[i] |= other.words_[i];
        return *this;
    }
    BitSet& operator&=(const BitSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i)
            words_[i] &= other.words_[i];
        return *this;
    }
    BitSet& operator-=(const BitSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i)
            words_[i] &= ~other.words_[i];
        return *this;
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

    // The smallest member that is at least `start`, or the size.
    int find_from(int start) const {
        if (start >= size_)
            return size_;
        std::size_t i = word_of(start);
        Word rest = words_[i] & ~(bit_of(start) - 1);
        while (rest == 0 && ++i < words_.size())
            rest = words_[i];
        return rest == 0 ? size_ : static_cast<int>(i) * bits_per_word + std::countr_zero(rest);
    }

    std::vector<Word> words_;
    int size_ = 0;
};

} // namespace kavrin::opt
