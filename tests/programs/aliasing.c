/* Values that change behind an optimizer's back, in ways that it must see without -ma. */
#include "check.h"

struct cell { int m, n; int t[2]; };

int global, table[4], *escaped;
volatile int port;

static int next(void) { return ++global; }
static void poke(void) { escaped[1] = 42; }
static void set(int *p, int value) { *p = value; }

/* main passes table as both p and q, and the address of global as watched, so each store here can
   change what another name reads. */
static int through_pointers(int *p, int *q, const int *watched)
{
    int sum = 0;
    *p = 1;
    *q = 2;
    CHECK(*p == 2);
    sum = p[1];
    table[1] = 5;
    /* sum keeps the 0 that p[1] held before the store to table[1], while p[1] must be read again:
       0 + 5. */
    CHECK(sum + p[1] == 5);
    global = 0;
    /* next() changes *watched through global, so the load cannot leave the loop. */
    while (*watched < 9)
        next();
    CHECK(global == 9);
    return 0;
}

static int through_calls(int k)
{
    int t[2], i, sum = 0, u, x = 1;
    struct cell s;
    t[1] = 1;
    escaped = t;
    poke();
    CHECK(t[1] == 42);
    s.m = 1;
    set(&s.m, 2);
    set(&x, 3);
    CHECK(s.m == 2 && x == 3);
    global = 0;
    for (i = 0; i < 3; i++) {
        const int c = next();
        sum += c * k;
    }
    CHECK(sum == 6 * k);
    u = global;
    next();
    CHECK(global == u + 1);
    /* The call adds one to i and the loop adds another, so i runs 0, 2, 4, 6, 8 and the body runs
       five times, not ten. */
    for (i = 0, sum = 0; i < 10; i++) {
        set(&i, i + 1);
        sum++;
    }
    CHECK(sum == 5);
    return 0;
}

static int through_structures(int one)
{
    struct cell s, other;
    int *p = &s.m, y;
    s.m = 1;
    *p = 7;
    CHECK(s.m == 7);
    s.t[1] = 3;
    other.t[1] = 4;
    /* The old element must be loaded before the structure copy replaces it. */
    y = s.t[one];
    s = other;
    CHECK(y == 3 && s.t[one] == 4);
    global = 1;
    {
        extern int global;
        global = one + 5;
    }
    CHECK(global == 6);
    port = 3;
    CHECK(port - port == 0);
    return 0;
}

int main(void)
{
    RUN(through_pointers(table, table, &global));
    RUN(through_calls(7));
    return through_structures(1);
}
