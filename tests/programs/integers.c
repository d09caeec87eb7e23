/* Integer operators on variables and constants, with products beyond 24 bits. */
#include "check.h"

/* Checks signed and unsigned integer operators, compound assignments, division by constants and
   comparisons at the limits of int. Operands come in as parameters and constants stand in the
   expressions, so both forms of operand occur. The test functions share no state and can run in
   any order; main returns the result of the last one directly. */
static int operators(int a, int b) /* 100, -7 */
{
    CHECK(a + b == 93 && a - b == 107 && b - a == -107 && 5 - a == -95);
    /* Division truncates toward zero and the remainder takes the sign of the dividend: -7 / 2 is
       -3, remainder -1. */
    CHECK(a * b == -700 && a / b == -14 && a % b == 2 && b / 2 == -3 && b % 2 == -1);
    CHECK((a & b) == 96 && (a | b) == -3 && (a ^ b) == -99 && ~a == -101 && (a & ~b) == 4);
    CHECK(-b == 7 && +b == -7 && !a == 0 && !!b == 1);
    /* A right shift of a negative value has to keep the sign, and so rounds down: -7 >> 1 is -4,
       where -7 / 2 is -3. */
    CHECK(a << 3 == 800 && b >> 1 == -4 && a << -b == 12800 && -1000 >> -b == -8);
    CHECK((a | -5) == -1 && (a ^ -5) == -97 && (b & -4) == -8 && (b & 0xFFFF) == 0xFFF9);
    CHECK((a | 0x8000) == 32868 && a + 40000 == 40100 && a - 32768 == -32668);
    CHECK((b & 200) == 200 && (a | 128) == 228 && (a ^ 255) == 155 && a + 200 == 300);
    CHECK(a * 100000 == 10000000 && b * 0x1234567 == -133621201 && a * 0 == 0 && b * -1 == 7);
    return 0;
}

static int assignments(int a, int b) /* 100, -7 */
{
    static int s;
    /* The same steps run on a parameter, a static variable and an element reached by pointer. Each
       line continues from the values the previous one left, so their order matters. */
    int cell[1], *p = cell;
    s = *p = a;
    CHECK((a += b) == 93 && (s += b) == 93 && (*p += b) == 93);
    CHECK((a -= 3) == 90 && (s -= 3) == 90 && (*p -= 3) == 90);
    CHECK((a *= b) == -630 && (s *= b) == -630 && (*p *= b) == -630);
    CHECK((a /= 4) == -157 && (s /= 4) == -157 && (*p /= 4) == -157);
    CHECK((a %= 100) == -57 && (s %= 100) == -57 && (*p %= 100) == -57);
    CHECK((a >>= 2) == -15 && (s >>= 2) == -15 && (*p >>= 2) == -15);
    CHECK((a &= 0xFF) == 241 && (s &= 0xFF) == 241 && (*p &= 0xFF) == 241);
    CHECK((a <<= -b) == 30848 && (s <<= -b) == 30848 && (*p <<= -b) == 30848);
    CHECK((a ^= b) == -30855 && (s ^= b) == -30855 && (*p ^= b) == -30855);
    CHECK((a |= 6) == -30849 && (s |= 6) == -30849 && (*p |= 6) == -30849);
    a = s = *p = 5;
    CHECK(a++ == 5 && s++ == 5 && (*p)++ == 5 && --a == 5 && --s == 5 && --*p == 5);
    CHECK(a-- == 5 && s-- == 5 && (*p)-- == 5 && ++a == 5 && ++s == 5 && ++*p == 5);
    return 0;
}

static int unsigned_operators(unsigned u, unsigned v, int i) /* 0xF0000001, 16, -17 */
{
    CHECK(u / v == 0x0F000000 && u % v == 1 && u / 16 == 0x0F000000 && u % 16 == 1);
    CHECK(u / 10 == 402653184 && u % 10 == 1 && u / 0xFFFFFFFF == 0 && u / 0x80000000 == 1);
    /* Products keep their low 32 bits: 0xF0000001 * 16 leaves 16. */
    CHECK(u >> 28 == 15 && u >> v == 0xF000 && u << 4 == 16 && u * v == 16 && u * u == 0xE0000001);
    /* In i > v the -17 is converted to unsigned, 0xFFFFFFEF, and so is the larger. */
    CHECK(u > v && !(u < v) && u > 0 && u >= 0x80000000 && v <= u && i > v && -v == 0xFFFFFFF0);
    CHECK((unsigned)i >> 1 == 0x7FFFFFF7 && (int)u >> 28 == -1 && (unsigned)(i + 0) >> 31 == 1);
    /* The division is signed and only its result is converted: -17 / 8 is -2, stored as
       0xFFFFFFFE. */
    u = i / 8;
    CHECK(u == 0xFFFFFFFE);
    i >>= v / 8;
    CHECK(i == -5);
    return 0;
}

static int quotient(int a, int b) { return a / b; }
static int rest(int a, int b) { return a % b; }

/* Compares division by a constant with the same division by a parameter. x is evaluated several
   times, so it must have no side effects. */
#define AGREES(x, c) ((x) / (c) == quotient(x, c) && (x) % (c) == rest(x, c))

static int division_by_constants(void)
{
    /* Since INT_MIN is in the list, -1 can't be among the divisors: that quotient overflows. */
    static int values[] = {0, 1, -1, 7, -7, 8, -8, 1023, -1025, 123456789, INT_MAX, INT_MIN + 1, INT_MIN};
    int i;
    for (i = 0; i < COUNT(values); i++) {
        int x = values[i];
        CHECK(AGREES(x, 1) && AGREES(x, 2) && AGREES(x, 3) && AGREES(x, 8) && AGREES(x, 10));
        CHECK(AGREES(x, -2) && AGREES(x, -8) && AGREES(x, 1024) && AGREES(x, 65536));
        /* Dividing twice amounts to dividing by 10^10, which exceeds 32 bits, so the two constants
           can't simply be multiplied into one int. */
        CHECK(AGREES(x, 0x40000000) && AGREES(x, 100000) && x / 100000 / 100000 == 0);
    }
    return 0;
}

/* Gives each relation a bit of its own: less sets 1, 2 and 8, making 11; equal sets 2, 4 and 16,
   making 22; greater sets 8, 16 and 32, making 56. */
static int relations(int a, int b)
{
    return (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a >= b) << 4 | (a > b) << 5;
}

static int extremes(int high, int low)
{
    int i = high - 1;
    /* INT_MIN - 1 and INT_MAX + 1 overflow, so the sign of a difference would give wrong answers
       here. */
    CHECK(relations(low, 1) == 11 && relations(high, -1) == 56 && relations(low, low) == 22);
    CHECK(low < high && high - 1 < 2147483647 && low + 1 > INT_MIN);
    CHECK(i++ < high && i == high);
    CHECK((low < 0) == (high > 0) && (low < high) * high == high);
    return 0;
}

int main(void)
{
    RUN(operators(100, -7));
    RUN(assignments(100, -7));
    RUN(unsigned_operators(0xF0000001, 16, -17));
    RUN(division_by_constants());
    return extremes(INT_MAX, INT_MIN);
}
