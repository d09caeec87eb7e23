// The place in an object that the next value of its initializer is for.
//
// There is a level for each aggregate that is being filled, and for each pair of braces around a
// scalar. A level without braces ends when it is full, one with braces at its "}". Scalars that get
// no value on the way are counted, so that the output can skip them.
#pragma once

#include "front/model/symbol.h"

#include <span>
#include <utility>
#include <vector>

namespace kavrin::front {

class InitializerCursor {
public:
    struct Level {
        Type type;
        bool is_aggregate; // otherwise its one element is the whole of `type`
        bool is_braced;
        std::size_t length;
        std::size_t position = 0;
        std::uint64_t scalars_passed = 0;
    };

    void begin(const Type& object);

    // Level 0 holds the object itself.
    std::span<const Level> levels() const { return levels_; }
    int aggregate_depth() const { return aggregate_depth_; }

    bool is_full() const { return levels_.back().position >= levels_.back().length; }

    // No type when the level is full.
    Type element_type() const;

    // Goes into the current element.
    void enter(bool is_braced);
    void close_brace();

    // Goes on to the next element of this level, even if there is none.
    void step();

    // Leaves out what remains of this level.
    void pass_rest();

    // Leaves the levels that have ended by being full.
    void settle();

    // How many scalars were left out since the last call.
    std::uint64_t take_skipped() { return std::exchange(skipped_, 0); }

    // Leaves all levels. If the object is an array, says how many of its elements were begun.
    std::size_t finish();

private:
    void leave();
    void pass_unnamed_fields();

    std::vector<Level> levels_;
    int aggregate_depth_ = 0;
    std::uint64_t skipped_ = 0;
    std::size_t outermost_count_ = 0;
};

} // namespace kavrin::front
