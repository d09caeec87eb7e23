// An arena that counts what is asked of it, for the trace. The global zone lasts for the run; each
// function has a local zone that dies with it.
#pragma once

#include "common/host/arena.h"

#include <algorithm>
#include <cstddef>

namespace kavrin::opt {

class Zone {
public:
    struct Usage {
        std::size_t bytes = 0;
        std::size_t calls = 0;
        std::size_t largest_request = 0;
    };

    template <class T>
    T* make() {
        count(sizeof(T));
        return arena_.make<T>();
    }

    template <class T>
    std::span<const T> save(std::span<const T> items) {
        count(items.size_bytes());
        return arena_.copy(items);
    }

    std::string_view save(std::string_view text) {
        count(text.size());
        return arena_.copy(text);
    }

    const Usage& usage() const { return usage_; }

private:
    void count(std::size_t bytes) {
        usage_.bytes += bytes;
        ++usage_.calls;
        usage_.largest_request = std::max(usage_.largest_request, bytes);
    }

    Arena arena_;
    Usage usage_;
};

} // namespace kavrin::opt
