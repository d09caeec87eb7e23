/*
 * Ends the arena's objects and supplies its chunks, which stay allocated across resets and are
 * opened again in the same order.
 */
#include "common/host/arena.h"

#include <algorithm>

namespace kavrin {

void Arena::reset() {
    // Last made goes first, so an object may still use earlier ones in its destructor.
    for (; !cleanups_.empty(); cleanups_.pop_back())
        cleanups_.back().destroy(cleanups_.back().object);
    open_chunks_ = 0;
    free_ = nullptr;
    room_ = 0;
    bytes_used_ = 0;
}

void Arena::open_chunk(std::size_t least_size) {
    constexpr std::size_t usual_size = 32 * 1024;
    if (open_chunks_ == chunks_.size())
        chunks_.emplace_back();
    Chunk& chunk = chunks_[open_chunks_];
    // A chunk not yet opened since the last reset holds no live object, so one that is too small
    // can be replaced.
    if (!chunk.bytes || chunk.size < least_size) {
        const std::size_t size = std::max(least_size, usual_size);
        chunk = {std::make_unique_for_overwrite<std::byte[]>(size), size};
    }
    ++open_chunks_;
    free_ = chunk.bytes.get();
    room_ = chunk.size;
}

} // namespace kavrin
