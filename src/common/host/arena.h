// Storage for graphs whose nodes point at each other without owning. Objects are made one by one,
// never move, and all die together with the arena or at `reset`.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kavrin {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { reset(); }

    template <class T, class... Args>
    T* make(Args&&... args) {
        T* object = new (allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
        if constexpr (!std::is_trivially_destructible_v<T>)
            cleanups_.push_back({object, [](void* erased) { static_cast<T*>(erased)->~T(); }});
        return object;
    }

    template <class T>
    std::span<T> copy(std::span<const T> items) {
        static_assert(std::is_trivially_destructible_v<T>);
        T* first = static_cast<T*>(allocate(items.size_bytes(), alignof(T)));
        std::uninitialized_copy(items.begin(), items.end(), first);
        return {first, items.size()};
    }

    std::string_view copy(std::string_view text) {
        return {copy(std::span<const char>(text)).data(), text.size()};
    }

    // Destroys every object, and keeps the memory for the next ones.
    void reset();

    std::size_t bytes_used() const { return bytes_used_; }

private:
    struct Chunk {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size;
    };
    struct Cleanup {
        void* object;
        void (*destroy)(void*);
    };

    void* allocate(std::size_t size, std::size_t alignment) {
        if (!free_ || !std::align(alignment, size, free_, room_))
            open_chunk(size);
        bytes_used_ += size;
        room_ -= size;
        return std::exchange(free_, static_cast<std::byte*>(free_) + size);
    }

    void open_chunk(std::size_t least_size);

    std::vector<Chunk> chunks_;
    std::size_t open_chunks_ = 0;
    void* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t bytes_used_ = 0;
    std::vector<Cleanup> cleanups_;
};

} // namespace kavrin
