"""Programs of our own, made of what the optimizer lives on: counted and nested loops over arrays and
pointers, structure copies, switches, exact floating arithmetic, and more live values than registers.

They are correct by construction. Every integer expression comes with a bound on its magnitude, and
is cut down before it could overflow. Floating values are multiples of 1/4 up to 64, so that sums
and products stay exact. Every subscript is known to lie inside its array.
"""

import random
from dataclasses import dataclass, field

STORED = 1 << 12  # the bound of every int that is stored
SAFE = 1 << 30
REACH = 64        # the elements that every array or pointer has
PRELUDE = """\
#ifdef _INLINE
#define INLINE static inline
#else
#define INLINE static
#endif
struct small { int x, y; };
struct large { int n; unsigned u; float f; int t[4]; struct small s; };
struct bits { unsigned a : 5; signed int b : 7; unsigned : 2; unsigned c : 11; signed int d : 3; };
unsigned h, U[80];
int g0, g1, g2, A[80], B[80], M[8][8];
float gf = 0, F[80], G[80];
volatile int port;
struct small S[8];
struct large L[4];
struct bits T[4];
static void mix(unsigned value) { h = (h << 3 | h >> 29) + value; }
static int next(void) { g0 = (g0 + 7) & 1023; return g0; }
static void bump(int *p) { *p = (*p + 3) & 1023; }
static int pure(int a, int b) { return (a ^ b * 3) & 2047; }
static float blend(float a, int k, float b) { return k & 1 ? a : b; }
static int weigh(struct large v, int k) { v.t[k & 3] = k & 7; return (v.t[1] + v.s.y) >> 1; }
static struct small pair(int x, int y) { struct small s; s.x = x & 255; s.y = y & 255; return s; }
static int down(int n, int a) { if (n <= 0) return a & 1023; return down(n - 1, (a + n) & 4095); }
INLINE int limit(int x, int top) { if (x < 0) return 0; return x > top ? top : x; }
INLINE int total(const int *p, int n) { int s = 0; while (n-- > 0) s += *p++; return s >> 3; }
"""
SET_UP = """\
    for (i = 0; i < 80; i++) {
        A[i] = (i * 37 & 255) - 100;
        B[i] = i * i & 63;
        U[i] = i * 2654435761U;
        F[i] = (i % 17 - 8) * 0.25f;
        G[i] = i & 7;
        M[i >> 3 & 7][i & 7] = i - 20;
        L[i & 3].f = i & 15;
    }
"""
CHECK_UP = """\
    for (i = 0; i < 80; i++) {
        mix(A[i] + (B[i] * 64) + U[i] + M[i >> 3 & 7][i & 7]);
        mix((int)(F[i] * 4) + (int)(G[i] * 1024));
    }
    for (i = 0; i < 8; i++) {
        struct large *p = &L[i & 3];
        mix(S[i].x + S[i].y * 3 + p->n + p->u + p->t[i & 3] + p->t[i >> 1] + p->s.x + p->s.y);
        mix((int)(p->f * 4) + T[i & 3].a + T[i & 3].b * 32 + T[i & 3].c + T[i & 3].d);
    }
    mix(g0 + g1 * 3 + g2 * 5 + (int)(gf * 4));
"""


@dataclass
class Loop:
    """An enclosing loop."""
    variable: str  # that counts its rounds: no loop inside it may take it as well, read or not
    counter: str   # the variable when the body may read it, lying in 0..top there; else empty
    top: int
    rounds: int   # at most
    may_continue: bool = True
    before: list = field(default_factory=list)  # statements that go in front of it


class Function:
    """Writes one function, which may call those before it."""

    def __init__(self, rng, number, scalar_pointers):
        self.rng = rng
        self.number = number
        self.ints = [f"v{i}" for i in range(rng.choice([2, 3, 5, 14]))]
        self.floats = [f"x{i}" for i in range(rng.choice([1, 2, 3, 9]))]
        self.places = ["g0", "g1", "g2", "a", "m", "s.x", "l.n", "l.s.y", "r->n", "r->s.x"]
        self.places += ["*z"] if scalar_pointers else []
        self.loops = []
        self.declared = []
        self.names = 0
        self.calls_left = 2
        self.budget = rng.choice([4, 10, 25])  # statements
        self.depth = rng.choice([1, 2, 2, 3])
        self.weights = [weight * rng.choice([0, 1, 1, 3]) + 0.1 for _, weight in STATEMENTS]

    def pick(self, *choices):
        return self.rng.choice(choices)

    def chance(self, probability):
        return self.rng.random() < probability

    def declare(self, kind, initial="0"):
        self.names += 1
        name = f"t{self.names}"
        self.declared.append(f"{self.pick('', '', 'register ')}{kind} {name} = {initial};")
        return name

    # Expressions. None has a side effect.

    def index(self, size=REACH):
        counters = [loop for loop in self.loops if loop.counter and loop.top < size]
        if not counters or self.chance(0.15):
            return self.pick(str(self.rng.randrange(size)), f"{self.rng.choice(self.ints)} & {size - 1}")
        loop, other = self.rng.choice(counters), self.rng.choice(counters)
        scale = self.pick(1, 1, 1, 2, 3, 8)
        forms = [(loop.counter, loop.top), (f"{loop.top} - {loop.counter}", loop.top),
                 (f"{loop.counter} * {scale}", loop.top * scale), (f"{loop.counter} + n", loop.top + 8),
                 (f"{loop.counter} * {scale} + {other.counter}", loop.top * scale + other.top),
                 (f"{loop.counter} * n + {other.counter}", loop.top * 8 + other.top)]
        text, top = self.rng.choice([form for form in forms[:1] * 3 + forms if form[1] < size])
        offset = self.pick(0, 0, 0, 1, 2, 5)
        return f"{text} + {offset}" if 0 < offset < size - top else text

    def int_place(self):
        return self.pick(
            lambda: self.rng.choice(self.ints), lambda: self.rng.choice(self.ints),
            lambda: self.rng.choice(self.places),
            lambda: f"{self.pick('A', 'B', 'p', 'q')}[{self.index()}]",
            lambda: self.pick(f"M[{self.index(8)}][{self.index(8)}]", f"S[{self.index(8)}].{self.pick('x', 'y')}",
                              f"{self.pick('l.', 'r->', 'L[1].')}t[{self.index(4)}]", f"w[{self.index(8)}]",
                              "*p", "*q"))()

    def float_place(self):
        return self.pick(self.rng.choice(self.floats), self.rng.choice(self.floats),
                         f"{self.pick('F', 'G', 'f')}[{self.index()}]", self.pick("gf", "y", "l.f", "r->f"))

    def unsigned_place(self):
        return self.pick("u0", "u1", "h", "r->u", f"U[{self.index()}]")

    def bit_field(self):
        return f"T[{self.index(4)}].{self.pick('a', 'b', 'c', 'd')}"

    def int_leaf(self):
        counters = [f"(int){loop.counter}" for loop in self.loops if loop.counter]
        if self.chance(0.25):
            value = self.pick(0, 1, 1, 2, 3, 4, 7, 8, 16, 100, 128, 255, 1000, 40000, -1, -2, -5, -128)
            return f"({value})", abs(value) + 1
        if counters and self.chance(0.25):
            return self.rng.choice(counters), 64
        return (self.pick(self.bit_field(), "port", "n") if self.chance(0.1) else self.int_place()), STORED

    def integer(self, depth):
        """An int expression and its bound."""
        if depth <= 0 or self.chance(0.15):
            return self.int_leaf()
        (a, x), (b, y) = self.integer(depth - 1), self.integer(depth - 1)
        divisor, count = self.pick(1, 2, 3, 4, 8, 10, 64, -1, -4), self.rng.randrange(8)
        text, bound = self.pick(
            lambda: (f"{a} + {b}", x + y), lambda: (f"{a} + {b}", x + y), lambda: (f"{a} - {b}", x + y),
            lambda: (f"{a} * {b}", x * y), lambda: (f"{a} {self.pick('&', '|', '^')} {b}", 2 * max(x, y)),
            lambda: (f"{a} {self.pick('/', '%')} {self.pick(divisor, f'({b} | 1)')}", x),
            lambda: (f"{a} >> {self.pick(count, f'({b} & 7)')}", x),
            lambda: (f"{self.pick('-', '~', '!')}{a}", x + 1),
            lambda: (f"{self.condition(depth - 1)} ? {a} : {b}", max(x, y)),
            lambda: (self.condition(depth - 1), 2),
            lambda: self.pick((f"(int){self.floating(depth - 1)[0]}", 1 << 22),
                              (f"(int)({self.unsigned(depth - 1)} >> 20)", STORED),
                              (f"{a} < 0 ? -{a} : {a}", x)),
            lambda: (self.pick(f"pure({self.stored(0)}, {self.stored(0)})", f"limit({a}, 99)",
                               f"weigh({self.pick('l', '*r', 'L[2]')}, {a})", f"down(n, {self.stored(0)})",
                               f"total({self.pick('p', 'A + 3', 'w')}, n)", f"pair({a}, {b}).y"), STORED))()
        return (f"({text})", bound) if bound < SAFE else (a, x)

    def stored(self, depth):
        return self.cut(*self.integer(depth))

    def cut(self, text, bound):
        if bound <= STORED:
            return text
        return self.pick(f"({text} & 2047)", f"({text} % 1000)", f"({text} >> {bound.bit_length() - 12})")

    def unsigned(self, depth):
        if depth <= 0 or self.chance(0.15):
            return self.pick(self.unsigned_place(), self.unsigned_place(), f"(unsigned){self.int_leaf()[0]}",
                             self.pick("1U", "8U", "255U", "65536U", "0x80000000U", "0xFFFFFFFFU", "69069U"))
        a, b = self.unsigned(depth - 1), self.pick(self.unsigned(depth - 1), self.integer(depth - 1)[0])
        return "(%s)" % self.pick(
            f"{a} {self.pick('+', '-', '*', '&', '|', '^')} {b}", f"{a} {self.pick('+', '-', '^')} {b}",
            f"{a} {self.pick('<<', '>>')} {self.pick(self.rng.randrange(32), f'({b} & 31)')}",
            f"{a} {self.pick('/', '%')} {self.pick('4', '10', '256', f'({b} | 1)')}", f"{self.pick('-', '~')}{a}")

    def floating(self, depth):
        """A float expression, its bound, and its bits behind the binary point."""
        if depth <= 0 or self.chance(0.15):
            if self.chance(0.25):
                return self.pick("0.0f", "1.0f", "0.5f", "2.0", "(-1.0f)", "0.25", "(-7.75f)", "3.0f"), 8, 2
            return self.float_place(), 64, 2
        (a, x, i), (b, y, j) = self.floating(depth - 1), self.floating(depth - 1)
        text, bound, bits = self.pick(
            lambda: (f"{a} + {b}", x + y, max(i, j)), lambda: (f"{a} - {b}", x + y, max(i, j)),
            lambda: (f"{a} * {b}", x * y, i + j), lambda: (f"-{a}", x, i),
            lambda: (f"{a} {self.pick('+', '*')} ({self.int_place()} % 8)", x * 8 + 8, i),
            lambda: (self.pick(f"{self.condition(depth - 1)} ? {a} : {b}", f"{a} < {b} ? {a} : {b}",
                               f"blend({a}, {self.int_place()}, {b})"), max(x, y), max(i, j)))()
        return (f"({text})", bound, bits) if bound << bits <= 1 << 22 else (a, x, i)

    def stored_float(self, depth):
        text, bound, bits = self.floating(depth)
        return text if bound <= 64 and bits <= 2 else f"(int)({text} * 4) % 256 * 0.25f"

    def condition(self, depth):
        relation = self.pick("<", "<=", ">", ">=", "==", "!=")
        return "(%s)" % self.pick(
            lambda: f"{self.integer(depth)[0]} {relation} {self.pick(self.integer(depth)[0], '0')}",
            lambda: f"{self.integer(depth)[0]} {relation} {self.int_leaf()[0]}",
            lambda: f"{self.floating(depth)[0]} {relation} {self.floating(0)[0]}",
            lambda: f"{self.unsigned(depth)} {relation} {self.pick(self.unsigned(0), '0')}",
            lambda: f"({self.int_leaf()[0]} & {self.pick(1, 2, 6, 64)}) {self.pick('==', '!=')} 0",
            lambda: f"{self.condition(0)} {self.pick('&&', '||', '&& !')} {self.condition(0)}"
            if depth > 0 else f"!{self.int_leaf()[0]}")()

    # Statements, each a list of lines.

    def assign_int(self):
        return [f"{self.int_place()} = {self.stored(self.rng.randint(0, self.depth))};"]

    def assign_float(self):
        return [f"{self.float_place()} = {self.stored_float(self.rng.randint(0, self.depth))};"]

    def assign_unsigned(self):
        place, value = self.unsigned_place(), self.pick(self.unsigned(self.depth), self.integer(self.depth)[0])
        return [self.pick(f"{place} {self.pick('', '+', '+', '-', '*', '^', '|')}= {value};", f"{place}++;",
                          f"{place} {self.pick('<<', '>>', '/', '%')}= {self.pick(1, 3, 8)};")]

    def update(self):
        place, (one, two) = self.int_place(), self.rng.sample(self.ints, 2)
        return [self.pick(
            f"{place} {self.pick('/', '%', '>>')}= {self.pick(1, 2, 3, 8)};",
            f"{place} += {self.stored(1)}; {place} %= 1000;",
            f"{one} = {two}++; {two} %= 500;", f"{one} = --{two} & 63; {two} %= 500;",
            f"{one} = g1 = {self.stored(1)};", f"g2 = {one}; {one} = {two}; {two} = g2;",
            f"if ({one}-- > 0) {two} = {one}; {one} %= 500;",
            f"{self.bit_field()} {self.pick('', '+', '^')}= {self.stored(1)};", f"{one} = {self.bit_field()}++;",
            f"port = {self.stored(1)};")]

    def copy_structure(self):
        small = lambda: self.pick("s", f"S[{self.index(8)}]", "l.s", "r->s")
        large = lambda: self.pick("l", "*r", f"L[{self.index(4)}]")
        return [self.pick(f"{small()} = {small()};", f"{large()} = {large()};",
                          f"{small()} = pair({self.stored(1)}, {self.stored(1)});",
                          f"{small()} = {self.condition(0)} ? {small()} : {small()};",
                          f"T[{self.index(4)}] = T[{self.index(4)}];")]

    def call(self):
        if self.number > 0 and self.calls_left > 0 and len(self.loops) < 2 and self.chance(0.4):
            self.calls_left -= 1
            return [f"{self.rng.choice(self.ints)} = {call_of(self.rng, self.rng.randrange(self.number), self)};"]
        return [self.pick(f"{self.rng.choice(self.ints)} = next();", f"mix({self.unsigned(1)});",
                          f"bump(&{self.pick('m', 'g1', 's.x', 'l.n', f'A[{self.index()}]', 'w[2]')});")]

    def observe(self):
        return [f"h = h * 5 + {self.integer(self.depth)[0]};"]

    def branch(self):
        lines = [f"if {self.condition(self.depth - 1)} {{", *self.block(2)]
        return lines + (["} else {", *self.block(2), "}"] if self.chance(0.5) else ["}"])

    def switch(self):
        stride = self.pick(1, 1, 1, 37)
        lines = [f"switch (({self.stored(1)} & 7) * {stride} - 2) {{"]
        for case in self.rng.sample(range(9), self.rng.randint(2, 8)):
            lines += ["default:" if case == 8 else f"case {case * stride - 2}:", *self.block(1)]
            lines += ["    break;"] if self.chance(0.7) else []
        return lines + ["}"]

    def leave(self):
        jumps = ["break", "break", "goto out"] + ["continue"] * self.loops[-1].may_continue if self.loops else ["goto out"]
        return [f"if ({self.condition(1)} && {self.condition(0)}) {self.rng.choice(jumps)};"]

    def walk(self):
        """Steps a pointer or index that is set up in front of one of the enclosing loops."""
        start = self.rng.randrange(len(self.loops)) if self.loops else 0
        rounds = 1
        for loop in self.loops[start:]:
            rounds *= loop.rounds
        if not self.loops or rounds >= REACH:
            return self.assign_int()
        is_float = self.chance(0.3)
        array = self.pick("F", "G", "f") if is_float else self.pick("A", "B", "p", "q")
        step, first = self.pick(("{}++", 0), ("{}++", 0), ("++{}", 0), ("{}--", REACH - 1), ("--{}", REACH - 1))
        if self.chance(0.7):
            name = self.declare("float *" if is_float else "int *")
            self.loops[start].before.append(f"{name} = {array} + {first};")
            place = "*" + step.format(name)
        else:
            name = self.declare("int")
            self.loops[start].before.append(f"{name} = {first};")
            place = f"{array}[{step.format(name)}]"
        if is_float:
            return [self.pick(f"{place} = {self.stored_float(1)};", f"{self.rng.choice(self.floats)} = {place};")]
        return [self.pick(f"{place} = {self.stored(1)};", f"{self.int_place()} = {place};", f"u0 += {place};")]

    def header(self):
        """A Loop, and the lines that open and close it."""
        i = self.declare(self.pick("int", "int", "int", "unsigned"))
        if self.chance(0.1) and f"c{self.number}" not in [loop.variable for loop in self.loops]:
            i = f"c{self.number}"
        outer = [(f"(int){loop.counter}", loop.top) for loop in self.loops if loop.counter]
        constant = self.pick(0, 1, 2, 3, 4, 4, 7, 7, 12)
        n, top = self.pick((constant, constant), (constant, constant), ("n", 8), *outer[-1:])
        step, low = self.pick(2, 3), self.pick(0, 1, 2)
        opening, closing, may_continue, highest = self.pick(
            (f"for ({i} = 0; {i} < {n}; {i}++) {{", "}", True, top - 1),
            (f"for ({i} = 0; {i} < {n}; {i}++) {{", "}", True, top - 1),
            (f"for ({i} = {low}; {i} <= {n}; ++{i}) {{", "}", True, top),
            (f"for ({i} = 0; {i} != {n}; {i} += 1) {{", "}", True, top - 1),
            (f"for ({i} = {low}; {i} < {n}; {i} += {step}) {{", "}", True, top - 1),
            (f"for ({i} = {n}; {i} > 0; {i}--) {{", "}", True, top),
            (f"for ({i} = {n} - 1; (int){i} >= 0; {i} -= {self.pick(1, step)}) {{", "}", True, top - 1),
            (f"{i} = {n}; while ({i}--) {{", "}", True, top - 1),
            (f"{i} = 0; while ({i}++ < {n}) {{", "}", True, top),
            (f"{i} = {n} + 1; do {{", f"}} while (--{i});", True, top + 1),
            (f"{i} = 0; do {{", f"}} while (++{i} < {n});", True, top),
            (f"{i} = 0; while ({i} < {n}) {{", f"{i} += 1 + ({self.int_place()} & 1); }}", False, top - 1))
        counter = i if self.chance(0.85) else ""
        after = [f"h += {i};"] if self.chance(0.3) else []
        return Loop(i, counter, max(highest, 0), top + 1, may_continue), opening, [closing, *after]

    def loop(self, body=None):
        if len(self.loops) >= 3 and not body:
            return self.assign_int()
        loop, opening, closing = self.header()
        self.loops.append(loop)
        lines = body() if body else indented(self.loop()) if self.chance(0.25) else self.block(3)
        self.loops.pop()
        return [*loop.before, opening, *lines, *closing]

    def pointer_loop(self):
        p, array = self.declare("int *"), self.pick("A", "B", "p", "q")
        opening = self.pick(f"for ({p} = {array}; {p} < {array} + n; {p}++)",
                            f"for ({p} = {array} + 9; {p} != {array}; {p}--)",
                            f"for ({p} = {array}; {p} <= &{array}[20]; {p} += 3)")
        return [f"{opening} {self.pick(f'*{p} = {self.stored(1)}', f'u1 += *{p}', f'{p}[1] = *{p}')};"]

    def reduction(self):
        is_float = self.chance(0.6)
        total = self.declare("float" if is_float else "int")
        arrays = ("F", "G", "f") if is_float else ("A", "B", "p")
        term = lambda: f"{self.rng.choice(arrays)}[{self.index()}]"
        body = lambda: [f"    {total} {self.pick('+', '+', '-')}= {term()}{self.pick('', f' * {term()}', f' * {term()}')};"]
        return [f"{total} = 0;", *self.loop(body), f"h += (int)({total}{' * 16' if is_float else ''});"]

    def block(self, most):
        lines = []
        for _ in range(self.rng.randint(1, most)):
            self.budget -= 1
            count = len(STATEMENTS) if self.budget > 0 else SIMPLE
            statement = self.rng.choices(STATEMENTS[:count], self.weights[:count])[0][0]
            lines += statement(self)
        return indented(lines)

    def text(self):
        body = []
        while self.budget > 0:
            body += self.block(3)
        declarations = [
            *(f"{self.pick('', '', 'register ')}int {v} = {self.pick('a', 'n', 'p[1]', 'g1', 0, 5)};" for v in self.ints),
            *(f"{self.pick('', '', 'register ')}float {x} = {self.pick('y', 'f[2]', 0, 1.5)};" for x in self.floats),
            "unsigned u0 = h, u1 = a;", "int m = n, w[8] = {1, 2, 3};", "struct small s = {4, 5};",
            "struct large l = *r;", *self.declared]
        results = [f"h = h * 3 + {v};" for v in [*self.ints, "u0", "u1", "m", "w[2]", "s.x", "l.n"] if self.chance(0.7)]
        results += [f"h += (int)({x} * 4);" for x in self.floats if self.chance(0.7)]
        return "\n".join([
            f"int c{self.number};",
            f"static int f{self.number}(int n, int *p, float y, int *q, int a, float *f, struct large *r, int *z)",
            "{", *indented(declarations), *body, "out:", *indented(results), f"    return {self.stored(1)};", "}\n"])


STATEMENTS = [
    (Function.assign_int, 6), (Function.assign_float, 3), (Function.assign_unsigned, 2), (Function.update, 3),
    (Function.copy_structure, 1), (Function.call, 1.5), (Function.observe, 2), (Function.leave, 0.7),
    (Function.walk, 4), (Function.pointer_loop, 0.5),
    (Function.reduction, 1.5), (Function.branch, 2), (Function.switch, 0.5), (Function.loop, 6)]
SIMPLE = 10  # the first ones hold no other statements


def indented(lines):
    return ["    " + line for line in lines]


def call_of(rng, number, caller=None):
    array = lambda: f"{rng.choice('AB')} + {rng.choice([0, 0, 1, 2, 15])}"
    value = caller.stored(1) if caller else rng.randint(-99, 99)
    return (f"f{number}({rng.choice([0, 1, 2, 5, 8, 8])}, {array()}, {rng.choice([0.0, -2.5, 11.25])}, {array()}, "
            f"{value}, {rng.choice('FG')} + {rng.randrange(3)}, &L[{rng.randrange(4)}], "
            f"&{rng.choice(['g0', 'g1', 'g2', 'A[1]', 'S[0].x'])})")


def generate(seed):
    """The source, and the options that it needs."""
    rng = random.Random(seed)
    scalar_pointers = rng.random() < 0.3
    count = rng.randint(1, 4)
    functions = [Function(rng, number, scalar_pointers).text() for number in range(count)]
    calls = "".join(f"    i = {call_of(rng, number % count)};\n    mix(i);\n" for number in range(2 * count))
    main = f"int main(void)\n{{\n    int i;\n{SET_UP}{calls}{CHECK_UP}    return h;\n}}\n"
    return PRELUDE + "".join(functions) + main, ["-pw"] + ["-ma"] * scalar_pointers
