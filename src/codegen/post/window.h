// The stretch of a function that the post-pass can still change: the last 32 lines that were read
// and not yet written. Instructions and labels form a chain that looks through the comments and
// directives between them.
#pragma once

#include "codegen/emit/line.h"

#include <cstddef>
#include <deque>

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
    bool empty() const { return entries_.empty(); }
    bool full() const { return entries_.size() == capacity; }

    WindowEntry& head() { return entries_.front(); }
    void drop_head() { entries_.pop_front(); }

    WindowEntry& add(Line line) {
        WindowEntry& entry = entries_.emplace_back();
        static_cast<Line&>(entry) = std::move(line);
        entry.position = added_++;
        return entry;
    }

    // These follow the chain, and give null at the edge of the window.
    WindowEntry* next(const WindowEntry& entry) {
        for (std::size_t i = index_of(entry) + 1; i < entries_.size(); ++i)
            if (is_chained(i))
                return &entries_[i];
        return nullptr;
    }
    WindowEntry* previous(const WindowEntry& entry) { return last_before(index_of(entry)); }
    WindowEntry* last() { return last_before(entries_.size()); }

private:
    static constexpr std::size_t capacity = 32;

    std::size_t index_of(const WindowEntry& entry) const {
        return entry.position - entries_.front().position;
    }
    bool is_chained(std::size_t i) const { return entries_[i].in_chain && !entries_[i].removed; }

    WindowEntry* last_before(std::size_t i) {
        while (i-- > 0)
            if (is_chained(i))
                return &entries_[i];
        return nullptr;
    }

    std::deque<WindowEntry> entries_;
    std::size_t added_ = 0;
};

} // namespace kavrin::codegen
