"""Programs of our own that assign structure results to every kind of destination: locals whose
address is or is not taken, locals found through chains of holders and pointers to holders, array
elements, members of pointers, parameters, globals and members, and the two views of unions whose
members overlap by one to three words. The callee reads its source through a pointer while it
writes the result, so the source often lies under the destination. The address of the source may
pass through plain holders by copies, steps, choices and loops, which the optimizer turns into
variables that share a register and copies that are gone.

Nothing is undefined: every word is written before it is read, a view of a union is read as the
words that the other view wrote (which both compilers allow), and sums are unsigned.
"""

import random

TYPES = {"quad": 4, "sept": 7}
SHIFTS = [1, 2, 3]

PRELUDE_TOP = """\
struct quad { int a[4]; };
struct sept { int a[7]; };
unsigned sum;
int zero;
void mix(unsigned v) { sum = (sum << 5 | sum >> 27) + v + 1; }
"""

CALLEES = """\
const struct {t} *g_{t};
struct {t} {t}_at(const struct {t} *q) {{ return *q; }}
struct {t} {t}_relay(const struct {t} *q) {{ return {t}_at(q); }}
struct {t} {t}_through(struct {t} *const *q) {{ return **q; }}
struct {t} {t}_global(void) {{ return *g_{t}; }}
struct {t} {t}_bumped(const struct {t} *q, int k) {{ struct {t} r; r = *q; r.a[k & 3] += k; return r; }}
struct {t} {t}_value(struct {t} v, int k) {{ v.a[1] ^= k; return v; }}
"""


def union_name(t, s):
    return f"{t}{s}"


def declarations():
    lines = [PRELUDE_TOP]
    for t in TYPES:
        lines.append(CALLEES.format(t=t))
        for s in SHIFTS:
            u = union_name(t, s)
            lines.append(f"union {u} {{ struct {{ struct {t} b; int c[{s}]; }} lo; "
                         f"struct {{ int c[{s}]; struct {t} b; }} hi; }};")
            lines.append(f"struct in_{u} {{ int x; union {u} u; }};")
            lines.append(f"union {u} g_{u}, ga_{u}[2];")
    return "\n".join(lines)


class Function:
    """One function: a few statements that assign a structure result, with what they need."""

    def __init__(self, rng, name):
        self.rng = rng
        self.pick = rng.choice
        self.name = name
        self.locals = []     # declarations at the top
        self.unions = {}     # the path of each union object that is filled and mixed: (t, s)
        self.plains = {}     # the path of each structure object that is filled and mixed: t
        self.parameter = None
        self.serial = 0

    def chance(self, probability):
        return self.rng.random() < probability

    def fresh(self, prefix):
        self.serial += 1
        return f"{prefix}{self.serial}"

    # Objects

    def union_object(self):
        """The path of a union, and its type and shift."""
        t, s = self.pick(list(TYPES)), self.pick(SHIFTS)
        u = union_name(t, s)
        form = self.rng.randrange(7)
        if form == 0 and self.parameter is None:
            self.parameter = (f"union {u} pu", t, s)
            path = "pu"
        elif form == 0 and self.parameter:
            _, t, s = self.parameter
            u, path = union_name(t, s), "pu"
        elif form == 1:
            path = f"g_{u}"
        elif form == 2:
            path = f"ga_{u}[{self.pick(['0', '1', 'k0 & 1'])}]"
        elif form == 3:
            wrapper = self.fresh("w")
            self.locals.append(f"struct in_{u} {wrapper};")
            self.plains[f"{wrapper}.x"] = None
            path = f"{wrapper}.u"
        elif form == 4:
            array = self.fresh("ua")
            self.locals.append(f"union {u} {array}[2];")
            self.unions[f"{array}[0]"] = (t, s)
            self.unions[f"{array}[1]"] = (t, s)
            return f"{array}[{self.pick(['0', '1', 'k0 & 1'])}]", t, s
        else:
            path = self.fresh("u")
            self.locals.append(f"union {u} {path};")
        self.unions[path] = (t, s)
        return path, t, s

    def plain_object(self, t):
        if self.chance(0.3):
            array = self.fresh("a")
            self.locals.append(f"struct {t} {array}[3];")
            for i in range(3):
                self.plains[f"{array}[{i}]"] = t
            return f"{array}[{self.pick(['0', '1', '2', 'k1 & 1'])}]"
        path = self.fresh("d")
        self.locals.append(f"struct {t} {path};")
        self.plains[path] = t
        return path

    # Addresses, perhaps through holders

    def holder(self, declaration):
        """A new holder, declared at the top or in the statement's own block."""
        name = self.fresh("h")
        return name, declaration.format(name=name)

    def address(self, lvalue, t, setup, inner):
        """An expression whose value is &lvalue, and the statements that must come first."""
        form = self.rng.randrange(24)
        if form == 0:
            return f"&{lvalue}"
        if form >= 10:
            return self.moved(lvalue, t, setup)
        p, declaration = self.holder(f"struct {t} *{{name}};")
        inner.append(declaration) if self.chance(0.3) else self.locals.append(declaration)
        setup.append(f"{p} = &{lvalue};")
        if form == 1:
            return p
        if form == 2:
            return f"(&{p})[0]"
        if form == 3:
            vp, declaration = self.holder(f"struct {t} *volatile {{name}};")
            self.locals.append(declaration)
            vpp, declaration = self.holder(f"struct {t} *volatile *{{name}};")
            self.locals.append(declaration)
            setup.append(f"{vp} = {p}; {vpp} = &{vp};")
            return self.pick([vp, f"*{vpp}", f"{vpp}[0]"])
        pp, declaration = self.holder(f"struct {t} **{{name}};")
        self.locals.append(declaration)
        if form == 4:
            q, declaration = self.holder(f"struct {t} *{{name}};")
            self.locals.append(declaration)
            setup.append(f"{q} = &{lvalue};")
            setup.append(f"{pp} = k0 & 1 ? &{p} : &{q};")
            return f"*{pp}"
        setup.append(f"{pp} = &{p};")
        if form == 5:
            ppp, declaration = self.holder(f"struct {t} ***{{name}};")
            self.locals.append(declaration)
            setup.append(f"{ppp} = &{pp};")
            return self.pick([f"**{ppp}", f"*{ppp}[0]", f"(*{ppp})[0]"])
        return self.pick([f"*{pp}", f"{pp}[0]", f"*({pp} + 0)"])

    def moved(self, lvalue, t, setup):
        """&lvalue by way of plain holders that hand it to each other."""
        holders = [self.fresh("m") for _ in range(self.rng.randint(2, 4))]
        self.locals.append(f"struct {t} *{', *'.join(holders)};")
        steps = {}  # the holders that point into lvalue, and how many objects past it
        first = self.pick(holders)
        # An offset known only at run time keeps the address from being propagated as a constant.
        setup.append(self.pick([f"{first} = &{lvalue} + zero;", f"{first} = zero + &{lvalue};",
                                f"{first} = &{lvalue};"]))
        steps[first] = 0
        target = first
        for _ in range(self.rng.randint(1, 4)):
            source, target = self.pick(list(steps)), self.pick(holders)
            step = steps[source]
            back = "-" if step else "+"  # within the object, or just past it
            alike = self.pick([h for h in steps if steps[h] == step])
            form = self.pick([0, 1, 2, 3, 3, 3, 4, 4, 5])
            if form == 0:
                setup.append(f"{target} = {source}{self.pick(['', ' + zero', ' - zero'])};")
            elif form == 1:
                setup.append(f"{target} = {source} {back} 1;")
                step = 1 - step
            elif form == 2:
                target = source
                setup.append(self.pick([f"{target} {back}= 1;", f"{target}{back}{back};"]))
                step = 1 - step
            elif form == 3:
                setup.append(self.pick([
                    f"if (k0 != 12345) {target} = {source}; else {{ {target} = 0; mix(0); }}",
                    f"if (k1 & 1) {target} = {source}; else {target} = {alike};",
                    f"{target} = k0 & 1 ? {source} : {alike};"]))
            elif form == 4:
                setup.append(f"for (j = 0; j <= (k0 & 1); j++) {target} = {source};")
            else:
                target = self.pick([h for h in holders if h != source])  # it is read after
                copy = self.fresh("e")
                self.locals.append(f"struct {t} {copy};")
                setup.append(f"{copy} = {lvalue}; {target} = &{copy};")
                setup.append(f"for (j = 0; j < (k1 & 1) + 1; j++) {target} = {source};")
            steps[target] = step
        if steps[target]:
            setup.append(self.pick([f"{target} -= 1;", f"{target}--;"]))
        return target

    def union_address(self, path, t, s, view, setup):
        """&path.view.b, perhaps through pointers to the union."""
        u = union_name(t, s)
        if self.chance(0.6):
            return None
        up, upp = self.fresh("up"), self.fresh("upp")
        self.locals.append(f"union {u} *{up}, **{upp};")
        setup.append(f"{up} = &{path}; {upp} = &{up};")
        return self.pick([f"&{up}->{view}.b", f"&(*{upp})->{view}.b", f"&(**{upp}).{view}.b",
                          f"&{upp}[0]->{view}.b"])

    # Statements

    def call(self, t, source, setup, inner):
        """A call that makes a result from the structure at `source`, an lvalue."""
        form = self.rng.randrange(8)
        if form == 0:
            p, declaration = self.holder(f"struct {t} *{{name}};")
            self.locals.append(declaration)
            setup.append(f"{p} = &{source};")
            return f"{t}_through({self.pick([f'&{p}', f'&{p} + 0'])})"
        if form == 1:
            setup.append(f"g_{t} = {self.address(source, t, setup, inner)};")
            return f"{t}_global()"
        if form == 2:
            return f"{t}_value({source}, k1)"
        address = self.address(source, t, setup, inner)
        if form == 3:
            return f"{t}_bumped({address}, k1)"
        if form == 4:
            return f"{t}_relay({address})"
        return f"{t}_at({address})"

    def statement(self):
        setup, inner = [], []
        if self.chance(0.7):
            path, t, s = self.union_object()
            view, other = self.pick([("hi", "lo"), ("lo", "hi"), ("hi", "hi")])
            destination = f"{path}.{view}.b"
            if self.chance(0.25):
                up = self.fresh("dp")
                self.locals.append(f"union {union_name(t, s)} *{up};")
                setup.append(f"{up} = &{path};")
                destination = f"{up}->{view}.b"
            through_union = self.union_address(path, t, s, other, setup)
            source = f"{path}.{other}.b"
            if through_union:
                call = f"{t}_at({through_union})"
            else:
                call = self.call(t, source, setup, inner)
        else:
            t = self.pick(list(TYPES))
            destination = self.plain_object(t)
            source = destination if self.chance(0.4) else self.plain_object(t)
            if self.chance(0.2):
                setup.append(f"g_{t} = &{destination};")
                call = f"{t}_global()"
            else:
                call = self.call(t, source, setup, inner)
        body = [*setup, f"{destination} = {call};"]
        if inner or self.chance(0.3):
            head = self.pick(["{", "if (k0 != 12345) {", "for (i = 0; i < 2; i++) {"])
            return [head, *inner, *body, "}"]
        return body

    def lines(self):
        body = [line for _ in range(self.rng.randint(1, 3)) for line in self.statement()]
        fill, counter = [], iter(range(1, 10 ** 6))
        for path, (t, s) in self.unions.items():
            if path == "pu" or path.startswith("g"):
                continue  # the caller fills it
            fill += [f"{path}.lo.b.a[{i}] = k0 + {next(counter)};" for i in range(TYPES[t])]
            fill += [f"{path}.lo.c[{i}] = k1 - {next(counter)};" for i in range(s)]
        for path, t in self.plains.items():
            words = [""] if t is None else [f".a[{i}]" for i in range(TYPES[t])]
            fill += [f"{path}{word} = k0 ^ {next(counter)};" for word in words]
        mixing = []
        for path, (t, s) in self.unions.items():
            mixing += [f"mix({path}.lo.b.a[{i}]);" for i in range(TYPES[t])]
            mixing += [f"mix({path}.lo.c[{i}]);" for i in range(s)]
        for path, t in self.plains.items():
            words = [""] if t is None else [f".a[{i}]" for i in range(TYPES[t])]
            mixing += [f"mix({path}{word});" for word in words]
        parameter = f", {self.parameter[0]}" if self.parameter else ""
        return [f"void {self.name}(int k0, int k1{parameter}) {{", "int i, j;", *self.locals, *fill,
                *body, *mixing, "}"]


def fill_global(t, s, path, rng):
    return ([f"{path}.lo.b.a[{i}] = {rng.randrange(1000)};" for i in range(TYPES[t])] +
            [f"{path}.lo.c[{i}] = {rng.randrange(1000)};" for i in range(s)])


def generate(seed):
    """The source, and the options that it needs."""
    rng = random.Random(seed)
    lines = [declarations()]
    functions = [Function(rng, f"test{n}") for n in range(rng.randint(3, 6))]
    for function in functions:
        lines += function.lines()
    lines.append("int main() {")
    for t in TYPES:
        for s in SHIFTS:
            u = union_name(t, s)
            for path in (f"g_{u}", f"ga_{u}[0]", f"ga_{u}[1]"):
                lines += fill_global(t, s, path, rng)
    for function in functions:
        argument = ""
        if function.parameter:
            _, t, s = function.parameter
            u = union_name(t, s)
            lines.append(f"{{ union {u} v; {' '.join(fill_global(t, s, 'v', rng))}")
            argument = ", v"
        lines.append(f"{function.name}({rng.randint(-99, 99)}, {rng.randint(-99, 99)}{argument});")
        if function.parameter:
            lines.append("}")
    for t in TYPES:
        for s in SHIFTS:
            u = union_name(t, s)
            for path in (f"g_{u}", f"ga_{u}[0]", f"ga_{u}[1]"):
                lines += [f"mix({path}.lo.b.a[{i}]);" for i in range(TYPES[t])]
                lines += [f"mix({path}.lo.c[{i}]);" for i in range(s)]
    return "\n".join(lines + ["return sum;", "}", ""]), ["-pw"]
