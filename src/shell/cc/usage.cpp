/*
 * Writes the shell's help to the console: a banner, the usage line, then one fixed block of text.
 * Nothing here reads the command line or looks at Settings, so the defaults that the text states
 * are copies, kept in step by hand.
 */
#include "shell/cc/usage.h"

#include "common/host/program.h"

namespace kavrin::shell::cc {
namespace {

// The defaults repeat those of settings.h: opt_level 2 for a plain -o, asm_ext and obj_ext for
// .asm and .obj. Messages in pass_sequence.cpp also name -ft and -fr to the user, so a change to
// either option touches both places. In a raw string every space and line break counts. The second
// column starts after 37 characters: for -g, 2 of indent, 8 for the option, 18 for its description
// and 9 of padding.
constexpr std::string_view help_text = R"help(
Options:
  -c      no linking (negates -z)    -q     quiet
  -dNAME  pre-define NAME            -qq    super quiet
  -g      symbolic debugging         -s     C source interlist
  -i<dir> #include search path       -uNAME undefine NAME 
  -k      keep .asm file             -vXX   target processor KAVRINMXX
  -n      compile only (no asm)      -z...  link, options follow

Parser options:  -p<options...>
  -pe     'E' errors are warnings    -pn    no #line directives
  -pf     generate prototype file    -po    preprocess only
  -pk     K&R compatibility          -pw    suppress warning messages
  -pl     generate .pp file          -p?    enable trigraph expansion

Type checking options:  -t<options...>
  -tf     relax prototype checking   -tp    relax pointer combinations

Runtime model options:  -m<options...>
  -ma     aliased variables          -mm    use MPYI for multiply
  -mb     big memory model           -mn    normal optim w/debug
  -mc     fast float to int conv     -mr    register arguments
  -mf     far pointers               -mt    Ada compatibility
  -mi     avoid RPTS loops           -mx    avoid KAVRIX silicon bugs

Optimizations:  -o<options...>
  -o      optimize (level 2)         -o0    level 0: register optim
  -ox     inline function expansion  -o1    level 1: +local optim
                                     -o2    level 2: +global optim

Inline Function Expansion:  -x<options...>
  -x0     disable all                -x(2)  enable all
  -x1     built-in functions only

Assembler options:  -a<options...>
  -al     assembly listing file      -as    keep local symbols
  -ax     cross reference file

File and Directory specifiers:  -f...
  -fa<file> this file is an asm file (default for .asm or .s*)
  -fc<file> this file is a C file    (default for .c or no ext)
  -fo<file> this file is an obj file (default for .o*)
  -ft<dir>  temp file directory      (default is .)
  -fr<dir>  object file directory    (default is .)

Default file extensions:  -e...
  -ea<.ext> extension for assembly files (default is .asm)
  -eo<.ext> extension for object files   (default is .obj)

Linker options:  (all options following -z go to the linker)
  -a      absolute output            -l<lib>  library name
  -ar     relocatable output         -m<file> map file name
  -c      ROM initialization         -n       ignore memory fill
  -cr     RAM initialization         -o<file> output file name
  -e<sym> entry point                -r       relinkable output
  -f<val> fill value                 -s       strip symbol table
  -h      global symbols static      -u<sym>  undefine <sym>
  -i<dir> library search path        -x       exhaustively search libs
  -heap<size> set heap size          -stack<size> set stack size

(Linking is enabled only if -z is used and -c is not used)

Environment Variables: 
  set C_OPTION=<options>   to set default options
  set C_DIR=<dirs>         to set cpp and linker search paths
  set A_DIR=<dirs>         to set asm and linker search paths
  set TMP=<dir>            to set directory for temp files

)help";

} // namespace

// Returns no status and does not end the run itself: what follows the help is left to the caller.
void print_usage(Console& console) {
    print_banner(console, "KAVRINM6x/7x C Compiler Shell");
    console.write("Usage:  kvcc [-options] filenames... [-z link_options...]\n");
    // The text begins with a line break, right after its opening parenthesis, which leaves a blank
    // line below the usage line; it ends with an empty line too.
    console.write(help_text);
}

} // namespace kavrin::shell::cc
