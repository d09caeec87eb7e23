// The optimizer proper: reads, transforms and writes one function after the other.
#pragma once

#include "common/ifile/reader.h"
#include "opt/options.h"
#include "opt/trace/trace_file.h"

#include <string>

namespace kavrin::opt {

// `in` stands behind its signature. Throws Abort when it cannot go on.
void optimize_file(ifile::Reader& in, TextOutput& output, const Options& options, Trace& trace,
                   std::string command_line_comment);

} // namespace kavrin::opt
