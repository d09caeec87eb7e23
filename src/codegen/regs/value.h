// A value that some handler still needs. As long as it lives, the registers of its Location are
// taken; the allocator knows where to find it, and rewrites it when it must spill one of them.
#pragma once

#include "codegen/regs/location.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kavrin::codegen {

class Value {
public:
    // A value without general registers; all others come from Allocator::hold.
    explicit Value(const Location& location = {}) : location_(location) {}
    Value(Value&& other) noexcept { take(other); }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            unlist();
            take(other);
        }
        return *this;
    }
    ~Value() { unlist(); }

    // The Location may be changed at will, as long as it gains no general register.
    Location& operator*() { return location_; }
    Location* operator->() { return &location_; }
    const Location& operator*() const { return location_; }
    const Location* operator->() const { return &location_; }

private:
    friend class Allocator;
    friend class Pin;

    void take(Value& other) {
        location_ = std::exchange(other.location_, {});
        birth_ = other.birth_;
        holders_ = std::exchange(other.holders_, nullptr);
        if (holders_)
            *std::ranges::find(*holders_, &other) = this;
    }
    void unlist() {
        if (holders_)
            std::erase(*std::exchange(holders_, nullptr), this);
    }

    Location location_;
    std::vector<Value*>* holders_ = nullptr; // the allocator's list, while this is on it
    std::uint64_t birth_ = 0;
    int pins_ = 0;
};

// Keeps an operand that is ready for an instruction from being spilled while the other one is made
// ready. A pin never lasts across the generation of a subtree.
class Pin {
public:
    explicit Pin(Value& value) : value_(value) { ++value_.pins_; }
    ~Pin() { --value_.pins_; }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

private:
    Value& value_;
};

} // namespace kavrin::codegen
