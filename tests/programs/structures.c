/* Structures and unions: members, copies, arguments and results. */
#include "check.h"

/* Passes structures and unions by value, returns them and copies them, with sizes from two words
   to eleven. Small helpers build or change a value and return it, and the callers check both the
   result and that their own arguments stayed unchanged. The overlapping unions let a result's
   destination cover the memory that the called function still reads. The last part relinks a list
   through pointers to its nodes. */
struct point { int x, y; };
struct box { struct point low, high; float weight; };
struct record { int id; int data[9]; float sum; };
struct node { struct node *next; int value; };
union word { int i; unsigned u; struct point p; };

struct box shared;

/* A result may be assigned to memory that the function reads while it makes the result. */
struct quad { int a[4]; };
struct septet { int a[7]; };
/* e.b starts two ints after d.b, so the last two words of one are the first two of the other. In
   the next two unions the shift is one int. */
union { struct { struct quad b; int c[2]; } d; struct { int c[2]; struct quad b; } e; } overlaid;
union { struct { struct quad b; int c; } d; struct { int c; struct quad b; } e; } nudged;
union { struct { struct septet b; int c; } d; struct { int c; struct septet b; } e; } overlaid7;

static struct point make_point(int x, int y)
{
    struct point p;
    p.x = x;
    p.y = y;
    return p;
}

static struct point plus(struct point a, struct point b)
{
    a.x += b.x;
    a.y += b.y;
    return a;
}

/* r is the function's own copy, so doubling it leaves the caller's record as it was. The integers
   on both sides of it must arrive intact: 10 - 3 = 7. */
static struct record doubled(int before, struct record r, int after)
{
    int i;
    for (i = 0; i < 9; i++)
        r.data[i] *= 2;
    r.id = before - after;
    return r;
}

static union word word_of(int x, int y)
{
    union word w;
    w.p = make_point(x, y);
    return w;
}

static struct quad overlaid_quad(void)
{
    return overlaid.d.b;
}

static struct quad handed_on(void)
{
    /* The inner call still reads overlaid.d.b, so a destination passed straight down to it would
       meet the same overlap. */
    return overlaid_quad();
}

static struct quad quad_at(const struct quad *q)
{
    return *q;
}

static struct septet septet_at(const struct septet *q)
{
    return *q;
}

/* Reads the elements as decimal digits, so {1, 2, 3, 4} gives 1234 and a wrong or misplaced word
   shows in the number. */
static int digits_of(const int *a, int n)
{
    int i, digits = 0;
    for (i = 0; i < n; i++)
        digits = digits * 10 + a[i];
    return digits;
}

static void count_up(int *a, int n)
{
    int i;
    for (i = 0; i < n; i++)
        a[i] = i + 1;
}

static struct quad quad_through(struct quad *const *q)
{
    return **q;
}

/* For locals whose address must not be handed on. */
#define FILL(q) ((q).a[0] = 1, (q).a[1] = 2, (q).a[2] = 3, (q).a[3] = 4)
#define DIGITS(q) ((q).a[0] * 1000 + (q).a[1] * 100 + (q).a[2] * 10 + (q).a[3])

/* One word up and two words up, where the parallel load and store of a copy cannot hide it. */
typedef union { struct { struct quad b; int c[2]; } low; struct { int c[2]; struct quad b; } high; }
    overlapping;

static int results_over_sources(void)
{
    struct quad copy;
    count_up(overlaid.d.b.a, 4);
    /* Storing words one at a time straight into e.b would overwrite the source's third word before
       it is read and give 1212. The result must be complete before it lands. */
    overlaid.e.b = overlaid_quad();
    CHECK(digits_of(overlaid.e.b.a, 4) == 1234);
    /* The assignment above changed the last two words of d.b, so the source is filled again. */
    count_up(overlaid.d.b.a, 4);
    copy = overlaid.e.b = handed_on();
    CHECK(digits_of(overlaid.e.b.a, 4) == 1234 && digits_of(copy.a, 4) == 1234);

    /* Through pointers, up and down. */
    count_up(overlaid.d.b.a, 4);
    overlaid.e.b = quad_at(&overlaid.d.b);
    CHECK(digits_of(overlaid.e.b.a, 4) == 1234);
    /* The copy now goes down, and e.b still holds 1234 from the step before. Copying from the last
       word first would give 3434 here. */
    overlaid.d.b = quad_at(&overlaid.e.b);
    CHECK(digits_of(overlaid.d.b.a, 4) == 1234);
    /* Seven words, shifted by one int: a plain upward copy would repeat the first word and give
       1111111. */
    count_up(overlaid7.d.b.a, 7);
    overlaid7.e.b = septet_at(&overlaid7.d.b);
    CHECK(digits_of(overlaid7.e.b.a, 7) == 1234567);
    count_up(nudged.d.b.a, 4);
    nudged.e.b = quad_at(&nudged.d.b);
    CHECK(digits_of(nudged.e.b.a, 4) == 1234);
    return 0;
}

/* A local whose address the function is given, or finds in another that is handed on. */
static int results_over_local_sources(void)
{
    overlapping given, earlier, held;
    struct quad *place = 0, *other, **holder;
    int i;
    FILL(given.low.b);
    given.high.b = quad_at(&given.low.b);
    CHECK(DIGITS(given.high.b) == 1234);
    for (i = 0; i < 2; i++) {
        FILL(earlier.low.b);
        /* place is null on the first turn. On the second it still holds the address of
           earlier.low.b, which has just been refilled, so the call reads the local it assigns to. */
        if (place)
            earlier.high.b = quad_at(place); /* given on the turn before */
        place = &earlier.low.b;
    }
    CHECK(DIGITS(earlier.high.b) == 1234);
    FILL(held.low.b);
    other = &held.low.b;
    /* The call is given the address of other, not of held. It reaches held.low.b by following two
       pointers. */
    holder = &other;
    held.high.b = quad_through(holder);
    CHECK(DIGITS(held.high.b) == 1234);
    return 0;
}

static int small_values(int choose)
{
    struct point a, b, c, row[3];
    struct box local, *p = &shared;
    a = make_point(1, 2);
    b = c = make_point(30, 40);
    /* plus changes its parameter and returns it, so a.x must still be 1 afterwards. The nested
       call adds 2 and 5 to give 7. */
    CHECK(plus(a, b).y == 42 && a.x == 1 && c.x == 30 && plus(plus(a, a), make_point(5, 6)).x == 7);
    local.low = a;
    local.high = plus(b, c);
    local.weight = 2.5;
    *p = local;
    CHECK(shared.high.y == 80 && p->low.y == 2 && (&p->high)->x == 60 && (*p).weight == 2.5);
    CHECK((choose ? a : b).y == 2 && (!choose ? make_point(0, 0) : make_point(8, 9)).y == 9);
    /* With choose = 1 this fills row[1] and then row[2] with 60, 80, while row[0] takes c, which
       is 30, 40. */
    row[choose] = p->high;
    row[choose + 1] = row[choose];
    row[0] = choose ? c : a;
    CHECK(row[2].x == 60 && row[0].y == 40 && (a = b).x == 30 && (choose, a).y == 40);
    make_point(0, 0);
    /* The union is written as a point and read through u, which shares storage with x, so -1 reads
       as all ones. */
    CHECK((choose ? word_of(3, 4) : word_of(5, 6)).p.y == 4 && word_of(-1, 0).u == 0xFFFFFFFF);
    return 0;
}

static int large_values(int seed)
{
    struct record a, b, list[3];
    int i, total = 0;
    for (i = 0; i < 9; i++)
        a.data[i] = seed + i;
    a.sum = 0.25;
    b = doubled(10, a, 3);
    CHECK(b.id == 7 && b.data[8] == 26 && a.data[8] == 13 && b.sum == 0.25);
    for (i = 0; i < 3; i++) {
        list[i] = b;
        /* b is both argument and result. The ids are 0 - 5, 1 - 5 and 2 - 5, which add up to -12,
           and list[i] keeps the contents from before this doubling. */
        b = doubled(i, b, seed);
        total += b.id;
    }
    CHECK(list[2].data[1] == 48 && list[0].data[0] == 10 && total == -12);
    CHECK(doubled(0, doubled(0, a, 0), 0).sum == 0.25);
    return 0;
}

static int lists(void)
{
    static struct node nodes[5];
    struct node *head = 0, *n, *previous = 0, **link;
    int i, digits = 0;
    for (i = 0; i < 5; i++) {
        nodes[i].value = i + 1;
        /* Each node goes in front, so the list runs 5, 4, 3, 2, 1. */
        nodes[i].next = head;
        head = &nodes[i];
    }
    /* link points at the pointer that leads to the current node, so the node can be unlinked
       without a special case for the head. The walk has no end test and needs a node with value 3. */
    for (link = &head; (*link)->value != 3; link = &(*link)->next)
        ;
    *link = (*link)->next;
    while (head) {
        /* The successor must be saved before head->next is turned round, or the rest of the list
           would be lost. Reversing 5, 4, 2, 1 gives the digits 1245. */
        n = head->next;
        head->next = previous;
        previous = head;
        head = n;
    }
    for (n = previous; n; n = n->next)
        digits = digits * 10 + n->value;
    CHECK(digits == 1245 && previous->next->next->value == 4);
    return 0;
}

int main(void)
{
    RUN(small_values(1));
    RUN(large_values(5));
    RUN(results_over_sources());
    RUN(results_over_local_sources());
    return lists();
}
