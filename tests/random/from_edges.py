"""Programs of our own, made of what algebraic rules get wrong: few variables that come back again and
again, mixed signs, and constants, arguments and loop bounds at the edges of their types.

Every piece is written together with a Python function that does the same. That serves only to find
arguments for which the program is defined and soon ends.
"""

import operator
import random
from collections import namedtuple

INT_MIN, INT_MAX = -1 << 31, (1 << 31) - 1
SMALL = [0, 0, 1, 1, 2, 2, 3, 4, 5, 7, 8, 16, 31, 32, -1, -1, -2, -3, -4, -8]
EDGES = [127, 128, 255, 256, 32767, 32768, 65535, 65536, -128, -129, -32768, -32769, -65536, 100000, 1 << 23,
         (1 << 24) - 1, 1 << 24, 1 << 30, INT_MAX, INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN, INT_MIN + 1]
SIGNED = ["int", "int", "int", "CHAR", "SHORT", "LONG", "ENUM"]
UNSIGNED = ["unsigned", "unsigned", "UCHAR", "USHORT", "ULONG"]
PRELUDE = """\
#if defined _KAVRINM61 || defined _KAVRINM71
typedef char CHAR; typedef short SHORT; typedef long LONG; typedef enum {least = -1} ENUM;
typedef unsigned char UCHAR; typedef unsigned short USHORT; typedef unsigned long ULONG;
#else
typedef int CHAR, SHORT, LONG, ENUM;
typedef unsigned UCHAR, USHORT, ULONG;
#endif
unsigned h;
static void mix(unsigned value) { h = (h << 3 | h >> 29) + value; }
"""

RELATIONS = {"<": operator.lt, "<=": operator.le, ">": operator.gt, ">=": operator.ge, "==": operator.eq,
             "!=": operator.ne}
OPERATORS = {"+": operator.add, "-": operator.sub, "*": operator.mul, "&": operator.and_, "|": operator.or_,
             "^": operator.xor, "<<": operator.lshift, ">>": operator.rshift,
             "/": lambda a, b: abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1),
             "%": lambda a, b: a - OPERATORS["/"](a, b) * b}
FAMILIES = [["+", "-"], ["+", "-", "*"], ["+", "-", "*", "/", "%"], ["*", "/", "<<", ">>"], ["&", "|", "^"],
            ["&", "|", "<<", ">>"], ["+", "-", *RELATIONS], [*RELATIONS, "&&", "||", "&"], [*OPERATORS, *RELATIONS]]

# run takes the variables' values; cut gives what a variable keeps of a value.
Code = namedtuple("Code", "text run is_unsigned cut", defaults=[False, None])


class Unfit(Exception):
    """These arguments make the function undefined, or long."""


def require(condition):
    if not condition:
        raise Unfit


def converted(value, is_unsigned, width=32):
    least = 0 if is_unsigned else -1 << width - 1
    return (value - least) % (1 << width) + least


def constant(value, is_unsigned=False):
    value = converted(value, is_unsigned)
    text = f"{value}U" if is_unsigned else "(-2147483647 - 1)" if value == INT_MIN else f"({value})"
    return Code(text, lambda _: value, is_unsigned)


def binary(op, a, b):
    is_shift = op in ("<<", ">>")
    is_unsigned = a.is_unsigned or (b.is_unsigned and not is_shift)

    def run(values):
        x = converted(a.run(values), is_unsigned)
        if op in ("&&", "||"):
            return int(bool(b.run(values) if bool(x) == (op == "&&") else x))
        y = converted(b.run(values), is_unsigned)
        if op in RELATIONS:
            return int(RELATIONS[op](x, y))
        require(not is_shift or (0 <= y < 32 and (x >= 0 or op == ">>")))
        require(op not in ("/", "%") or (y != 0 and (x, y) != (INT_MIN, -1)))
        result = OPERATORS[op](x, y)
        require(is_unsigned or INT_MIN <= result <= INT_MAX)
        return converted(result, is_unsigned)
    return Code(f"({a.text} {op} {b.text})", run, is_unsigned and op in OPERATORS)


def choice(test, a, b):
    is_unsigned = a.is_unsigned or b.is_unsigned
    return Code(f"({test.text} ? {a.text} : {b.text})",
                lambda values: converted((a if test.run(values) else b).run(values), is_unsigned), is_unsigned)


def assignment(variable, value):
    def run(values):
        values[variable.text] = variable.cut(value.run(values))
        return values[variable.text]
    return Code(f"({variable.text} = {value.text})", run, variable.is_unsigned)


def update(variable, op, value):
    return assignment(variable, binary(op, variable, value))._replace(text=f"({variable.text} {op}= {value.text})")


def post_step(variable, op):
    step = update(variable, op, constant(1))
    return Code(f"{variable.text}{op}{op}", lambda values: (variable.run(values), step.run(values))[0], variable.is_unsigned)


class Function:
    def __init__(self, rng):
        self.rng = rng
        self.share_unsigned = rng.choice([0, 0, 0.3, 1])
        self.share_of_edges = rng.choice([0, 0.2, 0.6])
        self.operators = rng.choice(FAMILIES)
        self.copies_arguments = rng.random() < 0.5
        self.declarations = []
        self.a, self.b, self.c, self.i = self.variables = [self.variable(name) for name in "abci"]
        self.seen = [0]  # constants, near which arguments are sought
        self.made = []   # expressions, which may come again
        self.body = self.sequence([self.pick(self.statement, self.statement, self.loop) for _ in range(rng.randint(0, 2))])
        self.result = self.pick(lambda: self.expression(rng.randint(1, 3)), lambda: self.condition(2), self.effect)

    def pick(self, *choices):
        chosen = self.rng.choice(choices)
        return chosen() if callable(chosen) else chosen

    def type(self):
        return self.rng.choice(UNSIGNED if self.rng.random() < self.share_unsigned else SIGNED)

    def variable(self, name):
        kind, width = self.type(), self.pick(1, 3, 8, 16, 24, 31, 32)
        is_unsigned = kind in UNSIGNED
        forms = [(f"{kind} {name}", name, 32)] * 2 + [(f"register {kind} {name}", name, 32)]
        if self.copies_arguments:
            forms += [(f"static {kind} {name}", name, 32), (f"volatile {kind} {name}", name, 32),
                      (f"{kind} {name}_[2], *{name} = {name}_", f"{name}[1]", 32),
                      (f"struct {{ unsigned x : {self.pick(1, 8)}; {'unsigned' if is_unsigned else 'signed int'} m : {width}; }} {name}",
                       f"{name}.m", width)]
        declaration, text, bits = self.rng.choice(forms)
        self.declarations.append(declaration)
        return Code(text, operator.itemgetter(text), is_unsigned and bits == 32, lambda x: converted(x, is_unsigned, bits))

    def constant(self):
        self.seen.append(self.rng.choice(EDGES if self.rng.random() < self.share_of_edges else SMALL))
        return constant(self.seen[-1], self.rng.random() < self.share_unsigned / 2)

    def cast(self, a):
        kind = self.pick(self.type, "int", "unsigned")
        return Code(f"(({kind}){a.text})", lambda values: converted(a.run(values), kind in UNSIGNED), kind in UNSIGNED)

    def unary(self, a):
        sign, same = self.pick(("-", binary("-", constant(0), a)), ("~", binary("^", constant(-1), a)),
                               ("!", binary("==", constant(0), a)))
        return same._replace(text=f"({sign}{a.text})")

    def expression(self, depth):
        if depth <= 0:
            return self.pick(self.a, self.a, self.b, self.b, self.i, self.constant)
        if self.made and self.rng.random() < 0.12:
            return self.rng.choice(self.made)
        a = lambda: self.expression(depth - self.pick(1, 1, 2))
        op = self.rng.choice(self.operators)
        count = lambda: self.pick(constant(self.pick(0, 1, 2, 8, 16, 24, 30, 31)), lambda: binary("&", a(), constant(31)))
        right = count if op in ("<<", ">>") else lambda: self.pick(a, self.constant)
        self.made.append(self.pick(*[lambda: binary(op, a(), right())] * 7, lambda: self.unary(a()), lambda: self.cast(a()),
                                   lambda: choice(self.condition(depth - 1), a(), a())))
        return self.made[-1]

    def condition(self, depth):
        return binary(self.rng.choice([*RELATIONS]), self.expression(depth),
                      self.pick(constant(0), self.constant, lambda: self.expression(depth)))

    def effect(self):
        """An operation on a change of c, which no other expression reads."""
        change = self.pick(post_step(self.c, self.pick("+", "-")), lambda: assignment(self.c, self.expression(1)),
                           lambda: update(self.c, self.rng.choice([*OPERATORS]), self.expression(self.pick(0, 1))))
        return binary(self.pick(*self.operators, *RELATIONS), change, self.pick(self.constant, lambda: self.expression(1)))

    def sequence(self, statements):
        return Code(" ".join(s.text for s in statements), lambda values: [s.run(values) for s in statements])

    def statement(self, targets=None):
        target = self.rng.choice(targets or self.variables)
        value = self.expression(self.pick(0, 1, 2))
        code = self.pick(assignment(target, value), update(target, self.rng.choice([*OPERATORS]), value),
                         update(target, "+", self.constant()), value._replace(text=f"h = h * 3 + {value.text}"))
        if self.rng.random() < 0.7:
            return code._replace(text=f"{code.text};")
        test, other = self.pick(lambda: self.condition(1), self.effect), self.pick(Code(";", len), lambda: self.statement([target]))
        return Code(f"if {test.text} {code.text}; else {other.text}", lambda values: (code if test.run(values) else other).run(values))

    def loop(self):
        i, op = self.i, self.pick("+", "-")
        near = self.constant()
        end = lambda variable: self.pick(variable, variable, constant(self.seen[-1] + self.rng.randint(-9, 9), near.is_unsigned),
                                         binary(self.pick("+", "-"), variable, constant(self.pick(1, 2))))
        start, bound = assignment(i, end(self.a)), end(self.b)
        stride = self.pick(1, 1, 1, 2, 3, 4, 1 << 28, 1 << 30, 1000000007)
        step, nothing = update(i, op, constant(stride)), Code("", len)
        counter, step = self.pick((i, step), (i, step), (step, nothing), (post_step(i, op), nothing))
        test = binary(self.pick("!=", *(["<", "<="] if op == "+" else [">", ">="]) * 3, self.rng.choice([*RELATIONS])), counter, bound)
        body = self.sequence([self.statement([self.c]) for _ in range(self.pick(0, 0, 1, 2))])
        extra, most = self.pick(("", 0), ("n++;", 0), ("h = h * 3 + 1;", 0), (f"mix({i.text});", 0), ("if (++n > 5) break;", 6))
        tests_first = self.rng.random() < 0.7

        def run(values):
            start.run(values)
            for done in range(40):
                if (done or tests_first) and not test.run(values):
                    return
                body.run(values)
                if done + 1 == most:
                    return
                step.run(values)
            raise Unfit
        text = (f"for ({start.text}; {test.text}; {step.text}) {{ {body.text} {extra} }}" if tests_first else
                f"{start.text}; do {{ {body.text} {extra} {step.text}; }} while {test.text};")
        return Code(f"n = 0; {text} h += n;", run)

    def arguments(self):
        """Some lists of arguments that are fit."""
        near = lambda value: converted(value + self.pick(0, 0, 1, -1, self.rng.randint(-12, 12)), False)
        value = lambda: near(self.pick(*(self.rng.choice(pool) for pool in (SMALL, EDGES, self.seen))))
        found = []
        for _ in range(30):
            a = value()
            row = [a, self.pick(value, near(a)), self.pick(value, near(a)), value()]
            values = {v.text: v.cut(x) for v, x in zip(self.variables, row)}
            try:
                self.body.run(values)
                self.result.run(values)
            except Unfit:
                continue
            found.append(row)
            if len(found) == 10:
                break
        return found

    def text(self, name):
        declared = "".join(f"{declaration}; " for declaration in self.declarations)
        head, copies = self.pick(f"({', '.join(self.declarations)})", f"(a, b, c, i) {declared}"), ""
        if self.copies_arguments:
            head = "(int p, int q, int r, int s)"
            copies = declared + " ".join(f"{v.text} = {argument};" for v, argument in zip(self.variables, "pqrs"))
        kept = "".join(f" h += {v.text};" for v in (self.c, self.i) if self.rng.random() < 0.5)
        return (f"int {name}{head}\n{{\n    int n; {copies}\n    {self.body.text}\n"
                f"    n = {self.result.text};{kept}\n    return n;\n}}\n")


def generate(seed):
    """The source, and the options that it needs."""
    rng = random.Random(seed)
    functions = calls = ""
    for number in range(25):
        function = Function(rng)
        rows = function.arguments()
        if rows and len(function.body.text + function.result.text) < 1500:
            table = ", ".join("{%s}" % ", ".join(constant(x).text for x in row) for row in rows)
            functions += f"{function.text(f'f{number}')}int rows{number}[][4] = {{{table}}};\n"
            calls += f"    each(f{number}, rows{number}, {len(rows)});\n"
    each = "void each(int (*f)(), int (*row)[4], int n)\n{ for (; n--; row++) mix(f((*row)[0], (*row)[1], (*row)[2], (*row)[3])); }\n"
    return f"{PRELUDE}{functions}{each}int main(void)\n{{\n{calls}    return h;\n}}\n", ["-pw", "-tp", "-tf"]
