/* Variables whose value looks as if it were known, and assignments that look as if they could be
   dropped or moved. */
#include "check.h"

/* Checks that a remembered value is given up once something else may have changed it, and that
   assignments keep their order and effect. Most functions take addresses of globals from main, so
   a store under one name shows up under another. The global g is the shared target: next
   increments it, and several functions receive &g or set it themselves. Some calls rely on the
   value of g that main assigns just before them. */
struct record { int m; int t[3]; unsigned b : 3; };
union either { int t[2]; int i; };

int g, h, a[8];

static int next(void) { return ++g; }
static void set(int *p, int value) { *p = value; }
static int second(int x, int y) { (void)x; return y; }
static int stored_in(int *p, int ignored) { (void)ignored; return *p; }
static int seven(int ignored) { (void)ignored; return 7; }
static void branch(void) { h++; }

static int const_is_no_promise(const int *cp, int k)
{
    /* cp points at g in main's call, so next() changes the value behind the pointer to const. */
    int before = *cp;
    next();
    CHECK(before + 1 == *cp);
    before = ((const int *)a)[k];
    a[k] = before + 5;
    CHECK(before + 5 == a[k]);
    return 0;
}

static int const_copied_in_a_loop(int k)
{
    int i = 0, earlier, sum = 0;
    for (;;) {
        /* A new c is made on each turn, while earlier carries the previous one over. With k = 1
           the turns give c = 1, 2, 3, so sum is 12 + 23. The first turn skips the addition because
           earlier has no value yet. */
        const int c = i + k;
        if (i++ > 0)
            sum += earlier * 10 + c;
        if (i == 3)
            return sum;
        earlier = c;
    }
}

static int structures(int i, struct record other)
{
    struct record s;
    union either u;
    int x, y;
    s.m = i;
    y = s.m;
    set(&s.m, 9);
    CHECK(y == i && s.m == 9);
    s.t[i] = 4;
    y = s.t[i];
    /* The whole-structure copy replaces s.t[i] as well, while y keeps the 4 read before it. */
    s = other;
    CHECK(y == 4 && s.t[i] == 0);
    u.i = i;
    y = u.i;
    /* With i = 1 this writes u.t[0], which shares its storage with u.i. */
    u.t[i - 1] = 6;
    CHECK(y == i && u.i == 6);
    /* The field has three bits, so 9 is stored as 1, and x receives the stored value rather than
       9. */
    x = s.b = 9;
    CHECK(x == 1);
    return 0;
}

static int bit_field_in_a_chain(struct record *p)
{
    unsigned x;
    x = p->b = 9;
    branch();
    return x;
}

static int overwrites_its_source(int *p, int n)
{
    int x, y = n;
    g = *p + 1;
    x = g;
    CHECK(x == 6);
    /* p points at g, so the assignment changes its own source: g goes from 6 to 7, and *p + 1 must
       not be taken as still equal to g. */
    x = g = *p + 1;
    CHECK(x == 7);
    y = 3;
    *(unsigned *)&y = 4;
    CHECK(y == 4);
    return 0;
}

static int order_within_a_statement(int x)
{
    int y = x, z;
    /* y holds the old x, so it cannot share storage with x once x++ takes effect: 5 + 5 = 10, and
       x is 6. */
    z = x++ + y;
    CHECK(z == 10 && x == 6);
    y = g + 1;
    z = second(next(), y);
    CHECK(z == g);
    y = x;
    a[x++] = y;
    CHECK(a[6] == 6);
    x = 2;
    a[x++] = 8;
    CHECK(a[2] == 8 && x == 3);
    g = 5;
    z = second(0, g++);
    CHECK(z == 5 && g == 6);
    g = 5;
    z = seven(g--);
    CHECK(z == 7 && g == 4);
    return 0;
}

static int tail_call(int p, int q)
{
    if (p == 0)
        return q;
    /* The new q is the old p, so p must be read before it is replaced by 0. tail_call(4, 5)
       becomes tail_call(0, 4) and gives 4. */
    return tail_call(0, p);
}

static int through_known_pointers(int n)
{
    /* The changes through p must reach x: 1 + 3 = 4, then 5, then 7.5 cut to 7. */
    int x = 1, *p = &x;
    unsigned u = 0x80000000, *q = &u;
    float f = 1.5, *r = &f;
    *p += n;
    (*p)++;
    *p *= 1.5;
    *q >>= n;
    *r += n;
    CHECK(x == 7 && u == 0x10000000 && f == 4.5);
    return 0;
}

/* main passes &g for both p and q, so the store of 0 through q also clears *p, and the later
   assignment to g shows through p. */
static int forwarded_stores(int *p, int *q, struct record *s, int v)
{
    *p = v;
    *q = 0;
    CHECK(*p == 0);
    s->b = v;
    CHECK(s->b == 1);
    *p = v;
    /* The value was stored before this step, so *p stays 9 although v is now 10. */
    v++;
    CHECK(*p == 9);
    *p = v;
    g = 2;
    CHECK(*p == 2);
    return 0;
}

static int strings(int i)
{
    char *s = "ab\377", *p;
    for (p = s; *p; p++)
        ;
    CHECK(p - s == 3 && s[1] == 'b' && s[3] == 0 && s[2] == s[i]);
    return 0;
}

static int counts_in_its_test(int n)
{
    int i = 0, rounds = 0;
    /* The test that fails still increments i. With n = 3 there are 3 rounds and i ends at 4,
       giving 34. */
    while (i++ < n)
        rounds++;
    return rounds * 10 + i;
}

static int stores_before_a_call(int x, int yes)
{
    int y, z;
    x = seven(x++);
    branch();
    /* The assignment in the argument is complete before the call begins, so stored_in finds 5
       through &y. */
    z = stored_in(&y, y = 5);
    branch();
    if (yes)
        return x * 100 + y * 10 + z;
    return 0;
}

/* With both pointers at {1, 2, 3, 4} and yes 0, sum is 2, the third element becomes 3 * 3 + 1 =
   10, and *q is 2 at the end: 2102. With yes 2 it returns 1 + 2 before any store. */
static int steps(int *p, int *q, int yes)
{
    int sum = 0;
    if (yes)
        sum = *p;
    p++;
    sum += *p;
    if (yes > 1)
        return sum;
    p++;
    *p = *p * *p + *q;
    p++;
    q++;
    return sum * 1000 + p[-1] * 10 + *q;
}

static int reassigns_its_argument(int unused, int x)
{
    /* The old x is used before it is replaced: 2 * (1 + 7) - 2 * 5 = 6, whose square is 36. */
    x = (g % h) * (a[g & 1] + h) - (h / 3) * x;
    while (g < 0)
        g += x;
    return x * x;
}

int main(void)
{
    static struct record zeros, other;
    static int t[4] = {1, 2, 3, 4};
    RUN(const_is_no_promise(&g, 1));
    CHECK(const_copied_in_a_loop(1) == 12 + 23);
    RUN(structures(1, zeros));
    CHECK(bit_field_in_a_chain(&other) == 1);
    g = 5;
    RUN(overwrites_its_source(&g, 0));
    RUN(order_within_a_statement(5));
    CHECK(tail_call(4, 5) == 4);
    RUN(through_known_pointers(3));
    RUN(forwarded_stores(&g, &g, &other, 9));
    RUN(strings(2));
    CHECK(counts_in_its_test(3) == 34);
    CHECK(stores_before_a_call(1, 1) == 755);
    CHECK(steps(t, t, 0) == 2000 + 100 + 2);
    CHECK(steps(t, t, 2) == 3);
    g = 100, h = 7, a[0] = 1;
    CHECK(reassigns_its_argument(0, 5) == 36);
    return 0;
}
