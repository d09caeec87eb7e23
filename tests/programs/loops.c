/* Loops whose number of iterations is not what a first look says, and nests whose inner loop does
   not move a pointer by what its count says. */
#include "check.h"

/* Counts the passes of loops that wrap around, change their own counter or limit, or leave early,
   and checks where pointers in nested loops end up. Several functions mark elements of cells and
   let filled add up their positions. That call also clears the array, which the next set of marks
   needs, so marks must not be left behind between tests. */
int g, cells[64], rows[6][10];

static int two(void) { return 2; }
static void bump(int *p) { ++*p; }

/* Weights each cell by its position plus one, so a mark in the wrong place changes the sum. */
static int filled(void)
{
    int i, sum = 0;
    for (i = 0; i < COUNT(cells); i++) {
        sum += cells[i] * (i + 1);
        cells[i] = 0;
    }
    return sum;
}

/* The loop text increments the runs declared here. It must contain no comma outside parentheses,
   as that would split the macro argument. */
#define ITERATIONS(loop, expected) do { int runs = 0; loop; CHECK(runs == (expected)); } while (0)

static int counts(int zero, int ten)
{
    int i;
    unsigned u;
    ITERATIONS(for (i = zero; i < ten; i += 3) runs++, 4);
    CHECK(i == 12);
    ITERATIONS(for (i = ten; i >= zero; i -= 5) runs++, 3);
    CHECK(i == -5);
    ITERATIONS(for (i = ten; i <= zero; i++) runs++, 0);
    ITERATIONS(i = ten; do runs++; while (++i < zero), 1);
    ITERATIONS(for (u = ten; u != zero; u--) runs++, 10);
    /* i moves twice in each pass, so the body sees cells 1, 3, 5, 7 and 9. */
    ITERATIONS(for (i = zero; i < ten; i++) g = cells[++i] + runs++, 5);
    return 0;
}

static int wide_ranges(int billion, int minus_one)
{
    int i;
    unsigned u;
    /* Every i fits an int, but the distance of 4000000000 does not, so the count can't be taken
       from a signed difference. */
    ITERATIONS(for (i = -billion - billion; i < billion + billion; i += 100000000) runs++, 40);
    ITERATIONS(for (u = minus_one + 1; u < 3200000000u; u += 1000000000) runs++, 4);
    /* After 3400000000 the counter wraps to 805032704, which is below the limit again; 2505032704
       follows, and 4205032704 ends the loop after five passes. */
    ITERATIONS(for (u = minus_one + 1; u < 4100000000u; u += 1700000000) runs++, 5);
    /* Goes 7, 3, then wraps to 4294967295, so only the break ends it. */
    ITERATIONS(for (u = minus_one + 8; u > 2; u -= 4) if (++runs == 7) break, 7);
    ITERATIONS(u = minus_one; do runs++; while (++u < 3), 4);
    ITERATIONS(for (i = minus_one; i != 0; i--) if (++runs == 7) break, 7);
    ITERATIONS(for (i = minus_one - 9; i < INT_MAX; i++) if (++runs == 7) break, 7);
    /* Steps from 3 to 5 and so never equals 4. */
    ITERATIONS(for (i = minus_one; i != 4; i += 2) if (++runs == 7) break, 7);
    ITERATIONS(u = 11; do if (++runs == 6) break; while ((u += 1000000007) != 11), 6);
    return 0;
}

static int other_changes(int zero, int ten)
{
    int i, k, m;
    /* bump changes k through its address, so k goes 0, 2, 4, 6, 8. */
    ITERATIONS(for (k = zero; k < ten; k++) { bump(&k); runs++; }, 5);
    ITERATIONS(for (i = zero; i < ten; i++) { i += two(); if (g++ & 1) cells[0] = 0; runs++; }, 4);
    ITERATIONS(i = two() + 5; if (i < ten) { i += 5; do runs++; while (++i < ten); }, 1);
    /* The limit drops to 0 in the first pass, so the test has to read m again. */
    ITERATIONS(i = zero + 5; m = ten; while (i < m) { i++; runs++; m = zero; }, 1);
    ITERATIONS(i = ten + 5; m = zero; while (m < ten) { i++; runs++; m = i; }, 1);
    return 0;
}

/* A step of a static variable is seen by the function that the loop calls. */
static int steps_seen(int n)
{
    static int steps;
    int i, sum = 0;
    if (n == 0)
        return steps;
    for (i = 0; i < n; i++) {
        /* The new value must be stored before the call reads it, giving 1 + 2 + 3. steps is not
           reset, so a second call would start from 3. */
        steps++;
        sum += steps_seen(0);
    }
    return sum;
}

static int reduced(int n)
{
    int i, j, sum = 0;
    for (i = 0, j = n; i < n; i += 2, j--) {
        cells[i * 3 + j] = 1;
        /* The jump from 2 to 4 breaks the even stride. With n = 9 the marked cells are 9, 14, 25
           and 30, and i is 0, 4, 6 and 8 when it is added to sum. */
        if (i == 2)
            i = 4;
        sum += (i + 1) * 5;
    }
    return sum * 100 + filled();
}

static int whole_rows(void)
{
    int i, j, *p, sum = 0;
    for (i = 0; i < 6; i++)
        for (p = rows[i], j = 0; j < 10; j++)
            *p++ = 1;
    CHECK(p == rows[5] + 10);
    /* Stops three short of each row's end, so p must be set again for every row rather than
       carried on. */
    for (i = 0; i < 6; i++)
        for (p = rows[i], j = 0; j < 7; j++)
            *p++ += 2;
    CHECK(p == rows[5] + 7);
    for (i = 0; i < 6; i++)
        for (j = 0; j < 10; j++)
            sum += rows[i][j] * j;
    CHECK(sum == 6 * (45 + 2 * 21));
    return 0;
}

static int broken_rows(int n)
{
    int i, j, k, *p;
    /* With n = 2 each row gets three marks before the break, worth 1 + 2 + 3 plus three times the
       row's offset. */
    for (i = 0; i < 6; i++)
        for (p = cells + i * 8, j = 0; j < 8; j++) {
            *p++ = 1;
            if (j == n)
                break;
        }
    CHECK(filled() == 6 * 6 + 3 * 8 * 15);
    /* p moves only for odd j, so four marks stand side by side at the start of each row. */
    for (i = 0; i < 6; i++)
        for (p = cells + i * 8, j = 0; j < 8; j++)
            if ((j ^ n) & 1)
                *p++ = 1;
    CHECK(filled() == 6 * 10 + 4 * 8 * 15);
    for (i = 0; i < 6; i++) {
        /* cells[63] is 0 here, so j starts at n, which must not be 0 because the body runs before
           j is decreased. */
        p = cells + i * 8, j = n + cells[63];
        do *p++ = 1; while (--j);
    }
    CHECK(j == 0 && filled() == 6 * 3 + 2 * 8 * 15);
    /* The break leaves only the innermost loop, so p advances by 3 in each outer pass, not 24. */
    for (i = 0; i < 2; i++)
        for (p = cells + i * 24, j = 0; j < 3; j++)
            for (k = 0; k < 8; k++) {
                *p++ = 1;
                if (k == n - 2)
                    break;
            }
    CHECK(filled() == 6 + 6 + 3 * 24);
    return 0;
}

static int short_loops(int x)
{
    int i, sum = 0;
    /* Doubling makes the order of the passes count: x is weighted by 31 and the values of i add 8
       + 8 + 6 + 4 = 26. */
    for (i = 0; i < 5; i++)
        sum = sum * 2 + x + i;
    CHECK(sum == 31 * x + 26 && i == 5);
    for (i = 3; i < 4; i++)
        if (x)
            sum = i;
    CHECK(sum == 3 && i == 4);
    /* With x = 3 the counter goes 0, 2, 4 and ends past the limit, not on it. */
    for (i = 0; i < x; i += 2)
        ;
    CHECK(i == 4);
    return 0;
}

/* Each would take one iteration more than 2^31, if it did not stop early. */
static int just_too_wide(int lowest, int highest)
{
    int i, up = 0, down = 0;
    for (i = lowest; i <= 0; i++)
        if (++up > 5)
            break;
    for (i = highest; i >= -1; i--)
        if (++down > 5)
            break;
    return up + down;
}

int main(void)
{
    RUN(counts(0, 10));
    RUN(wide_ranges(1000000000, -1));
    CHECK(just_too_wide(INT_MIN, INT_MAX) == 12);
    RUN(other_changes(0, 10));
    CHECK(steps_seen(3) == 6);
    CHECK(reduced(9) == (5 + 25 + 35 + 45) * 100 + 10 + 15 + 26 + 31);
    RUN(whole_rows());
    RUN(broken_rows(2));
    return short_loops(3);
}
