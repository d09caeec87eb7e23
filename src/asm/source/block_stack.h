// The conditional and loop blocks that are open, whether their lines are assembled or skipped.
#pragma once

#include "asm/source/input_stack.h"

#include <algorithm>
#include <vector>

namespace kavrin::assembler {

struct Block {
    enum class Kind : bool { conditional, loop };

    Kind kind;
    std::size_t macro_depth = 0; // where it was opened
    bool else_seen = false;
    InputStack::Mark body;         // of a loop
    std::uint32_t repetitions = 0; // still to run, the present one included; 0 while it is skipped
};

class BlockStack {
public:
    std::size_t depth() const { return blocks_.size(); }

    // False, and the block stays unknown, when there are too many.
    bool push(const Block& block) {
        constexpr std::size_t max_depth = 32;
        if (depth() == max_depth)
            return false;
        blocks_.push_back(block);
        return true;
    }

    // Null unless the innermost block is of that kind.
    Block* innermost(Block::Kind kind) {
        return !blocks_.empty() && blocks_.back().kind == kind ? &blocks_.back() : nullptr;
    }

    bool pop(Block::Kind kind) {
        if (!innermost(kind))
            return false;
        blocks_.pop_back();
        return true;
    }

    void abandon_above(std::size_t kept) { blocks_.resize(std::min(kept, depth())); }
    void abandon_from_macro_depth(std::size_t macro_depth) {
        while (!blocks_.empty() && blocks_.back().macro_depth >= macro_depth)
            blocks_.pop_back();
    }

    std::size_t running_loops() const {
        return std::ranges::count_if(blocks_, &Block::repetitions);
    }

private:
    std::vector<Block> blocks_;
};

} // namespace kavrin::assembler
