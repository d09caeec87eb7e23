/*
 * Prints the use of the global and local zones and keeps the highest local figures in most_, so
 * one MemoryStatistics must serve all functions whose maxima are wanted.
 */
#include "opt/trace/memory_stats.h"

namespace kavrin::opt {

void MemoryStatistics::print_memory_statistics(Trace& trace, const Zone& global_zone,
                                               const Zone& local_zone) {
    const Zone::Usage& global = global_zone.usage();
    const Zone::Usage& local = local_zone.usage();
    // Updated before printing, so the current function counts: after zones of 300 and 200 bytes,
    // the second report shows 200 allocated and 300 at most. The three maxima are independent and
    // may stem from different functions.
    most_.bytes = std::max(most_.bytes, local.bytes);
    most_.calls = std::max(most_.calls, local.calls);
    most_.largest_request = std::max(most_.largest_request, local.largest_request);
    const std::size_t fragmentation = 0; // an arena fills its memory front to back

    trace.print("\n ==== MEMORY USAGE STATISTICS ====\n");
    trace.print("%10d BYTES FOR LARGEST REQUEST/GLOBAL ZONE\n", global.largest_request);
    // The maximum so far, not the current zone's figure.
    trace.print("%10d BYTES FOR LARGEST REQUEST/LOCAL ZONE\n", most_.largest_request);
    trace.print("%10d BYTES ALLOCATED IN THE GLOBAL ZONE\n", global.bytes);
    trace.print("%10d BYTES ALLOCATED IN THE LOCAL ZONE\n", local.bytes);
    trace.print("%10d MAX BYTES ALLOCATED IN THE LOCAL ZONE\n", most_.bytes);
    trace.print("%10d BYTES LOST TO FRAGMENTATION (LOCAL)\n", fragmentation);
    trace.print("%10d MAX BYTES LOST TO FRAGMENTATION\n", fragmentation);
    trace.print("%10d CALLS FOR GLOBAL ALLOCATION\n", global.calls);
    trace.print("%10d CALLS FOR LOCAL ALLOCATION\n", local.calls);
    trace.print("%10d MAX CALLS FOR LOCAL ALLOCATION\n", most_.calls);
}

} // namespace kavrin::opt
