/* Structure results assigned to a local whose address the callee finds through a chain of
   holders: the callee reads its source while it writes the result, so the result must not go
   straight to the local. Each spelling has a function of its own, since what one function does
   with an address says nothing of another's locals. */
#include "check.h"

/* Checks that a returned structure arrives whole when it is assigned to one member of a union
   while the callee reads its source from an overlapping member. Most functions fill one member
   with 1, 2, 3, 4, pass its address on by some indirect route, assign the result to the other
   member and expect to read 1234 there. The callees differ in how they get the address: directly,
   through a pointer to a pointer, or from a file-scope pointer. */
struct quad { int a[4]; };
/* low.b covers ints 0 to 3 and high.b ints 2 to 5, so low.b.a[2] is high.b.a[0]. Copying upwards
   in place would overwrite 3 and 4 before they are read and give 1212 instead of 1234. */
typedef union { struct { struct quad b; int c[2]; } low; struct { int c[2]; struct quad b; } high; }
    overlapping;

/* Null until in_a_global sets it to the address of its own local, so at_shared may be called only
   while that local exists. */
static const struct quad *shared;

static struct quad at(const struct quad *q)
{
    return *q;
}

static struct quad at_shared(void)
{
    return *shared;
}

static struct quad through(struct quad *const *q)
{
    return **q;
}

#define FILL(q) ((q).a[0] = 1, (q).a[1] = 2, (q).a[2] = 3, (q).a[3] = 4)
/* Puts each element in its own decimal place, so the number shows which one went wrong. */
#define DIGITS(q) ((q).a[0] * 1000 + (q).a[1] * 100 + (q).a[2] * 10 + (q).a[3])

static int chosen_at_run_time(void)
{
    overlapping u;
    struct quad *p, *q, **pp;
    /* Being volatile, c must be read at run time, so the compiler can't settle which holder pp
       gets. It is 1, so the null q is never followed. */
    volatile int c = 1;
    FILL(u.low.b);
    p = &u.low.b;
    q = 0;
    pp = c ? &p : &q;
    u.high.b = at(*pp);
    return DIGITS(u.high.b);
}

static int read_back(void)
{
    overlapping u;
    struct quad *p, **pp;
    FILL(u.low.b);
    p = &u.low.b;
    pp = &p;
    u.high.b = at(*pp);
    return DIGITS(u.high.b);
}

static int read_back_twice(void)
{
    overlapping u;
    struct quad *p, **pp, ***ppp;
    FILL(u.low.b);
    p = &u.low.b;
    pp = &p;
    ppp = &pp;
    u.high.b = at(**ppp);
    return DIGITS(u.high.b);
}

static int indexed(void)
{
    overlapping u;
    struct quad *p, **pp;
    FILL(u.low.b);
    p = &u.low.b;
    pp = &p;
    u.high.b = at(pp[0]);
    return DIGITS(u.high.b);
}

static int indexed_at_once(void)
{
    overlapping u;
    struct quad *p;
    FILL(u.low.b);
    p = &u.low.b;
    u.high.b = at((&p)[0]);
    return DIGITS(u.high.b);
}

static int member_through_holder(void)
{
    overlapping u, *up, **upp;
    FILL(u.low.b);
    up = &u;
    upp = &up;
    /* Here the holder leads to the whole union, and the member is chosen only after the
       indirection. */
    u.high.b = at(&(*upp)->low.b);
    return DIGITS(u.high.b);
}

static int member_of_indirection(void)
{
    overlapping u, *up, **upp;
    FILL(u.low.b);
    up = &u;
    upp = &up;
    u.high.b = at(&(**upp).low.b);
    return DIGITS(u.high.b);
}

static int holder_handed_on(void)
{
    overlapping u;
    struct quad *p, **pp;
    FILL(u.low.b);
    p = &u.low.b;
    pp = &p;
    /* The callee follows the holder itself; this function never loads p for the call. */
    u.high.b = through(pp);
    return DIGITS(u.high.b);
}

static int in_a_global(void)
{
    overlapping u;
    struct quad *p, **pp;
    FILL(u.low.b);
    p = &u.low.b;
    pp = &p;
    /* The call below has no argument, so nothing in it shows that u is read. */
    shared = *pp;
    u.high.b = at_shared();
    return DIGITS(u.high.b);
}

/* Needs n above 0, since only the block writes all of high.b. */
static int in_a_block(int n)
{
    overlapping u;
    FILL(u.low.b);
    if (n > 0) {
        struct quad *p, **pp;
        p = &u.low.b;
        pp = &p;
        {
            u.high.b = at(*pp);
        }
    }
    return DIGITS(u.high.b);
}

/* The caller fills low.b. The union is passed by value, so the assignment changes only this copy. */
static int parameter(overlapping u)
{
    struct quad *p, **pp;
    p = &u.low.b;
    pp = &p;
    u.high.b = at(*pp);
    return DIGITS(u.high.b);
}

static int volatile_holder(void)
{
    overlapping u;
    /* The pointer is volatile, not the structure it points to. */
    struct quad *volatile p;
    struct quad *volatile *pp;
    FILL(u.low.b);
    p = &u.low.b;
    pp = &p;
    u.high.b = at(*pp);
    return DIGITS(u.high.b);
}

/* One word down, the holder handed on, and the address handed on itself. */
static int other_ways(void)
{
    /* The members are one int apart and the source is the higher one, so here a copy downwards
       from the last element would spoil it, giving 4444. */
    union { struct { struct quad b; int c; } low; struct { int c; struct quad b; } high; } u;
    overlapping v, w;
    struct quad *p, **pp;
    FILL(u.high.b);
    p = &u.high.b;
    pp = &p;
    u.low.b = at(*pp);
    CHECK(DIGITS(u.low.b) == 1234);
    FILL(v.high.b);
    p = &v.high.b;
    v.low.b = through(&p);
    CHECK(DIGITS(v.low.b) == 1234);
    FILL(w.low.b);
    p = &w.low.b;
    w.high.b = at(&w.low.b);
    /* a[0] of low.b lies below high.b and shares its place with high.c[0], so the result stays
       1234 while c[0] becomes 5. */
    p->a[0] = 5;
    CHECK(DIGITS(w.high.b) == 1234 && w.high.c[0] == 5);
    return 0;
}

int main(void)
{
    overlapping u;
    FILL(u.low.b);
    CHECK(chosen_at_run_time() == 1234);
    CHECK(read_back() == 1234);
    CHECK(read_back_twice() == 1234);
    CHECK(indexed() == 1234);
    CHECK(indexed_at_once() == 1234);
    CHECK(member_through_holder() == 1234);
    CHECK(member_of_indirection() == 1234);
    CHECK(holder_handed_on() == 1234);
    CHECK(in_a_global() == 1234);
    CHECK(in_a_block(1) == 1234);
    CHECK(parameter(u) == 1234);
    CHECK(volatile_holder() == 1234);
    RUN(other_ways());
    return 0;
}
