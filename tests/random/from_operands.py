"""Programs of our own that try every operator on every form of operand: constants at the edges of
the instruction fields, far offsets, bit fields, structures, pointers and register variables.

Nothing is undefined or left to the compiler: signed values come from casts and never overflow,
floating values are small whole numbers, and what an expression changes it does not otherwise look at.
"""

import random

PRELUDE = """\
struct bits { unsigned a : 3; signed int b : 5; unsigned c : 8; signed int d : 16;
              unsigned e : 24; signed int f : 8; unsigned g : 1; signed int h : 20; unsigned k : 11; };
struct pair { unsigned x; int y; };
struct four { unsigned w; struct pair in; unsigned z; };
struct wide { unsigned v[8]; struct four in; unsigned *at; };
unsigned sum, gu0 = 7, gu1 = 0x80000001, gu2, ga[8] = {1, 2, 3, 4, 5, 6, 7, 8}, big[600];
volatile unsigned gv = 3;
int gi0 = -5, gi1 = 100000;
float gf0 = 3, gf1 = -8, gfa[8] = {1, -2, 3, 4, -5, 6, 7, 8};
struct bits gb; struct pair gp, gpa[8]; struct four gq; struct wide gw;
void mix(unsigned v) { sum = (sum << 5 | sum >> 27) + v + 1; }
unsigned one(unsigned a) { return a ^ a >> 3; }
unsigned two(unsigned a, int b) { return a - b + (b < 0); }
unsigned many(unsigned a, float f, unsigned b, unsigned c, float g, unsigned d, float h, int e, int k)
{ return a + (b << 1) + (c << 2) - d + (e ^ (unsigned)k << 3) + (int)(f - g + h + h); }
float half(float a, int b) { register float t = a; return b & 1 ? t : -t; }
struct pair pair(unsigned a, int b) { struct pair p; p.x = a; p.y = b; return p; }
struct pair again(struct pair p, unsigned a) { return pair(p.x + a, ~p.y); }
struct wide turned(struct wide w, unsigned a) { w.v[a & 7] = a; w.in.z ^= a; return w; }
unsigned weigh(unsigned a, struct four q, struct wide w) { return a + q.in.x - q.z + w.v[5] + w.in.z; }
unsigned (*pointer)(unsigned, int) = two;
"""

CONSTANTS = [0, 1, 1, 2, 3, 4, 5, 7, 8, 10, 15, 16, 31, 100, 127, 128, 255, 256, 1000, 0x7FFF, 0x8000,
             0xFFFF, 0x10000, 100000, 0xFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFF0000, 0xFFFFFF80,
             0xFFFFFFFB, 0xFFFFFFFF]
RELATIONS = ["==", "!=", "<", "<=", ">", ">="]


class Function:
    """One function. Its objects fall into groups that do not overlap; a statement sets some groups
    aside, and changes each of those at most once and reads it nowhere else."""

    def __init__(self, rng):
        self.rng = rng
        self.pick = rng.choice
        self.readable = []
        self.changeable = []
        self.counters = 0
        self.calls = rng.random() < 0.6
        self.groups = {
            "u": ["u0", "u1", "u2", "u3", "a0", "a2", "gu0", "gu1", "gu2", "gv", "la", "ga", "big", "gpa"],
            "i": ["i0", "i1", "a1", "gi0", "gi1"],
            "f": ["f0", "f1", "f2", "a3", "gf0", "gf1", "gfa"],
            "s": ["gb", "lb", "gp", "lp", "gq", "lq", "gw", "lw"],
        }

    def chance(self, probability):
        return self.rng.random() < probability

    def among(self, kinds, groups):
        return [g for kind in kinds for g in self.groups[kind] if g in groups]

    def index(self, depth):
        if depth <= 0 or self.chance(0.3):
            return self.pick([f"k{self.rng.randrange(3)}", str(self.rng.randrange(8))])
        return self.pick(["{} & 7", "({} & 3) + 2", "7 - ({} & 7)"]).format(self.unsigned(depth - 1))

    def place(self, group, depth):
        """An integer or floating lvalue within the group."""
        if group in ("la", "ga", "gfa"):
            base = self.pick([group, "p" + group])
            if self.chance(0.2):
                return f"*({base} + 7 - ({self.index(depth)}))"
            return f"{base}[{self.index(depth)}]"
        if group == "big":
            return f"{self.pick(['big', 'pbig'])}[({self.index(depth)}) + {self.pick([0, 250, 500])}]"
        if group == "gpa":
            return f"gpa[{self.index(depth)}].x"
        if group not in self.groups["s"]:
            return group
        owner = self.pick([group + ".", f"p{group}->"])
        if group[1] == "w" and self.chance(0.6):
            return f"{owner}v[{self.index(depth)}]"
        members = {"b": "abcdefghk", "p": "x", "q": ["w", "in.x", "z"], "w": ["in.z", "in.in.x"]}
        return owner + self.pick(members[group[1]])

    def take(self, kinds):
        groups = self.among(kinds, self.changeable)
        if groups:
            group = self.pick(groups)
            self.changeable.remove(group)
            return group
        return None

    def change(self, group, depth):
        """An assignment or increment of something in the group."""
        if group in ("la", "ga") and self.chance(0.5):
            walker = self.pick([f"w{group}", f"w{group}", f"{'lw' if group == 'la' else 'gw'}at"])
            target = self.pick(["(*{}++)", "(*{}--)", "(*++{})", "(*--{})", "(*({} += 2))"]).format(walker)
            self.stepped.add(walker)
            if self.chance(0.5):
                return target
        else:
            target = self.place(group, depth)
        if group in self.groups["f"]:
            return self.pick([f"({target} = {self.small_float(depth)})", f"({target})++", f"--({target})",
                              f"({target} -= 2)"])
        if group in self.groups["i"]:
            if self.chance(0.3):
                return f"({target} {self.pick(['/=', '%=', '>>='])} {self.pick([1, 2, 3, 8, 10])})"
            return f"({target} {self.pick(['=', '=', '^=', '|=', '&='])} {self.signed(depth)})"
        form = self.rng.randrange(10)
        if form < 2:
            return self.pick(["({})++", "({})--", "++({})", "--({})"]).format(target)
        if form < 3:
            return f"({target} {self.pick(['/=', '%='])} {self.divisor(depth)})"
        if form < 4 and group[1] != "b":
            return f"({target} {self.pick(['<<=', '>>='])} {self.count(depth)})"
        operator = self.pick(["=", "=", "=", "+=", "-=", "*=", "&=", "|=", "^="])
        return f"({target} {operator} {self.unsigned(depth)})"

    def constant(self):
        return f"{self.pick(CONSTANTS):#x}u"

    def divisor(self, depth):
        if self.chance(0.6):
            return f"{self.pick(CONSTANTS[1:])}u"
        return f"({self.unsigned(depth - 1)} | 1)"

    def count(self, depth):
        return self.pick([lambda: str(self.rng.randrange(32)), lambda: f"({self.unsigned(depth - 1)} & 31)",
                          lambda: self.condition(depth - 1, True)])()

    def struct(self, kind, depth):
        """A structure value: a pair, a four or a wide."""
        groups = [g for g in self.among("s", self.readable) if g[1] == kind]
        form = self.rng.randrange(4) if depth > 0 else 0
        if form == 1 and self.calls and kind == "p":
            if self.chance(0.5):
                return f"again({self.struct(kind, depth - 1)}, {self.unsigned(depth - 1)})"
            return f"pair({self.unsigned(depth - 1)}, {self.signed(depth - 1)})"
        if form == 1 and self.calls and kind == "w":
            return f"turned({self.struct(kind, depth - 1)}, {self.unsigned(depth - 1)})"
        if form == 2:
            return (f"({self.condition(depth - 1)} ? {self.struct(kind, depth - 1)}"
                    f" : {self.struct(kind, depth - 1)})")
        if form == 3 and kind != "w":
            return self.struct("q" if kind == "p" else "w", depth - 1) + ".in"
        group = self.pick(groups)
        return self.pick([group, f"(*p{group})"])

    def unsigned(self, depth):
        below = depth - 1
        if depth <= 0 or self.chance(0.08):
            if self.chance(0.2):
                return self.constant()
            place = self.place(self.pick(self.among("uuus", self.readable)), depth)
            return f"(unsigned){place}"
        form = self.rng.randrange(100)
        if form < 38:
            return f"({self.unsigned(below)} {self.pick('++--*&|^')} {self.unsigned(below)})"
        if form < 44:
            return f"({self.unsigned(below)} {self.pick('+-*&|^')} {self.constant()})"
        if form < 48:
            return f"({self.unsigned(below)} {self.pick('/%')} {self.divisor(below)})"
        if form < 54:
            return f"({self.unsigned(below)} {self.pick(['<<', '>>'])} {self.count(below)})"
        if form < 58:
            return f"({self.pick('-~')}{self.unsigned(below)})"
        if form < 65:
            operands = [self.unsigned(below), self.condition(below, True)]
            self.rng.shuffle(operands)
            return f"({operands[0]} {self.pick('+-*&|^')} {operands[1]})"
        if form < 72:
            return f"({self.condition(below)} ? {self.unsigned(self.pick([0, below]))} : {self.unsigned(self.pick([0, below]))})"
        if form < 80:
            return f"(unsigned){self.signed(depth)}"
        if form < 89 and (group := self.take("uis")):
            return f"(unsigned){self.change(group, below)}"
        if form < 91:
            return f"({self.unsigned(below)}, {self.unsigned(below)})"
        if form < 93:
            return f"{self.struct('p', below)}.x"
        return self.call(below) if self.calls else self.unsigned(below)

    def call(self, depth):
        u, i, f = self.unsigned, self.signed, self.small_float
        form = self.rng.randrange(5)
        if form == 0:
            return f"many({', '.join(make(self.pick([0, 0, depth])) for make in (u, f, u, u, f, u, f, i, i))})"
        if form == 1:
            return f"weigh({u(depth)}, {self.struct('q', depth)}, {self.struct('w', depth)})"
        if form == 2:
            return f"one({u(depth)})"
        return f"{self.pick(['two', 'pointer', '(*pointer)'])}({u(depth)}, {i(depth)})"

    def signed(self, depth):
        below = depth - 1
        if depth <= 0:
            return self.pick(self.among("i", self.readable) + ["(-3)", "0", "77", "(-40000)"])
        form = self.rng.randrange(9)
        if form == 0:
            divisor = self.pick(["3", "8", "(-7)", "100000", f"(int)(({self.unsigned(below)} & 255) + 1)"])
            return f"({self.signed(below)} {self.pick('/%')} {divisor})"
        if form == 1:
            return f"({self.signed(below)} >> {self.count(below)})"
        if form == 2:
            return f"(({self.signed(below)} >> 18) {self.pick('+-*')} ({self.signed(below)} >> 18))"
        if form == 3:
            return f"(({self.signed(below)} >> 12) * {self.pick([-1, -4, -7, 6, 9, -100])})"
        if form == 4:
            return f"(int)({self.floating(below)} * {self.pick(['0.25', '1.0', '-1.5'])})"
        if form == 5:
            return self.condition(below, True)
        return f"(int){self.unsigned(below)}"

    def small_float(self, depth):
        """At most a few hundred."""
        if depth <= 0 or self.chance(0.3):
            return self.pick(["0.0", "1.0", "(-2.0)", "300.0", "7.0"])
        if self.chance(0.5):
            return f"(float)((int){self.floating(depth - 1)} % 64)"
        return self.pick([f"(float)({self.signed(0)} >> 26)", f"(float)({self.unsigned(depth - 1)} & 63)"]
                         if not self.changeable else [f"(float)({self.unsigned(depth - 1)} & 63)"])

    def float_leaf(self, depth):
        if self.chance(0.2) and (group := self.take("f")):
            return self.change(group, depth)
        if self.chance(0.25):
            return self.small_float(depth)
        return self.place(self.pick(self.among("f", self.readable)), depth)

    def floating(self, depth):
        """Below 2 to the 24th, so that every step is exact."""
        below = min(depth - 1, 3)
        form = self.rng.randrange(8) if depth > 0 else 7
        if form < 3:
            return f"({self.floating(below)} {self.pick('+-')} {self.floating(below)})"
        if form == 3:
            return f"({self.float_leaf(below)} * {self.float_leaf(below)})"
        if form == 4:
            return f"({self.condition(below)} ? {self.floating(below)} : {self.floating(0)})"
        if form == 5 and self.calls:
            return f"half({self.floating(below)}, {self.signed(below)})"
        if form == 6:
            return f"(- {self.floating(below)})"
        return self.float_leaf(depth)

    def condition(self, depth, is_truth=False):
        form = self.rng.randrange(10)
        below = depth - 1
        if form < 3 and depth > 0:
            return f"({self.condition(below)} {self.pick(['&&', '||'])} {self.condition(below)})"
        if form == 3 and depth > 0:
            return f"!{self.condition(below)}"
        make = self.pick([self.unsigned, self.unsigned, self.signed, self.signed, self.floating])
        if form < 6 and not is_truth:
            return make(depth)
        right = self.pick(["0", "0", "1", "-1"]) if self.chance(0.3) else make(below)
        return f"({make(below)} {self.pick(RELATIONS)} {right})"

    def begin_statement(self):
        """Of each kind of object, something always stays readable."""
        everything = [g for groups in self.groups.values() for g in groups]
        spare = [g for g in everything if g not in ("gu0", "gi0", "gf0")]
        self.changeable = self.rng.sample(spare, 8)
        for kind in "pqw":
            if "g" + kind in self.changeable and "l" + kind in self.changeable:
                self.changeable.remove(self.pick("gl") + kind)
        self.readable = [g for g in everything if g not in self.changeable]
        self.stepped = set()
        return self.pick([1, 1, 2, 2, 3, 3, 4, 5])

    def end_statement(self):
        home = lambda walker: "la" if walker.startswith(("wla", "lw")) else "ga"
        return "".join(f" mix({w} - {home(w)}); {w} = {home(w)} + 3;" if self.calls else
                       f" sum += {w} - {home(w)}; {w} = {home(w)} + 3;" for w in sorted(self.stepped))

    def simple_statement(self):
        depth = self.begin_statement()
        form = self.rng.randrange(10)
        group = self.take("uuifs")
        if form == 0 and group in self.groups["s"] and group[1] != "b":
            text = f"{self.pick([group, '*p' + group])} = {self.struct(group[1], depth)};"
        elif form == 1:
            text = f"sum = sum * 3 + {self.unsigned(depth)};"
        elif form == 2 and group in self.among("ui", [group]) and len(group) == 2 and group[1].isdigit():
            self.readable.append(group)  # it may be read on the way to its new value
            make = self.signed if group in self.groups["i"] else self.unsigned
            text = f"{group} = {make(depth)};"
        elif form == 3:
            text = f"{self.condition(depth - 1)} {self.pick(['&&', '||'])} {self.change(group, depth)};"
        else:
            text = f"{self.change(group, depth)};"
        return text + self.end_statement()

    def controlling(self, make):
        depth = self.begin_statement()
        self.changeable = [g for g in self.changeable if g not in ("la", "ga")]
        return make(min(depth, 3))

    def block(self, nesting, length):
        return [line for _ in range(length) for line in self.statement(nesting)]

    def statement(self, nesting):
        form = self.rng.randrange(14) if nesting < 3 else 13
        inner = lambda: self.block(nesting + 1, self.rng.randint(1, 3))
        if form == 0:
            return [f"if ({self.controlling(self.condition)}) {{", *inner(), "} else {", *inner(), "}"]
        if form == 1:
            leave = [f"{self.pick(['break', 'continue'])};"] if self.counters else []
            return [f"if ({self.controlling(self.condition)}) {{", *inner(), *leave, "}"]
        if form == 2 and self.counters < 2:
            k = f"k{self.counters}"
            head = self.pick([f"{k} = 0; {k} < {self.rng.randint(1, 7)}; {k}++", f"{k} = 0; {k} < k2; ++{k}",
                              f"{k} = k2; {k} > 0; {k}--", f"{k} = 1; {k} != 7; {k} += 2"])
            self.counters += 1
            lines = [f"for ({head}) {{", *inner(), "}"]
            self.counters -= 1
            return lines
        if form == 3:
            base, step = self.pick([0, 0, -3, 70000]), self.pick([1, 1, 1, 40000])
            selector = f"(int)({self.controlling(self.unsigned)} & 7) * {step} + {base}"
            lines = [f"switch ({selector}) {{"]
            labels = [f"case {v * step + base}:" for v in self.rng.sample(range(8), self.rng.randint(1, 6))]
            for label in labels + ["default:"] * self.rng.randrange(2):
                lines += [label + " ;", self.simple_statement()] + ["break;"] * self.chance(0.7)
            return lines + ["}"]
        return [self.simple_statement()]

    def lines(self, name):
        where = lambda: "register " if self.chance(0.4) else ""
        padding = "unsigned pad[300]; " if self.chance(0.15) else ""
        variables = [f"unsigned u{n} = a0 + {n}" for n in range(4)] + ["int i0 = a1", "int i1 = -9"]
        variables += [f"float f{n} = a3 - {n}" for n in range(3)] + ["int k0 = 1", "int k1 = 2", "int k2 = a2 & 7"]
        variables += ["unsigned *pla = la", "unsigned *pga = ga", "unsigned *pbig = big", "float *pgfa = gfa",
                      "unsigned *wla = la + 3", "unsigned *wga = ga + 3"]
        tags = {"b": "bits", "p": "pair", "q": "four", "w": "wide"}
        variables += [f"struct {tags[g[1]]} *p{g} = &{g}" for g in self.groups["s"]]
        self.rng.shuffle(variables)
        results = ["u0", "u1", "u2", "u3", "a0", "a1", "i0", "i1", "(int)f0", "(int)f1", "(int)f2", "(int)a3"]
        return [
            f"void {name}({where()}unsigned a0, {where()}int a1, unsigned a2, {where()}float a3) {{",
            padding + "unsigned la[8], *at[2]; struct bits lb; struct pair lp; struct four lq; struct wide lw;",
            *(f"{where()}{variable};" for variable in variables),
            "lb = gb; lp = gp; lq = gq; lw = gw; lwat = la + 3; gwat = ga + 3;",
            "for (k0 = 0; k0 < 7; k0++) la[k0] = k0 ^ a0;", "la[7] = 9;" + " pad[299] = 1;" * bool(padding),
            *self.block(0, self.rng.randint(3, 14)),
            *(f"sum = sum * 3 + {result};" for result in results if self.chance(0.7)),
            "state(la, &lb, &lp, &lq, &lw);", "}"]


CHECK_UP = """\
#define lwat at[0]
#define gwat (*(at + 1))
void state(unsigned *a, struct bits *b, struct pair *p, struct four *q, struct wide *w) {
    int i;
    for (i = 0; i < 8; i++) { mix(a[i]); mix(w->v[i]); }
    mix(b->a); mix(b->b); mix(b->c); mix(b->d); mix(b->e); mix(b->f); mix(b->g); mix(b->h); mix(b->k);
    mix(p->x); mix(p->y); mix(q->w); mix(q->in.x); mix(q->z); mix(w->in.z); mix(w->in.in.x);
}
int finish(void) {
    int i;
    state(ga, &gb, &gp, &gq, &gw);
    for (i = 0; i < 8; i++) { mix((int)gfa[i]); mix(gpa[i].x); mix(big[i]); mix(big[i + 250]); mix(big[i + 500]); }
    mix(gu0); mix(gu1); mix(gu2); mix(gv); mix(gi0); mix(gi1); mix((int)gf0); mix((int)gf1);
    return sum;
}
"""


def generate(seed):
    """The source, and the options that it needs."""
    rng = random.Random(seed)
    names = [f"test{n}" for n in range(4)]
    lines = (PRELUDE + CHECK_UP).splitlines()
    for name in names:
        lines += Function(rng).lines(name)
    lines.append("int main() {")
    for name in names * 2:
        lines.append(f"{name}({rng.getrandbits(32)}u, {rng.randint(-999, 999)}, {rng.getrandbits(9)}u,"
                     f" {rng.randint(-9, 9)}.0);")
    return "\n".join(lines + ["return finish();", "}", ""]), ["-pw"]
