/* Floating arithmetic and conversions. Every result is exact, except those of divisions. */
#include "check.h"

/* Checks float and double arithmetic, comparisons, range limits and conversions to and from
   integers, mostly on operands that main passes as parameters. The functions share table:
   arithmetic needs its initial contents and changes them, and conversions later overwrites the
   first element, so arithmetic has to run first and only once. */
double half = 0.5;
/* The last two elements have no initializer and so start as 0, which arithmetic checks. */
float table[4] = {1.5f, -2.25f};

static int arithmetic(float a, double b) /* 6, -1.5 */
{
    float f = a;
    CHECK(a + b == 4.5 && a - b == 7.5 && b - a == -7.5 && a * b == -9 && -b == 1.5);
    CHECK(1 - a == -5 && a * 0.25 == 1.5 && b + 1000000.0 == 999998.5 && a * half == 3);
    CHECK(NEAR(a / b, -4, 1e-5) && NEAR(1 / b, -0.666667, 1e-5) && NEAR(a / 3, 2, 1e-5));
    /* Each step works on the result of the one before: 6 - 1.5 = 4.5, times 4 is 18, minus 6 is
       12. */
    CHECK((f += b) == 4.5 && (f *= 4) == 18 && (f -= a) == 12);
    CHECK(f++ == 12 && f == 13 && --f == 12 && f-- == 12 && f == 11);
    f /= 2;
    CHECK(NEAR(f, 5.5, 1e-5));
    CHECK(table[0]++ == 1.5 && table[0] == 2.5 && (table[1] *= b) == 3.375);
    CHECK(table[2] == 0 && table[3] == 0 && a - a == 0);
    /* The constant is 1 + 1/1024, so the product 6 + 6/1024 is exact in a float. */
    CHECK(a * 1.0009765625 == 6.005859375 && a * 1e30 > 5.9e30 && b * 1e-30 < 0);
    return 0;
}

static int conditions(double zero, double one, double minus)
{
    CHECK(!zero && one && minus && !(zero && one) && (zero || minus));
    CHECK(minus < zero && zero < one && minus <= minus && one >= zero && one != minus);
    CHECK((one > minus ? one : minus) == 1 && (zero ? 2 : 3.5) == 3.5);
    CHECK((one < zero) + (minus < zero) == 1 && !one == 0 && !zero == 1);
    return 0;
}

/* Below the range a value is 0.0, and above it the largest of its sign (on the host, an infinity):
   constants as well as what the front end, the optimizer and the processor compute. */
float underflowing[] = {1e-60f, 1e-330, 1e-30 * 1e-30};

/* A constant expression is computed in double, and only its value is brought into the range. */
float folded[] = {1e40 / 1e39, (1e38 - 1e39) / 10, 1e30 * 1e30 / 1e45, 1e400 > 1e300};

static int range(float big, float small) /* 1e38, 1e-38 */
{
    float x = 1e38, y = 1e-38;
    CHECK(underflowing[0] == 0 && underflowing[1] == 0 && underflowing[2] == 0);
    CHECK(folded[0] == 10 && NEAR(folded[1], -9e37, 1e32) && NEAR(folded[2], 1e15, 1e9));
    CHECK(folded[3] == 1 && 1e39 != 1e40 && 1e300 * 1e5 / 1e280 < 1e26);
    /* The bound 3e38 lies just under the largest float, so both a limited result and an infinity
       pass. */
    CHECK(big * big > 3e38 && -big * big < -3e38 && small * small == 0);
    CHECK(x * 10 > 3e38 && -x * 10 < -3e38 && y * 1e-10f == 0);
    return 0;
}

static int truncated(double x) { return x; }
static unsigned to_unsigned(double x) { return x; }
static double from_int(int i) { return i; }
static double from_unsigned(unsigned u) { return u; }

static int conversions(int i, float f) /* 7, 2.5 */
{
    float *p = table;
    CHECK(truncated(2.75) == 2 && truncated(-2.75) == -2 && truncated(-0.5) == 0);
    CHECK(truncated(-3) == -3 && truncated(1073741824.0) == 1073741824 && truncated(0) == 0);
    /* 3221225472 is above INT_MAX, so a conversion by way of int would not do. */
    CHECK(to_unsigned(3.5) == 3 && to_unsigned(3221225472.0) == 0xC0000000 && to_unsigned(-0.5) == 0);
    CHECK(from_int(-5) == -5.0 && from_int(0) == 0.0 && from_int(INT_MIN) == -2147483648.0);
    CHECK(from_unsigned(5) == 5.0 && from_unsigned(0xC0000000) == 3221225472.0);
    CHECK(i + f == 9.5 && i * f == 17.5 && i > f && (int)f == 2 && (float)i == 7);
    /* The operation is done in floating point and only its result is truncated: 7 * 2.5 = 17.5
       stores 17, then 16.5 stores 16. */
    CHECK((i *= f) == 17 && (i -= 0.5) == 16 && (f += i) == 18.5 && (i *= 0.0) == 0);
    table[0] = -7.5;
    CHECK((int)*p++ == -7 && p == table + 1);
    return 0;
}

static float polynomial(float x, int n, const float *c)
{
    float sum = 0;
    /* Horner's scheme, with the highest power first: 2, -3, 0.5, 4 at x = 2 gives 2, 1, 2.5, 9. */
    while (n--)
        sum = sum * x + *c++;
    return sum;
}

int main(void)
{
    static const float coefficients[] = {2, -3, 0.5, 4};
    RUN(arithmetic(6, -1.5));
    RUN(conditions(0, 1, -2));
    RUN(range(1e38, 1e-38));
    RUN(conversions(7, 2.5));
    CHECK(polynomial(2, 4, coefficients) + polynomial(-0.5, 4, coefficients) == 11.75);
    return 0;
}
