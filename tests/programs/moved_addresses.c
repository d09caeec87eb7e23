/* Structure results assigned to a local whose address reaches the callee through variables that
   the optimizer keeps in one register: it drops the copy between them, contracts it into the other
   one's step, or lets a temporary of its own hold the address, so that no copy is left to see.
   The callee reads its source while it writes the result, so the result must not go straight to
   the local. */
#include "check.h"

struct quad { int a[4]; };
typedef union { struct { struct quad b; int c[2]; } low; struct { int c[2]; struct quad b; } high; }
    overlapping;

static struct quad at(const struct quad *q)
{
    return *q;
}

static void nothing(void)
{
}

#define FILL(q) ((q).a[0] = 1, (q).a[1] = 2, (q).a[2] = 3, (q).a[3] = 4)
#define DIGITS(q) ((q).a[0] * 1000 + (q).a[1] * 100 + (q).a[2] * 10 + (q).a[3])

static int copied_on_one_side(int c, int k)
{
    overlapping u;
    struct quad *p, *q;
    FILL(u.low.b);
    p = &u.low.b + k;
    if (c)
        q = p;
    else {
        q = 0;
        nothing();
    }
    u.high.b = at(q);
    return DIGITS(u.high.b);
}

static int stepped_on_one_side(int c, int k)
{
    overlapping u;
    struct quad *p, *q;
    FILL(u.low.b);
    p = &u.low.b + k;
    if (c)
        q = p + k;
    else {
        q = 0;
        nothing();
    }
    u.high.b = at(q);
    return DIGITS(u.high.b);
}

static int copied(int k)
{
    overlapping u;
    struct quad *p, *q;
    FILL(u.low.b);
    p = &u.low.b + k;
    q = p;
    u.high.b = at(q);
    return DIGITS(u.high.b);
}

/* No copy in the source either: the address that the loop gives again and again is kept in a
   temporary before the loop. */
static int chosen_in_a_loop(int c, int k)
{
    overlapping u;
    struct quad e, *p;
    int i;
    FILL(u.low.b);
    e = u.low.b;
    p = &e;
    for (i = 0; i < c; i++)
        p = &u.low.b + k;
    u.high.b = at(p);
    return DIGITS(u.high.b);
}

int main(void)
{
    CHECK(copied_on_one_side(1, 0) == 1234);
    CHECK(stepped_on_one_side(1, 0) == 1234);
    CHECK(copied(0) == 1234);
    CHECK(chosen_in_a_loop(1, 0) == 1234);
    return 0;
}
