/* Loops, switches, jumps and the order of evaluation. */
#include "check.h"

/* The digits of the step calls made so far, in order; each check sets it to 0 first. Calls 1 and 3
   leave 13, which shows that 2 was skipped. */
static int trail;

static int step(int digit, int result)
{
    trail = trail * 10 + digit;
    return result;
}

/* The order of the labels matters, as some cases fall through: -2 adds 1 and then 2, and default,
   placed in the middle, runs on into case 1 and gives 104. */
static int dense(int x)
{
    int y = 0;
    switch (x) {
    case -2: y += 1;
    case -1: y += 2; break;
    case 0: return 10;
    default: y = 100;
    case 1: y += 4; break;
    case 2: case 3: y = 5; break;
    case 5: y = 6; break;
    case 6: y = 7; break;
    case 7: y = 8; break;
    case 8: y = 9;
    }
    return y;
}

static int sparse(int x)
{
    switch (x) {
    case INT_MIN: return 1;
    case -40000: return 2;
    case 0: return 3;
    case 77: return 4;
    case 100000: return 5;
    case INT_MAX: return 6;
    }
    return 0;
}

/* The labels lie on both sides of the unsigned wrap, so 0xFFFFFFFC to 1 are six neighbours only
   modulo 2^32. */
static int high(unsigned x)
{
    switch (x) {
    case 0xFFFFFFFC: return 1;
    case 0xFFFFFFFD: return 2;
    case 0xFFFFFFFE: return 3;
    case 0xFFFFFFFF: return 4;
    case 0: return 5;
    case 1: return 6;
    default: return 0;
    }
}

/* The switch jumps into the loop body to take the remainder first: 7 elements make two rounds, of
   3 and then 4. count must be at least 1, because a count of 0 would still add four elements. */
static int unrolled_sum(const int *p, int count)
{
    int sum = 0, rounds = (count + 3) / 4;
    switch (count % 4) {
    case 0: do { sum += *p++;
    case 3:      sum += *p++;
    case 2:      sum += *p++;
    case 1:      sum += *p++;
            } while (--rounds > 0);
    }
    return sum;
}

static int switches(void)
{
    /* Entry i is the result for i - 3, so the table covers -3 to 9, with the gap at 4 and a value
       beyond each end. */
    static int expected[] = {104, 3, 2, 10, 4, 5, 5, 104, 6, 7, 8, 9, 104};
    int i;
    for (i = 0; i < COUNT(expected); i++)
        CHECK(dense(i - 3) == expected[i]);
    CHECK(dense(INT_MIN) == 104 && dense(INT_MAX) == 104);
    CHECK(sparse(INT_MIN) == 1 && sparse(-40000) == 2 && sparse(0) == 3 && sparse(77) == 4);
    CHECK(sparse(100000) == 5 && sparse(INT_MAX) == 6 && sparse(78) == 0);
    CHECK(high(0xFFFFFFFD) == 2 && high(0xFFFFFFFF) == 4 && high(1) == 6 && high(2) == 0);
    CHECK(unrolled_sum(expected, 7) == 133 && unrolled_sum(expected, 4) == 119);
    return 0;
}

static int loops(int n) /* 10 */
{
    int i, j, sum = 0;
    unsigned u;
    for (i = 0; i < n; i++) {
        if (i == 2)
            continue;
        for (j = 0;; j++) {
            if (j > i)
                break;
            sum += j;
        }
        if (sum > 50)
            goto done;
    }
done:
    /* The rounds add 0, 1, 6, 10, 15 and 21, with 2 skipped, and the jump leaves both loops with i
       and j as they stood. */
    CHECK(sum == 53 && i == 6 && j == 7);
    for (sum = 0, i = n; i < n; i++)
        sum++;
    CHECK(sum == 0 && i == 10);
    for (i = n; i > 0; i -= 3)
        sum += i;
    CHECK(sum == 22 && i == -2);
    /* The test decrements u even when it fails, so u wraps after ten rounds. */
    for (u = n; u-- != 0;)
        sum += 2;
    CHECK(sum == 42 && u == 0xFFFFFFFF);
    i = 0;
    while (i++ < n)
        sum--;
    CHECK(sum == 32 && i == 11);
    /* The body runs once before the test: i goes from 11 to 10, which is not above n. */
    do
        sum += i;
    while (--i > n);
    CHECK(sum == 43);
    for (i = 0; i <= n; i += 4)
        for (j = 0; j < 3; j++)
            sum += i / (j + 1);
    CHECK(sum == 64 && i == 12 && j == 3);
    return 0;
}

static int sequencing(int yes, int no)
{
    int x, y, z;
    trail = 0;
    CHECK((step(1, no) && step(2, yes)) == 0 && (step(3, yes) || step(4, no)) == 1 && trail == 13);
    trail = 0;
    x = step(1, yes) && (step(2, no) || step(3, yes)) ? step(4, 7) : step(5, 8);
    CHECK(x == 7 && trail == 1234);
    trail = 0;
    /* The comma yields its right operand, 0, but both steps must run; the nested conditionals then
       group to the right and choose 7. */
    x = (step(1, 0), step(2, no)) ? 5 : no ? 6 : yes ? 7 : 8;
    no || step(3, 0);
    yes ? step(4, 0) : step(5, 0);
    CHECK(x == 7 && trail == 1234);
    z = 3;
    x = y = z++;
    CHECK(x == 3 && y == 3 && z == 4 && (yes < no) == (x < y) && !(yes && !no) + 2 == 2);
    return 0;
}

int main(void)
{
    RUN(switches());
    RUN(loops(10));
    return sequencing(1, 0);
}
