/* Expressions that look like a case for an algebraic rewrite, and are not. Some multiply
   beyond 24 bits. */
#include "check.h"

/* Evaluates expressions where a tempting algebraic shortcut would change the result through
   overflow, rounding, unsigned conversion, narrow fields or lost side effects. main supplies the
   operands as arguments, many at the limits of int, and each function compares the outcome with a
   fixed value. The counter in opaque shows whether calls with unused results still happen. The
   functions do not depend on one another's results. */
struct flags { unsigned two : 2; signed int three : 3; };
struct link { struct link *next; int value; };
struct pair { int first, second; };
struct triple { int a, b, c; };
union word { int i; int both[2]; };

static int calls;
static int opaque(int x) { calls++; return x; }

/* A compound assignment computes in the operands' type and stores in the variable's. */
static int compound_types(int i, unsigned one, float half)
{
    int shifted = i, scaled = 7, divided = i;
    unsigned u = 3;
    shifted >>= one;
    CHECK(shifted == -4);
    /* The product is computed as 3.5 and cut to 3 when stored, so doubling it afterwards gives 6,
       not 7. */
    scaled *= half;
    CHECK(scaled == 3 && scaled * 2 == 6);
    /* The unsigned divisor turns -8 into 4294967288 before the division, and half of that is
       2147483644. */
    divided /= one + one;
    CHECK(divided == 2147483644);
    u -= 4 * one;
    u >>= 1;
    CHECK(u == INT_MAX);
    return 0;
}

static struct link **cursor;
static struct link *current(void) { return *cursor; }

static int chained_assignments(int w)
{
    struct link first, second;
    struct flags f;
    int x, y;
    x = y = w++;
    CHECK(x == 5 && y == 5 && w == 6);
    {
        struct link *t = &first;
        first.next = second.next = 0;
#ifndef __GNUC__ /* C leaves the order open, but programs rely on this one */
        t = t->next = &second;
        CHECK(first.next == &second && second.next == 0 && t == &second);
        /* cursor points at t itself, so current() follows whatever t holds. The old t must be used
           for the store before t gets its new value. */
        cursor = &t;
        t = current()->next = &first;
        CHECK(second.next == &first && first.next == &second);
        t = (*cursor)->next = 0;
        CHECK(first.next == 0);
#endif
    }
    /* Two bits keep 3 of 7, 2 of 6 and 0 of 4. The value of an assignment is what the field holds,
       so the last condition is false. */
    x = f.two = 7;
    CHECK(x == 3);
    CHECK((f.two = 6) + w == 8);
    if (f.two = 4)
        return LINE;
    return 0;
}

static int stepping_bit_fields(struct flags *f)
{
    int rounds = 0;
    f->two = 2;
    /* The test uses the value before the decrement. It sees 2, 1 and 0, and the last decrement
       wraps the field to 3. */
    while (f->two-- && rounds < 9)
        rounds++;
    CHECK(rounds == 2 && f->two == 3);
    CHECK(f->two++ && f->two == 0);
    f->two = 3;
    /* 3 + 1 wraps to 0 in the field. The result is promoted to int, so subtracting 1 gives -1 and
       not a large unsigned number. */
    CHECK((f->two += 1) - 1 == -1);
    return 0;
}

static int offsets(int high, int low, unsigned top)
{
    /* high is INT_MAX and low is INT_MIN, so moving a constant to the other side of a comparison
       can overflow where the written form does not. */
    CHECK(low + 1 < high + 0 && low + 2 < high - 1 && high - 2 > low + 3);
    CHECK(high - 1 < 2147483647 && low + 1 > INT_MIN);
    CHECK(!(low - INT_MIN < -5) && low < low - INT_MIN);
    CHECK((low + 32) - INT_MIN >= 0);
    /* top is the largest unsigned value, so top + 1 wraps to 0 and compares as less than top. */
    CHECK(!(5 < top + 1) && top + 2 == 1 && top + 1 < top);
    CHECK(high - (low / 1073741824 + 3) > -3 && (low + 5) + low / 1073741824 < 7);
    CHECK((high / 2 + 1 - 3) * 2 > 9 && (high + -2147483647) + -2147483647 < -9);
    return 0;
}

/* No sum here overflows, but each would once its terms were regrouped. */
static int regrouped_sums(int x, int n) /* 2^30 + 1, 2 */
{
    int y = -1073741824, z = -2, below = 0;
    while (n--)
        below += (x + z) * 2 < 7;
    /* (x + z) * 2 is 2^31 - 2 and fits, but x * 2 alone would not. Likewise (x + y) is 1, while x
       + x would overflow. */
    CHECK(below == 0 && (x + y) + x > 7);
    return 0;
}

/* x * -2 is the most negative integer, which is its own negation. */
static int negated_quotient(int x, int m) /* 2^30, 2^30 - 1 */
{
    /* Cancelling the two minus signs would need x * 2 = 2^31, which does not fit in an int.
       Wrapped, it would turn the quotient 2 into -2. */
    CHECK(x * -2 / -m == 2);
    return 0;
}

static int quotients(unsigned top, int *p, int *q, struct triple *s, struct triple *t)
{
    int lowest = INT_MIN;
    /* top + 4 wraps to 3, so the quotient is 0. Dividing first and adding 1 would give a large
       number. */
    CHECK((top + 4) / 4 == 0);
    /* -1 is converted to the largest unsigned value, so these are unsigned divisions and not
       negations. */
    CHECK(top / -1 == 1 && (top - 1) / -1 == 0);
    /* The pointers are 3 elements apart, so the halved difference is 1. Cancelling the factors
       would bring back the lost remainder and give 3. */
    CHECK((p - q) / 2 * 2 == 2 && (p - q) / 2 * 4 == 4);
    CHECK((s - t) * 3 == 6 && (s - t) * 6 == 12 && t + (s - t) == s);
    if (top == 0) /* folding this must not stop the compiler */
        return lowest / -1 + lowest % -1;
    return 0;
}

static int indexing(int *row, struct triple *s, int i, int j)
{
    /* i is 1 and j is 5, so both subscripts come to 2, although i * 3 - j alone is negative. */
    CHECK(row[j - i * 3] == 2 && row[i * 3 - j + 4] == 2);
    CHECK(s[j - i * 2 - 2].b == 5 && s[i * 2 - j + 4].c == 6);
    return 0;
}

static int truth_values(int c, int x, int y)
{
    CHECK(!(c ? x == 0 : y == 0) + 1 == 2);
    CHECK((x == 0 && y == 0) + (x == 0 || y == 0) == 0);
    CHECK(!(x < y && c) + !(x > y || !c) == 1);
    c += x && y;
    c *= x || y;
    /* Minus binds tighter than &&, so the count is 7 && 0 = 0 and c stays 3. */
    c <<= x && y - 9;
    CHECK(c == 3);
    return 0;
}

/* The condition of ?: or if is evaluated before anything in the arms. */
static int sequence_points(int i, int n)
{
    int a[6], *p = a;
    a[0] = a[1] = a[2] = a[3] = a[4] = a[5] = 0;
    /* The increment is finished before an arm runs, so i is already 1 and a[1] gets -n although
       the test saw 0. */
    i++ ? (a[i] = n) : (a[i] = -n);
    CHECK(a[0] == 0 && a[1] == -n);
    if (i++ < n)
        a[i] = 1;
    else
        a[i] = 2;
    CHECK(a[1] == -n && a[2] == 1);
    CHECK(i++ ? 2 < i : n < i);
    if (p == a)
        *p++ = 7;
    else
        *p++ = 8;
    /* p was just moved to a + 1, so the second arm runs and stores n in a[1]. p must be read after
       the earlier step. */
    p != a + 1 ? (*p++ = i) : (*p++ = n);
    CHECK(a[0] == 7 && a[1] == n && p == a + 2);
    *(i ? p : a) = i && n;
    CHECK(a[2] == 1);
    return 0;
}

static union word make_word(int i) { union word w; w.both[0] = i; w.both[1] = i + 1; return w; }
static struct pair make_pair(int i) { struct pair p; p.first = i; p.second = -i; return p; }

static int chosen_aggregates(int c)
{
    struct pair one, two, row[2], *p = row;
    union word w;
    one = make_pair(1);
    two = make_pair(2);
    CHECK((c ? one : two).second == -1 && (!c ? one : make_pair(3)).second == -3);
    /* The chosen arm can itself assign: one = two yields the new contents, so second is -2. Only
       the chosen arm is evaluated. */
    CHECK((c ? (opaque(0), two) : one).first == 2 && (c ? (one = two) : two).second == -2);
    row[1] = make_pair(5);
    CHECK((*p++ = row[1]).second == -5 && p == row + 1 && row[0].first == 5);
    w = c ? make_word(1) : make_word(3);
    CHECK(w.both[1] == 2 && (!c ? make_word(1) : make_word(3)).i == 3);
    return 0;
}

static int discarded_values(int x)
{
    calls = 0;
    /* The result is dropped but both calls must remain. With x = 1, all ten calls to opaque in
       this function are made, even where their value cannot affect the outcome. */
    opaque(1) + opaque(2) * x;
    -(x ? opaque(3) : x);
    !(x && opaque(4));
    CHECK(opaque(5) * 0 == 0 && (opaque(6) & 0) == 0 && (unsigned)opaque(7) >= 0);
    CHECK(opaque(8) && 0 || 1);
    if (opaque(9)) {}
    switch (opaque(10)) { case 1: default: ; }
    CHECK(calls == 10);
    return 0;
}

/* Branches that lead round in circles are never taken here, but they must compile. */
static int endless(int x)
{
    if (x == 1) { opaque(0); for (;;) continue; }
    if (x == 2) { one: goto two; two: goto one; }
    if (x == 3) { three: if (x == 3) goto four; return 1; four: if (x == 3) goto three; }
    return 0;
}

int main(void)
{
    static int numbers[6] = { 0, 1, 2, 3, 4, 5 };
    static struct triple triples[3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
    struct flags f;
    RUN(compound_types(-8, 1, 0.5));
    RUN(chained_assignments(5));
    RUN(stepping_bit_fields(&f));
    RUN(offsets(INT_MAX, INT_MIN, ~0u));
    RUN(regrouped_sums(1073741825, 2));
    RUN(negated_quotient(1073741824, 1073741823));
    RUN(quotients(~0u, numbers + 3, numbers, triples + 2, triples));
    RUN(indexing(numbers, triples, 1, 5));
    RUN(truth_values(2, 7, 9));
    RUN(sequence_points(0, 4));
    RUN(chosen_aggregates(1));
    RUN(discarded_values(1));
    RUN(endless(0));
    return 0;
}
