// The road of a module through kvgen. Records are taken one by one, and each statement's tree is
//
//     read -> reduced -> simplified -> numbered -> turned into lines
//
// before the next is read. At the end of a function the post-pass writes its lines as assembly
// text; the pools and the undefined references follow the last function.
#pragma once

#include "codegen/files.h"
#include "common/host/program.h"
#include "common/ifile/reader.h"

namespace kavrin::codegen {

// False after compiler errors. `input` stands behind the signature.
bool compile_module(ifile::Reader& input, Files& files, const Options& options, Arguments arguments,
                    Console& console);

} // namespace kavrin::codegen
