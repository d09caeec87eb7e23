// The account of the zones that ends each function's trace.
#pragma once

#include "opt/ir/zone.h"
#include "opt/trace/trace_file.h"

namespace kavrin::opt {

class MemoryStatistics {
public:
    void print_memory_statistics(Trace& trace, const Zone& global_zone, const Zone& local_zone);

private:
    Zone::Usage most_; // of any function so far
};

} // namespace kavrin::opt
