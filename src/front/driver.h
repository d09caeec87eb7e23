// kvfront, the first pass of the compiler: one C source file becomes an intermediate file.
//
//     pp/     lines -> tokens, with directives executed and macros expanded
//     parse/  tokens -> a call for each construct
//     sema/   declarations -> symbols, expressions -> checked trees, statements -> branches
//     write/  symbols and trees -> records
//
// All four run in step; nothing but the symbols is kept once it has been written. They share base/
// (options, diagnostics, names), and the last three share model/ (types, symbols, nodes).
#pragma once

#include "common/host/program.h"

namespace kavrin::front {

int run(Arguments arguments, Console& console);

} // namespace kavrin::front
