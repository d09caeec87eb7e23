"""What a generated program's main returns according to the host's compilers."""

import re
import subprocess
import tempfile

KEYWORDS = set("""break case const continue default define defined do double else endif float for goto if ifdef
    inline int long register return signed sizeof static struct switch typedef union unsigned void volatile
    while __builtin_va_arg __builtin_va_list __builtin_va_start""".split())

# Runs each program for a twentieth of a second at most, and prints "-" if it does not end well.
MAIN = """
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/time.h>
static int (*const programs[])(void) = {%s};
static sigjmp_buf stopped;
static void stop(int signal) { siglongjmp(stopped, 1); }
int main(void)
{
    static struct itimerval limit = {{0, 0}, {0, 50000}}, none;
    static unsigned i;
    static int result;
    struct sigaction action = {0};
    action.sa_handler = stop;
    sigaction(SIGVTALRM, &action, 0);
    sigaction(SIGSEGV, &action, 0);
    sigaction(SIGFPE, &action, 0);
    for (i = 0; i < sizeof programs / sizeof *programs; i++) {
        if (sigsetjmp(stopped, 1)) {
            puts("-");
            continue;
        }
        setitimer(ITIMER_VIRTUAL, &limit, 0);
        result = programs[i]();
        setitimer(ITIMER_VIRTUAL, &none, 0);
        printf("%%d\\n", result);
    }
    return 0;
}
"""

STRICT = ["clang", "-O1", "-Wno-everything", "-fsanitize=address,undefined", "-fno-sanitize-recover=all",
          *("-Werror=" + name for name in """unsequenced uninitialized sometimes-uninitialized return-type
            int-conversion implicit-function-declaration implicit-int""".split())]


def checksums(sources, compiler=("cc", "-w", "-fwrapv")):
    """For each source its result as text, or None. They are built as one, with their names set apart."""
    if not sources:
        return []
    text = "".join(re.sub(r"\b[A-Za-z_]\w*",
                          lambda name: name[0] if name[0] in KEYWORDS else f"{name[0]}_{number}", source)
                   for number, source in enumerate(sources))
    text += MAIN % ", ".join(f"main_{number}" for number in range(len(sources)))
    with tempfile.TemporaryDirectory() as directory:
        built = subprocess.run([*compiler, "-std=gnu89", "-pipe", "-xc", "-", "-o", f"{directory}/host"],
                               input=text, text=True, capture_output=True, check=False)
        ran = built.returncode == 0 and subprocess.run([f"{directory}/host"], text=True, capture_output=True, check=False)
    if ran and ran.returncode == 0:
        return [None if line == "-" else line for line in ran.stdout.split()]
    return [None] if len(sources) == 1 else [checksums([source], compiler)[0] for source in sources]


def strict_checksum(source):
    """A second opinion, for after a mismatch: None when the program itself is at fault."""
    return checksums([source], STRICT)[0]
