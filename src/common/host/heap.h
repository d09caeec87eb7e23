// A run is short, and much of it would go into page faults: one for every 4 KiB of memory that is
// touched for the first time. So the heap is made to keep what is freed, and to lie in huge pages
// where the system has them. Nothing but speed depends on it.
#pragma once

#include <cstdlib>
#include <memory>

namespace kavrin {

// The stretch of the heap in front of its first huge page. As long as it is held, it goes unused.
using HeapPadding = std::unique_ptr<void, decltype(&std::free)>;

[[nodiscard]] HeapPadding tune_heap();

} // namespace kavrin
