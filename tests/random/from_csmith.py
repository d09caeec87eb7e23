"""Programs from Csmith, turned into C89 that means the same on the host and on the target."""

import random
import re
import subprocess
import tempfile
import textwrap

RECIPE = """--no-argc --no-longlong --no-math64 --no-int8 --no-uint8 --no-unions --no-packed-struct
    --concise --strict-const-arrays --no-addr-taken-of-locals --max-funcs 6 --max-array-dim 2
    --max-array-len-per-dim 5""".split()

VARIATIONS = ["--no-volatiles", "--no-bitfields", "--no-consts", "--no-jumps", "--no-pointers",
              "--max-expr-complexity 4", "--max-block-depth 3", "--max-pointer-depth 2"]

PRELUDE = """\
static unsigned checksum;
static void mix(unsigned value) { checksum = (checksum << 5 | checksum >> 27) + value; }
static int div_s(int a, int b) { return b == 0 || b == -1 ? a : a / b; }
static int mod_s(int a, int b) { return b == 0 || b == -1 ? a : a % b; }
static unsigned div_u(unsigned a, unsigned b) { return b == 0 ? a : a / b; }
static unsigned mod_u(unsigned a, unsigned b) { return b == 0 ? a : a % b; }
static unsigned add(unsigned a, unsigned b) { return a + b; }
static unsigned sub(unsigned a, unsigned b) { return a - b; }
static unsigned mul(unsigned a, unsigned b) { return a * b; }
"""

OPERATORS = {"add": "+", "sub": "-", "mul": "*", "div": "/", "mod": "%"}
SAFE_CALL = re.compile(r"safe_(\w+)_func_(u?)int\d+_t\w*\(")


def generate(seed):
    """The source, and the options that it needs."""
    rng = random.Random(seed)
    flags = [word for flag in VARIATIONS if rng.random() < 0.2 for word in flag.split()]
    with tempfile.TemporaryDirectory() as directory:  # Csmith leaves a file where it runs
        text = subprocess.run(["csmith", "--seed", str(seed), *RECIPE, *flags], cwd=directory,
                              capture_output=True, text=True, check=True).stdout

    text = re.sub(r"(?m)^\s*(//|#|if \(print_hash|platform_main_begin|crc32_gentab|static long).*", "", text)
    text = re.sub(r"transparent_crc\((.*), \".*", r"mix(\1);", text)
    text = re.sub(r"platform_main_end.*\s*return 0;", "return checksum;", text)
    text = spell_out_arithmetic(text, rng, share_of_calls=rng.choice([0, 0.1, 0.5]))
    text = re.sub(r"\buint\d+_t\b", "unsigned", text)
    text = re.sub(r"\bint\d+_t\b", "int", text)
    text = text.replace(",", ", ")
    lines = [part for line in text.splitlines() for part in textwrap.wrap(line, 1500, break_long_words=False)]
    return PRELUDE + "\n".join(lines) + "\n", ["-tp", "-pw", "-ma"]


def spell_out_arithmetic(text, rng, share_of_calls):
    """Replaces Csmith's safe_ functions, the innermost first, by expressions that cannot overflow."""
    for match in reversed(list(SAFE_CALL.finditer(text))):
        operands, end = split_arguments(text, match.end())
        expression = arithmetic(match[1], bool(match[2]), operands, rng.random() < share_of_calls)
        text = text[:match.start()] + expression + text[end:]
    return text


def split_arguments(text, start):
    operands, depth = [], 0
    for i in range(start, len(text)):
        if depth == 0 and text[i] in ",)":
            operands.append(text[start:i].strip())
            start = i + 1
            if text[i] == ")":
                return operands, start
        else:
            depth += (text[i] in "([") - (text[i] in ")]")
    raise ValueError("unbalanced parentheses")


def arithmetic(operation, is_unsigned, operands, as_call):
    kind = "(unsigned)" if is_unsigned else "(int)"
    a, b = operands[0], operands[-1]
    if operation == "unary_minus":
        return f"{kind}-(unsigned){a}"
    if operation == "lshift":
        return f"{kind}((unsigned){a} << ({b} & 31))"
    if operation == "rshift":
        return f"({kind}{a} >> ({b} & 31))"
    if operation in ("div", "mod"):
        if re.fullmatch(r"[1-9]\d{0,8}U?|0x[1-7][0-9A-F]*", b):
            return f"({kind}{a} {OPERATORS[operation]} {kind}{b})"
        return f"{operation}_{'u' if is_unsigned else 's'}({a}, {b})"
    if as_call:
        return f"{kind}{operation}({a}, {b})"
    return f"{kind}((unsigned){a} {OPERATORS[operation]} (unsigned){b})"
