/* Expressions that look as if they had been computed before, and must be computed again. Most come
   twice in one block and twice with a branch between, since different phases handle the two. */
#include "check.h"

/* Repeats expressions after a store, call or branch has changed an operand, so that reusing the
   earlier result gives a wrong sum. The flag yes is 1 in most calls, which makes the changing
   branch run. main hands in addresses of globals, so named objects and pointers refer to the same
   memory. The functions share g, a and records, and some expect these still to be zero, so the
   order of calls in main matters. */
struct inner { int u, v; };
struct record { int m; struct inner in; int t[3]; unsigned b : 3; };
union either { float f[2]; int i; };

/* kept lets poke write to an array that it does not name. It must point at a live array of at
   least two elements when poke runs. */
int g, h, a[8], *kept, calls;
long wide;
struct record records[2];

static int next(void) { return ++g; }
static void poke(void) { kept[1] = 42; }
static void set(int *p, int value) { *p = value; }
static int first(void) { return 10; }
static int second(void) { return 20; }
static void branch(void) { calls++; }

/* p is the global a and lp is &wide, so both conditional stores change what the pointers read.
   a[1] and wide must be zero on entry: the sums are 0 + 5 and 0 + 2. */
static int stores_to_named_objects(int yes, int *p, long *lp)
{
    int sum = p[1];
    if (yes)
        a[1] = 5;
    CHECK(sum + p[1] == 5);
    sum = *lp;
    if (yes)
        wide = yes > 5 ? 1 : 2;
    CHECK(sum + *lp == 2);
    return 0;
}

static int stores_to_members(int yes, struct record *r, int *inner, union either *e)
{
    struct record s, local[2];
    /* With yes = 1, p leads to s.m and q to local[1].m, so stores through either must be seen
       under the member names as well. */
    int *p = yes ? &s.m : &h, *q = yes ? &local[yes].m : &h, sum;
    s.m = 1;
    *q = 2;
    sum = s.m + r->in.u;
    if (yes)
        *p = 7, *inner = 3;
    CHECK(sum == 1 && s.m + r->in.u == 10);
    sum = *q;
    if (yes)
        local[1].m = 4;
    CHECK(sum + *q == 6);
    local[1].t[1] = 1;
    sum = local[yes].t[yes];
    /* Copying *r replaces local[1].t[1], which was 1, with the zero held in the record. */
    if (yes)
        local[1] = *r;
    CHECK(sum == 1 && local[yes].t[yes] == 0);
    sum = e->i;
    /* f[0] overlaps i, so storing 1.5f changes the integer read from the same bytes. */
    if (yes)
        e->f[yes - 1] = 1.5f;
    CHECK(e->i != sum);
    return 0;
}

static int through_void(int yes, void *vp)
{
    int sum;
    g = 1;
    if (yes)
        *(int *)vp = 2;
    /* vp is &g, so both terms are 2 and sum is 4. After g = 3 the second load must give 3, for a
       total of 7. */
    sum = g + *(int *)vp;
    if (yes)
        g = 3;
    CHECK(sum + *(int *)vp == 7);
    return 0;
}

static int depth(int n)
{
    static int seen[2];
    int before = seen[1];
    if (n)
        depth(n - 1);
    else
        seen[1] += 5;
    /* The recursive call changed seen[1], so it must be loaded again here: depth(1) gives 5, not
       0. */
    return seen[1] - before;
}

static int calls_and_constants(int yes, const int *watched)
{
    int t[2], i, sum = 0;
    struct inner s;
    t[1] = s.v = yes;
    kept = t;
    sum = t[1] + s.v * 3;
    /* poke reaches t[1] through kept and set reaches s.v by address. The same expression then
       gives 42 + 2 * 3 = 48 instead of 4. */
    if (yes)
        poke(), set(&s.v, 2);
    CHECK(sum == 4 && t[1] + s.v * 3 == 48);
    sum = s.v * 5;
    set(&s.v, 3);
    CHECK(sum + s.v * 5 == 25 && depth(1) == 5);
    sum = *watched;
    next();
    CHECK(*watched == sum + 1);
    for (i = 0, sum = 0; i < yes + 2; i++) {
        const int c = i + g;
        /* The initializer runs again on every turn, so pair[1] is first 2 and then 100. Three
           turns add 306 beside 3 * g + 3. */
        int pair[2] = {1, 2};
        sum += c * yes + pair[1];
        pair[1] = 100;
        sum += pair[1];
    }
    CHECK(sum == 3 * g + 3 + 306);
    return 0;
}

static int stored_or_loaded(int yes, int *p, int value)
{
    if (yes)
        *p = value;
    else
        g = *p;
    /* Whichever way was taken, *p is known here: just stored, or just loaded into g. */
    return *p + 1;
}

static int bit_fields(int yes, struct record *r, unsigned nine)
{
    unsigned x = r->b;
    if (yes)
        r->b = nine;
    CHECK(x == 0 && r->b == 1);
    /* The field keeps three bits of 9, so x is 1, and the value assigned cannot stand in for the
       value stored. */
    x = r->b = nine;
    CHECK(x == 1 && x != nine);
    return 0;
}

static int within_statements(int k, int *p)
{
    static int (*const table[])(void) = {first, second};
    int u, v, i = k - 3, *q;
    g = k;
    /* C leaves open whether g is read before or after the call, so both 3 - 4 and 4 - 4 are
       accepted. */
    u = g - next();
    v = g;
    CHECK(v == 4 && (u == 0 || u == -1));
    u = i * 7;
    /* i changes in the subscript, so i * 7 must be computed again: 0 + 10 + 7 = 17. */
    v = (*table[i++])();
    CHECK(u + v + i * 7 == 17);
    g = k;
    g = h = k;
    branch();
    CHECK(g == 3 && h == 3);
    u = g;
    /* ++u changes u but not g, from which it was copied: 4 * 10 + 3 = 43. */
    v = ++u * 10 + g;
    CHECK(v == 43 && u == 4);
    p[0] = 6, p[1] = 7;
    q = p;
    *q++ = *p + 1;
    CHECK(p[0] == 7 && *q == 7);
    u = (k * k + 1) * (k * k) + (k * k + 1);
    CHECK(u == 100);
    q = &(kept = p + 1)[0];
    CHECK(q == kept);
    return 0;
}

/* The first load of h is in an expression that need not be evaluated. */
static int stored_and_repeated(void)
{
    h = g;
    if ((g ^ 1) < 0 || (h ^ 1) > 9)
        return 0;
    return h + 25;
}

static int strings(int yes)
{
    const char *p = "k\0x", *q = "k\0y";
    /* The literals agree up to the embedded zero and differ after it, so they must not be merged
       as equal strings. The two differences are -1 and -2. */
    int sum = p[yes + 1] - q[yes + 1];
    if (yes)
        branch();
    return sum + "k\0x"[yes + 1] - "k\0z"[yes + 1];
}

/* The difference is inserted on the way that lacks it, and x ^ y, which it needs twice. */
static int inserted(int yes, int x, int y)
{
    int sum = 0;
    if (yes)
        sum = (x ^ y) - (((x ^ y) & 6) | (x >> y));
    else
        branch();
    /* Minus binds tighter than ^. For 13 and 2, x ^ y is 15 and the difference is 15 - 7 = 8, so
       the result is 8 + 15 without the branch and 0 + 15 with it. */
    return (sum ^ (x ^ y) - (((x ^ y) & 6) | (x >> y))) + (x ^ y);
}

static int far_offsets(int *p)
{
    p[100] = 1, p[300] = 2, p[400] = 4;
    return p[100] + p[300] * 10 + p[400] * 100;
}

static float total = 0;
static void add_both(float x, float y) { total += x + y; }

/* The second argument reads the constant's temporary before the first is evaluated. */
static int constant_in_two_arguments(float *scales, int n)
{
    do {
        /* The constant must stay intact while scales[0] is multiplied. The rounds add 5, 8.75 and
           18.125, which makes 31.875, and n ends the loop before total reaches 100. */
        add_both(scales[0] *= 2.5f, 2.5f);
        scales[1] *= 2.5f;
    } while (total < 100 && --n);
    return total == 31.875;
}

int main(void)
{
    static float ones[2] = {1, 1};
    static union either e;
    static int many[401];
    RUN(stores_to_named_objects(1, a, &wide));
    RUN(stores_to_members(1, records, &records[0].in.u, &e));
    RUN(through_void(1, &g));
    RUN(calls_and_constants(1, &g));
    CHECK(stored_or_loaded(1, a, 776) == 777);
    RUN(bit_fields(1, records, 9));
    RUN(within_statements(3, a));
    g = 6;
    CHECK(stored_and_repeated() == 31);
    CHECK(strings(1) == -3);
    CHECK(inserted(0, 13, 2) == 8 + 15 && inserted(1, 13, 2) == 15);
    CHECK(far_offsets(many) == 421 && many[300] == 2 && many[400] == 4);
    CHECK(constant_in_two_arguments(ones, 3));
    return 0;
}
