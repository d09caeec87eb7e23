#include "shell/libgen/usage.h"

namespace kavrin::shell::libgen {
namespace {

constexpr std::string_view help_text = R"help(
Options:
  --v     Verbose
  --u     Use existing headers
  --h     Install archive headers
  --c     Install archive source files
  --k     Don't check for overwrite of existing files
  --q     No feedback at all (quiet)

Library Build Options:
  -g      symbolic debugging

Parser options:  -p<options...>
  -pk     K&R compatibility          -pw    suppress warning messages
  -p?     enable trigraph expansion

Type checking options:  -t<options...>
  -tf     relax prototype checking   -tp    relax pointer combinations

Runtime model options:  -m<options...>
  -ma     aliased variables          -mm    use MPYI for multiply
  -mb     big memory model           -mn    normal optim w/debug
  -mc     fast float to int conv     -mr    register arguments
  -mf     far pointers               -mt    Ada compatibility
  -mi     avoid RPTS loops           -mx    avoid KAVRIX silicon bugs

Optimizations:  -o<options...>
  -o     optimize (level 2)          -o0    level 0: register optim
  -ox    inline function expansion   -o1    level 1: +local optim
                                     -o2    level 2: +global optim

Inline Function Expansion:  -x<options...>
  -x1    built-in functions only     -x(2)  enable all

Assembler options:  -a<options...>
   -as    keep local symbols

)help";

} // namespace

void print_usage(Console& console, std::string_view program_name) {
    console.print("Usage:  %s [-options] <archive> [-l <output library>] <archive>...\n",
                  program_name);
    console.write(help_text);
}

} // namespace kavrin::shell::libgen
