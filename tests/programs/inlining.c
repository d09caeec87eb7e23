/* Inline functions and tail calls, which the optimizer turns into assignments and branches. */
#include "check.h"

/* Checks that small inline functions and self-recursive tail calls give the results of ordinary
   calls, with side effects in the arguments, early returns and changes to a global. Both test
   functions use total and set it to 0 before counting in it, so neither depends on what the other
   leaves. */
struct pair { int first, second; };

int total;

inline int square(int x) { return x * x; }
inline float mean(float a, float b) { return (a + b) * 0.5f; }
/* The local extern declaration names the file-scope total. A negative amount returns early and
   leaves it alone. */
inline void add(int amount) { extern int total; if (amount < 0) return; total += amount; }
inline int sum_of_squares(int a, int b) { return square(a) + square(b); }
inline int is_odd(const unsigned x) { if (x & 1) return 1; return 0; }
inline int is_null(int *p) { return !p; }
/* Copies *q to *p and takes the member from the copied value; the increment changes only the
   parameter, not the caller's pointer. */
inline int second(struct pair *p, struct pair *q) { return (*p++ = q[0]).second; }

/* The body runs before the test, so 0 counts as one digit. Numbers of more than three digits give
   9. */
inline int digits(int n)
{
    int count = 0;
    do
        count++;
    while ((n /= 10) != 0);
    switch (count) {
    case 1: case 2: return count;
    case 3: break;
    default: goto many;
    }
    return 3;
many:
    return 9;
}

static int integration(int i)
{
    struct pair a, b;
    int odd = 0;
    CHECK(square(i++) == 9 && i == 4);
    CHECK(square(square(2)) + square(i) == 32 && sum_of_squares(i, 3) == 25);
    CHECK(mean(i, 1) == 2.5f);
    CHECK(digits(7) + digits(77) * 10 + digits(777) * 100 + digits(7777) * 1000 == 9321);
    CHECK(is_null(0) && !is_null(&total));
    total = 0;
    add(i), add(-1), add(2);
    /* i is 4 here, so add(100) must not run and total stays 4 + 2 = 6. */
    i > 9 && (add(100), 1);
    CHECK(total == 6);
    for (i = 0; i < 5; i++)
        if (is_odd(i) || is_odd(i * 2))
            odd += square(i);
    CHECK(odd == 10);
    b.first = 1, b.second = 2;
    CHECK(second(&a, &b) == 2 && a.first == 1);
    return 0;
}

static int gcd(int a, int b) { if (b == 0) return a; return gcd(b, a % b); }
/* All new arguments must be computed before a parameter is overwritten. Four turns of 1, 2, 3
   equal one turn: 2, 3, 1. */
static int rotate(int a, int b, int c, int n) { return n ? rotate(b, c, a, n - 1) : a * 100 + b * 10 + c; }
/* If a became 0 before b took its value, reset(5, 6) would give 0 instead of 5. */
static int reset(int a, int b) { if (a == 0) return b; return reset(0, a); }
static int sum_to(const int n, const int sum) { if (n == 0) return sum; return sum_to(n - 1, sum + n * 2); }
static float halve(float x, int n) { if (n == 0) return x; return halve(x * 0.5f, n - 1); }
static void count_down(int n) { if (n) { total += n; count_down(n - 1); } }
static void drain(void) { if (total > 3) { total -= 3; drain(); } }
static int old_value(int n, int again) { if (!again) return n; return old_value(n--, again - 1); }

/* Each level needs variables of its own when their address is passed on. */
static int outer_value(int n, int *outer)
{
    /* With n = 3 the innermost call reads the 1 of its caller; a single shared variable would
       already hold 0. */
    int own = n;
    if (n == 0)
        return *outer;
    return outer_value(n - 1, &own);
}

static int tail_calls(void)
{
    CHECK(gcd(1071, 462) == 21 && rotate(1, 2, 3, 4) == 231 && reset(5, 6) == 5);
    CHECK(sum_to(10, 0) == 110 && halve(20, 3) == 2.5f && old_value(7, 3) == 7);
    total = 0;
    count_down(4);
    CHECK(total == 10);
    /* 10 goes to 7, 4 and 1, where the condition ends the recursion. */
    drain();
    CHECK(total == 1 && outer_value(3, &total) == 1);
    return 0;
}

int main(void)
{
    RUN(integration(3));
    RUN(tail_calls());
    return 0;
}
