"""Programs of our own, made of what the code generator lives on: deep expressions full of side
effects on every kind of lvalue, with calls of every kind among them, and tangled jumps between them.

An expression uses each object in one place only, unless it just reads it, so the order of evaluation
never matters. Values stay small, and floating ones exact, because whatever is stored is cut first.
"""

import random
import textwrap

PRELUDE = """\
#ifdef _KAVRINM61
#define ON_TARGET
#endif
#ifdef _KAVRINM71
#define ON_TARGET
#endif
#ifdef _INLINE
#define INLINE static inline
#else
#define INLINE static
#endif
#ifdef ON_TARGET
#define LIST char *
#define START(list, last) (list = (char *)&last)
#define NEXT(list, type) (*(type *)(list -= sizeof(type)))
#else
#define LIST __builtin_va_list
#define START __builtin_va_start
#define NEXT __builtin_va_arg
#endif
struct one { int x; };
struct three { int x; float f; unsigned u; };
struct nine { int x; struct three t; int a[5]; };
struct bits { unsigned a : 8; signed int b : 8; unsigned c : 16; signed int d : 13; unsigned e : 1; };
union both { struct three t; int x; };
unsigned h;
static void mix(unsigned value) { h = (h << 3 | h >> 29) + value; }
static int same(int a) { return a; }
static int minus(int a, int b) { return a - b; }
static int plus(register int a, register int b) { return a + b; }
static int (*table[2])(int, int) = {minus, plus};
static float half(double a) { return a * 0.5; }
static int *at(int *p, int k) { return p + (k & 1); }
static int many(int a, float x, unsigned b, int c, double y, int d, int e, float z, int f, int g)
{ return a + (int)(x * 2) + (int)(b & 63) - c + (int)y + d * 2 - e - (int)z + (f ^ g); }
static int some(int n, ...)
{ LIST list; int s = 0; START(list, n); while (n--) { s += NEXT(list, int); s -= (int)NEXT(list, double); } return s; }
static struct one make1(int x) { struct one s; s.x = x; return s; }
static struct three make3(int x, float f) { struct three s; s.x = x; s.f = f; s.u = x + 9; return s; }
static struct nine make9(struct three t, int x) { struct nine s = {1, {2, 3, 4}, {5, 6}}; s.t = t; s.a[x & 3] = x; return s; }
static union both either(int x) { union both b; b.t = make3(x, 1); return b; }
static int take(int a, struct three t, struct nine n, int b) { n.x += a; return n.x + t.x - n.a[2] + b; }
INLINE int larger(int a, int b) { if (a > b) return a; return b; }
INLINE float scaled(float x, int k) { k &= 3; while (k--) x += 1; return x; }
static struct three flipped(struct three t) { t.x = -t.x; return t; }
"""


class Thing:
    """A variable, with the places in it that hold an int, an unsigned and a float."""

    def __init__(self, rng, name):
        storage = rng.choice(["", "", "static "])
        plain = rng.choice([storage, storage, "register ", "volatile "])
        value = rng.randint(-9, 9)
        self.three = self.reset = None
        self.ints, self.unsigneds, self.floats, self.moving = [], [], [], []
        kind = rng.choice(["int"] * 4 + ["unsigned", "float", "float", "array", "pointer", "pointer", "floats",
                                         "structure", "structures", "bits", "union"])
        if kind in ("int", "unsigned", "float"):
            self.declaration = f"{plain}{kind} {name} = {value};"
            getattr(self, kind + "s").append(name)
        elif kind == "array":
            self.declaration = f"{storage}int {name}[4] = {{{value}, 3, -2}};"
            self.ints = [f"{name}[1]", f"*{name}", f"{name}[(@) & 3]", f"*at({name}, @)", f"*(@ ? {name} : {name} + 2)"]
        elif kind in ("pointer", "floats", "structures"):
            element = {"pointer": "int", "floats": "float", "structures": "struct three"}[kind]
            ones = ", ".join(f"{{{i}, {i}, 2}}" if kind == "structures" else str(i - value) for i in range(8))
            array, register = f"{name}_", rng.choice(["", "register "])
            self.declaration = f"{storage}{element} {array}[8] = {{{ones}}}; "
            if rng.random() < 0.6:
                self.declaration += f"{register}{element} *{name} = {array} + 4;"
            else:  # the pointer is itself reached through a pointer or an index
                self.declaration += (f"{element} *{name}p = {array} + 4; int {name}i = 1; "
                                     f"{register}{element} **{name} = &{name}p;")
                name = rng.choice([f"(*{name})", f"{name}[{name}i - 1]"])
            step = rng.choice([f"{name}++", f"++{name}", f"{name}--", f"--{name}", f"({name} += 2)", f"({name} -= 1)"])
            self.reset = f"mix({name} - {array}); {name} = {array} + {rng.choice([2, 3, 4])};"
            places = [f"*{name}", f"{name}[1]", f"{name}[-2]", f"{name}[(@) & 3]", f"*{step}", f"*{step}", f"({step})[0]"]
            self.moving = places[4:]
            if kind == "structures":
                self.three = f"({rng.choice(places[:3])})"
                self.ints, self.floats = [f"({p}).x" for p in places] + [f"({step})->x"], [f"{name}->f"]
                self.moving = self.ints[4:]
            else:
                setattr(self, "ints" if kind == "pointer" else "floats", places)
        elif kind == "structure":
            self.declaration = f"{storage}struct nine {name} = {{{value}, {{1, 2.5, 3}}}};"
            self.ints = [f"{name}.x", f"{name}.t.x", f"{name}.a[(@) & 3]", f"(&{name})->a[4]"]
            self.unsigneds, self.floats, self.three = [f"{name}.t.u"], [f"{name}.t.f"], f"{name}.t"
        elif kind == "union":
            self.declaration = f"{storage}union both {name} = {{{{{value}, 2, 3}}}};"
            self.ints, self.floats, self.three = [f"{name}.x", f"{name}.t.x"], [f"{name}.t.f"], f"{name}.t"
        else:
            self.declaration = f"{storage}struct bits {name} = {{1, {value}, 3, 4, 1}};"
            self.ints = [f"{name}.{field}" for field in "abde"] + [f"(&{name})->b"]


class Function:
    def __init__(self, rng):
        self.rng = rng
        self.things = [Thing(rng, f"v{i}") for i in range(rng.choice([4, 8, 20]))]
        self.read, self.written = set(), set()  # by the present expression
        self.effects = rng.choice([0.1, 0.3, 0.5])
        self.calls = rng.choice([0, 0.1, 0.25])

    def pick(self, *choices):
        choice = self.rng.choice(choices)
        return choice() if callable(choice) else choice

    def place(self, kind, writes, depth):
        """An lvalue that the present expression may still use so, or None."""
        taken = self.written | self.read if writes else self.written
        things = [thing for thing in self.things if thing not in taken and getattr(thing, kind)]
        if not things:
            return None
        thing = self.rng.choice(things)
        places = [thing.three] if kind == "three" else getattr(thing, kind)
        place = self.rng.choice([p for p in places if thing not in self.read or p not in thing.moving])
        (self.written if writes or place in thing.moving else self.read).add(thing)
        return f"({place.replace('@', self.integer(min(depth - 1, 1)))})" if "@" in place else f"({place})"

    def stepped(self, place):
        return self.pick(f"{place}++", f"{place}--", f"++{place}", f"--{place}")

    def small(self, depth):
        return self.pick(lambda: f"({self.integer(depth)} & 15)", lambda: f"({self.integer(depth)} % 16)")

    def integer(self, depth):
        a = lambda: self.integer(depth - 1)
        small = lambda: self.small(depth - 1)
        chance = self.rng.random()
        if depth <= 0:
            return (chance < 0.8 and self.place("ints", False, depth)) or f"({self.pick(0, 1, -1, 2, 5, 8, 127, 200, -129)})"
        if chance < self.effects and (place := self.place("ints", True, depth)):
            return "(%s)" % self.pick(
                self.stepped(place), self.stepped(place), lambda: f"{place} = {a()} % 300",
                lambda: f"{place} {self.pick('+', '-', '&', '|', '^')}= {small()}",
                lambda: f"{place} {self.pick('/', '%')}= {self.pick(2, 8, -3, lambda: f'({a()} | 1)')}",
                lambda: f"{place} >>= {self.pick(1, lambda: f'{a()} & 3', lambda: f'{self.unsigned(depth - 1)} & 3')}",
                lambda: f"{place} {self.pick('+', '-', '*', '&', '^', '>>')}= {self.condition(depth - 1)}",
                f"{place} *= {self.pick(-1, 0, 1)}")
        if chance > 1 - self.calls:
            real, three = lambda: self.floating(depth - 1), lambda: self.three(depth - 1)
            return self.pick(
                lambda: f"{self.pick('minus', 'plus', 'larger', lambda: f'(*table[{a()} & 1])')}({a()}, {a()})",
                lambda: f"{self.pick('same({})', 'make1({}).x', 'either({}).x').format(a())}",
                lambda: f"many({a()}, {real()}, {self.unsigned(0)}, {a()}, {self.floating(0)}, {self.integer(0)}, 3, 1.5, {a()}, {self.integer(0)})",
                lambda: f"some(2, {a()}, {real()}, {a()}, 2.0)", lambda: f"{three()}.x",
                lambda: f"take({a()}, {three()}, make9({three()}, {a()}), {a()})",
                lambda: f"make9({three()}, {a()}).t.x")
        return "(%s)" % self.pick(
            lambda: f"{a()} {self.pick('+', '-', '+', '-', '&', '|', '^')} {a()}",
            lambda: f"{a()} {self.pick('+', '-')} {a()}", lambda: f"{a()} % 1000 * {small()}",
            lambda: f"{a()} {self.pick('/', '%')} {self.pick(1, 2, 16, 7, -2, lambda: f'({a()} | 1)')}",
            lambda: self.pick(lambda: f"{a()} >> ({a()} & 7)", lambda: f"({a()} & 255) << ({a()} & 3)"),
            lambda: f"{self.pick('-', '~', '!', '!!')}{a()}", lambda: self.condition(depth - 1),
            lambda: f"{self.condition(depth - 1)} ? {a()} : {a()}", lambda: f"{self.anything(depth - 1)}, {a()}",
            lambda: self.pick(lambda: f"(int){self.floating(depth - 1)}", lambda: f"(int)({self.unsigned(depth - 1)} >> 22)"))

    def unsigned(self, depth):
        a = lambda: self.unsigned(depth - 1)
        if depth <= 0:
            return self.pick(lambda: self.place("unsigneds", False, depth) or "7U", lambda: f"(unsigned){self.integer(0)}",
                             self.pick("0U", "1U", "32768U", "65535U", "0x80000000U", "0xFFFFFFFFU"))
        if self.rng.random() < self.effects and (place := self.place("unsigneds", True, depth)):
            return "(%s)" % self.pick(self.stepped(place), lambda: f"{place} {self.pick('', '+', '-', '*', '^')}= {a()}",
                                      lambda: f"{place} {self.pick('/', '%')}= {self.integer(depth - 1)} | 1",
                                      lambda: f"{place} {self.pick('<<', '>>')}= {self.integer(depth - 1)} & 31")
        other = lambda: self.pick(a, lambda: self.integer(depth - 1))
        return "(%s)" % self.pick(
            lambda: f"{a()} {self.pick('+', '-', '*', '&', '|', '^')} {other()}", lambda: f"{other()} - {a()}",
            lambda: f"{a()} {self.pick('/', '%')} {self.pick(8, 3, '0x80000001', lambda: f'({other()} | 1)')}",
            lambda: f"{a()} {self.pick('<<', '>>')} {self.pick(1, 16, 31, lambda: f'({other()} & 31)')}",
            lambda: f"{self.pick('-', '~')}{a()}", lambda: f"{self.condition(depth - 1)} ? {other()} : {a()}")

    def floating(self, depth):
        """A multiple of 1/2."""
        a = lambda: self.floating(depth - 1)
        small = lambda: self.small(depth - 1)
        chance = self.rng.random()
        if depth <= 0:
            return (chance < 0.7 and self.place("floats", False, depth)) or self.pick("0.0", "1.0f", "(-1.0)", "2.5", "1000.5f")
        if chance < self.effects and (place := self.place("floats", True, depth)):
            return "(%s)" % self.pick(self.stepped(place), lambda: f"{place} {self.pick('', '+', '-')}= {small()}",
                                      lambda: f"{place} = {small()} * 0.5", f"{place} *= -1")
        if chance > 1 - self.calls:
            return self.pick(lambda: f"half({small()})", lambda: f"scaled({a()}, {small()})", lambda: f"{self.three(depth - 1)}.f")
        return "(%s)" % self.pick(
            lambda: f"{a()} {self.pick('+', '-')} {self.pick(a, a, small)}", lambda: f"{small()} - {a()}",
            lambda: f"{self.floating(0)} * ({self.integer(depth - 1)} % 4)", lambda: f"-{a()}", lambda: f"(float){small()}",
            lambda: f"(float)({self.unsigned(depth - 1)} & 255)", lambda: f"{self.condition(depth - 1)} ? {a()} : {self.pick(a, small)}")

    def three(self, depth):
        a = lambda: self.three(depth - 1)
        made = lambda: f"make3({self.integer(depth - 1)} % 300, {self.small(depth - 1)})"
        if depth > 0 and self.rng.random() < self.effects and (place := self.place("three", True, depth)):
            return f"({place} = {a()})"
        if depth <= 0 or self.rng.random() < 0.5:
            return self.place("three", False, depth) or made()
        return self.pick(made, lambda: f"({self.condition(depth - 1)} ? {a()} : {a()})", lambda: f"flipped({a()})",
                         lambda: f"({self.integer(depth - 1)}, {a()})", lambda: f"make9({a()}, 1).t")

    def anything(self, depth):
        return self.pick(lambda: self.integer(depth), lambda: self.integer(depth), lambda: self.unsigned(depth),
                         lambda: self.floating(depth))

    def condition(self, depth):
        relation = self.pick("<", "<=", ">", ">=", "==", "!=")
        kind = self.rng.choice([self.integer, self.integer, self.unsigned, self.floating])
        if depth > 0 and self.rng.random() < 0.3:
            return f"({self.condition(depth - 1)} {self.pick('&&', '||', '==', '&', '|| !')} {self.condition(depth - 1)})"
        return self.pick(lambda: f"({kind(depth)} {relation} {self.pick(0, 1, lambda: kind(depth), lambda: kind(0))})",
                         lambda: f"({kind(depth)} {relation} {kind(depth)})", lambda: f"({self.pick('!', '!!')}{kind(depth)})")

    def statement(self, labels):
        self.read, self.written = set(), set()
        depth = self.pick(1, 2, 2, 3, 3, 4, 5)
        text = self.pick(
            lambda: f"{self.anything(depth)};", lambda: f"{self.anything(1)};", lambda: f"{self.three(depth)};",
            lambda: f"t = {self.integer(depth)};", lambda: f"h = h * 3 + {self.integer(depth)};",
            lambda: f"h ^= {self.unsigned(depth)};", lambda: f"h += (int)({self.floating(depth)} * 2);",
            lambda: f"if ({self.condition(depth - 1)}) {self.anything(depth - 1)}; else t = {self.integer(1)};",
            lambda: f"j = {self.condition(depth - 1)};")
        resets = " ".join(thing.reset for thing in self.things if thing in self.written and thing.reset)
        jump = f" if (j && fuel-- > 0) goto l{self.rng.randrange(labels)};" if text.startswith("j =") else ""
        return f"    {text} {resets}{jump}{' h += t;' if self.rng.random() < 0.3 else ''}"

    def text(self, number):
        labels = self.pick(1, 2, 4)
        body = [self.statement(labels) for _ in range(self.pick(4, 12, 25))]
        for label in range(labels):
            body.insert(self.rng.randrange(len(body)), f"l{label}:;")
        for thing in self.things:
            for places, cast in (thing.ints, "{}"), (thing.unsigneds, "{}"), (thing.floats, "(int)({} * 2)"):
                body += [f"    mix({cast.format(place)});" for place in places
                         if "@" not in place and place not in thing.moving and self.rng.random() < 0.8]
        return "\n".join([f"static int f{number}(int t)", "{", *("    " + thing.declaration for thing in self.things),
                          "    int j = 0, fuel = 6;", *body, "    return t;", "}\n"])


def generate(seed):
    """The source, and the options that it needs."""
    rng = random.Random(seed)
    count = rng.randint(1, 3)
    functions = "".join(Function(rng).text(number) for number in range(count))
    calls = "".join(f"    t = f{number % count}(t & 15);\n    mix(t);\n" for number in range(2 * count))
    functions = "\n".join(part for line in functions.split("\n") for part in textwrap.wrap(line, 1500, break_long_words=False, break_on_hyphens=False))
    return f"{PRELUDE}{functions}\nint main(void)\n{{\n    int t = 1;\n{calls}    return h;\n}}\n", ["-pw", "-ma"]
