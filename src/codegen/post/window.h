// The stretch of a function that the post-pass can still change: the last 32 lines that were read
// and not yet written. Instructions and labels form a chain that looks through the comments and
// directives between them.
#pragma once

#include "codegen/emit/line.h"

#include <array>
#include <cstddef>

namespace kavrin::codegen {

enum class Delay : std::uint8_t {
    none,
    planned, // the delayed form will be written in front of its first slot
    written, // it has been; the entry only marks where the branch takes effect
};

struct WindowEntry : Line {
    std::size_t position = 0;
    bool in_chain = true;
    bool removed = false;

    Label end_label; // this is the last instruction of that repeat block
    int nops = 0;    // to be written behind it
    // An RPTS or a delayed branch that is already written counts on this very instruction.
    bool pinned = false;

    WindowEntry* delayed_branch = nullptr; // to be written in front of this entry
    Delay delay = Delay::none;
    bool protects_sp = false; // a branch that must stay, because a slot changes or reads SP

    bool is_jump() const {
        return !condition && (kind == LineKind::branch || kind == LineKind::register_branch);
    }
    bool touches_sp() const { return kind == LineKind::stack_adjust || kind == LineKind::reads_sp; }
};

class Window {
public:
    bool empty() const { return begin_ == end_; }
    bool full() const { return end_ - begin_ == capacity; }

    WindowEntry& head() { return at(begin_); }
    void drop_head() { ++begin_; }

    // The window must not be full.
    WindowEntry& add(Line&& line) {
        WindowEntry& entry = at(end_);
        entry = {std::move(line), end_++};
        return entry;
    }

    // These follow the chain, and give null at the edge of the window.
    WindowEntry* next(const WindowEntry& entry) {
        for (std::size_t position = entry.position + 1; position < end_; ++position)
            if (is_chained(position))
                return &at(position);
        return nullptr;
    }
    WindowEntry* previous(const WindowEntry& entry) { return last_before(entry.position); }
    WindowEntry* last() { return last_before(end_); }

private:
    static constexpr std::size_t capacity = 32;

    WindowEntry& at(std::size_t position) { return ring_[position % capacity]; }
    bool is_chained(std::size_t position) { return at(position).in_chain && !at(position).removed; }

    WindowEntry* last_before(std::size_t position) {
        while (position-- > begin_)
            if (is_chained(position))
                return &at(position);
        return nullptr;
    }

    std::array<WindowEntry, capacity> ring_;
    std::size_t begin_ = 0; // positions count every line that was ever added
    std::size_t end_ = 0;
};

} // namespace kavrin::codegen
