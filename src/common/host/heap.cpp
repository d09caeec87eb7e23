#include "common/host/heap.h"

#ifdef __GLIBC__
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace kavrin {
namespace {

#ifdef __GLIBC__

constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t heap_size = 128 * huge_page; // of addresses; only what is touched is memory

// False when another allocator has taken the place of the library's, as a sanitizer's does.
bool keep_one_growing_heap() {
    constexpr int accepted = 1, never = -1;
    return ::mallopt(M_ARENA_MAX, 1) == accepted && ::mallopt(M_MMAP_MAX, 0) == accepted &&
           ::mallopt(M_TRIM_THRESHOLD, never) == accepted;
}

// Takes the whole heap as one block, and gives back all of it that lies in huge pages.
void* make_padding() {
    auto* block = static_cast<char*>(keep_one_growing_heap() ? std::malloc(heap_size) : nullptr);
    if (!block)
        return nullptr;
    const std::size_t padding = huge_page - reinterpret_cast<std::uintptr_t>(block) % huge_page;
    ::madvise(block + padding, heap_size - huge_page, MADV_HUGEPAGE);
    return std::realloc(block, padding);
}

#else

void* make_padding() {
    return nullptr;
}

#endif

} // namespace

HeapPadding tune_heap() {
    return {make_padding(), &std::free};
}

} // namespace kavrin
