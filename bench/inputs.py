"""The texts that the benchmarks work on. The same arguments always give the same text."""

import random

DECLARATIONS = """\
struct channel {
    int count, mode, state;
    float gain, level;
    int samples[16];
    struct channel *next;
};
extern int report(struct channel *, int);
extern int threshold, table[256];
"""

# A program of modules needs these once.
DEFINITIONS = DECLARATIONS + """\
int threshold = 7, table[256];
int report(struct channel *c, int value) { return c->state = value; }
"""

# Ordinary functions: each has a loop, a switch, structure members and a call.
FUNCTION_LINES = 18
FUNCTIONS = ["""\
int {name}(struct channel *c, int n)
{{
    int i, sum = {a};
    for (i = 0; i < c->count; i++) {{
        sum += c->samples[i] * n + {b};
        if (sum > threshold)
            sum -= table[i & 255];
    }}
    switch (c->mode) {{
    case 0: sum <<= {shift}; break;
    case 1: sum ^= c->state; break;
    case {case}: c->level = c->gain * sum; break;
    default: sum = {callee}(c->next, sum);
    }}
    c->state = sum;
    return sum + n;
}}

""", """\
int {name}(struct channel *c, int n)
{{
    float peak = 0;
    while (c && n-- > {shift}) {{
        switch (c->state & 15) {{
        case 1: c->gain *= 0.5f; break;
        case 2: c->count += {a}; break;
        case {case}: c->mode = table[n & 255] | {b}; break;
        }}
        if (c->level > peak)
            peak = c->level;
        c = c->next;
    }}
    if (peak > threshold)
        return {callee}(c, (int)peak);
    return n;
}}

""", """\
int {name}(struct channel *c, int n)
{{
    int i, j, best = -{a};
    for (i = 0; i < n; i++)
        for (j = 0; j < 16; j++) {{
            int value = c[i].samples[j] - table[j + {shift}];
            if (value > best && value != {b})
                best = value;
        }}
    switch (n) {{
    case 1: return best;
    case {case}: c->level += c->gain; break;
    default: c->count = best >> {shift};
    }}
    c->mode = {callee}(c, best) ? n : threshold;
    return c->mode;
}}

"""]


def functions(count, prefix="step", local=False):
    """A file of ordinary functions. With `local`, all but the last are static."""
    choose = random.Random(prefix).randrange
    parts, callee = [DECLARATIONS], "report"
    for number in range(count):
        name = f"{prefix}_{number}"
        parts.append("static " if local and number < count - 1 else "")
        parts.append(FUNCTIONS[number % len(FUNCTIONS)].format(
            name=name, callee=callee, a=choose(1, 1000), b=choose(1, 1000), shift=choose(1, 8),
            case=choose(3, 16)))
        callee = name
    return "".join(parts)


def module(number):
    """One file of a program of many."""
    return DEFINITIONS if number == 0 else functions(10, f"m{number}", local=True)


def one_function(body):
    return (f"{DECLARATIONS}int huge(struct channel *c, int n)\n{{\n"
            f"    int i, a = n, b = 1, d = 2, e = 3;\n{body}    return a + b + d + e;\n}}\n")


def many_statements(count):
    """One function; every tenth statement is a condition."""
    choose = random.Random(count).choice
    lines = []
    for number in range(count):
        x, y, z = choose("abde"), choose("abde"), choose("abde")
        lines.append(f"    if ({x} > {y}) {z} = report(c, {x});\n" if number % 10 == 9 else choose([
            f"    {x} += {y} * c->samples[{number % 16}];\n",
            f"    {x} = ({y} ^ {number}) - {z};\n",
            f"    table[{x} & 255] = {y} + threshold;\n"]))
    return one_function("".join(lines))


def many_loops(count):
    return one_function("".join(
        "    for (i = 0; i < n; i++)\n"
        f"        a += table[i + {number % 100}] * c->samples[i] + b;\n"
        "    b ^= a;\n" for number in range(count)))


def long_expression(terms):
    return one_function("    a = n" + "".join(
        f"\n        {'+^-|'[number % 4]} (table[{number % 256}] & {'bde'[number % 3]})"
        for number in range(terms)) + ";\n")


def chain_of_tests(operands, operator):
    """One function that returns v[0] || v[1] || ..., one operand a line, as machine-made C has it."""
    return ("int huge(int *v)\n{\n    return v[0]" +
            "".join(f"\n        {operator} v[{number}]" for number in range(1, operands)) + ";\n}\n")


def any_of(operands):
    return chain_of_tests(operands, "||")


def all_of(operands):
    return chain_of_tests(operands, "&&")


def initializer_table(count):
    """A file of one table of constants, eight a line, as a tool writes a filter's coefficients."""
    choose = random.Random(count).randrange
    values = [f"{choose(-100_000, 100_000)}," for _ in range(count)]
    lines = [" ".join(values[i:i + 8]) for i in range(0, count, 8)]
    return f"int coefficients[{count}] = {{\n    " + "\n    ".join(lines) + "\n};\n"


def sum_of_assignments(terms):
    """One function that returns x + (v[0] = 0) + (v[1] = 1) ..., one term a line. The optimizer
    lifts each assignment out of the sum, past all the assignments before it."""
    return ("int v[8];\nint huge(int x)\n{\n    return x" +
            "".join(f"\n        + (v[{number % 8}] = {number})" for number in range(terms)) + ";\n}\n")


def rom_contents(words):
    """The same data as assembly source and as the bytes of a ROM."""
    data = random.Random(words).randbytes(4 * words)
    values = [f"0{value:X}h" for value in memoryview(data).cast("I")]
    lines = [f"\t.word\t{','.join(values[i:i + 8])}\n" for i in range(0, words, 8)]
    return "\t.text\n" + "".join(lines), data
