/* Arguments, recursion, variadic functions, function pointers and inline functions. */
#include "check.h"

struct pair { int first; double second; };

static int factorial(int n) { return n < 2 ? 1 : n * factorial(n - 1); }
static int fibonacci(int n) { return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2); }

static int gcd(const int a, const int b)
{
    if (b == 0)
        return a;
    return gcd(b, a % b);
}

static int ackermann(int m, int n)
{
    if (m == 0)
        return n + 1;
    if (n == 0)
        return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

/* The two functions call each other, so one has to be declared ahead. */
static int is_odd(unsigned n);
static int is_even(unsigned n) { return n == 0 || is_odd(n - 1); }
static int is_odd(unsigned n) { return n != 0 && is_even(n - 1); }

/* Each argument becomes one base-4 digit, two bits of the result, so a swapped or lost argument
   shows: 0, 1, 2, 3, 3, 2, 1, 0 gives 0x1BE4. */
static int digits(int a, int b, int c, int d, int e, int f, int g, int h)
{
    return ((((((a * 4 + b) * 4 + c) * 4 + d) * 4 + e) * 4 + f) * 4 + g) * 4 + h;
}

/* Each parameter moves one place down and the first goes last, so arguments set up in place must
   not overwrite a value still to be passed. */
static int rotated(int a, int b, int c, int d, int e, int f, int g, int h)
{
    return digits(b, c, d, e, f, g, h, a);
}

/* The weights are powers of two, so that a misplaced argument changes the sum. The call in main
   gives 1 + 1 + 12 + 2 + 16 + 16 - 64 + 256 = 240. */
static double mixed(int a, double b, int *c, float d, struct pair e, double f, int g)
{
    return a + 2 * b + 4 * *c + 8 * d + 16 * e.first + 32 * e.second + 64 * f + 128 * g;
}

/* Without a prototype, the float parameter arrives as a double and is converted on entry. */
static int old_style(a, b, c)
int a;
float b;
char *c;
{
    return a + b * c[1];
}

/* kinds tells how to read each further argument: i an int, f a double, anything else a pointer to
   int. A float is passed as a double here, so 2.5f is read with f. */
static double total(int scale, const char *kinds, ...)
{
    va_list list;
    double sum = 0;
    const char *kind;
    va_start(list, kinds);
    for (kind = kinds; *kind; kind++) {
        if (*kind == 'i')
            sum += va_arg(list, int);
        else if (*kind == 'f')
            sum += va_arg(list, double);
        else
            sum += *va_arg(list, int *);
    }
    va_end(list);
    return sum * scale;
}

/* With register arguments the fourth and the sixth come in registers that a division routine
   changes, so each is read before the first division. */
static int fourth_divides(int a, int b, int c, int d)
{
    d += 32;
    return b / d / 8;
}

static int sixth_divides(int a, int b, int c, int d, int e, int f)
{
    f -= 3;
    return c / f / 3;
}

static int add(int a, int b) { return a + b; }
static int subtract(int a, int b) { return a - b; }
/* The const on gcd's parameters is not part of its type, so calling it through the cast pointer is
   valid. */
static int (*const operations[])(int, int) = {add, subtract, (int (*)(int, int))gcd};
static int (*pick(int i))(int, int) { return operations[i]; }

/* The first element is the starting value, so n elements take n - 1 calls, and n must be at least
   1. With subtract, 84, 36, 18 gives 30. */
static int fold(int (*f)(int, int), const int *p, int n)
{
    int value = *p++;
    while (--n)
        value = f(value, *p++);
    return value;
}

static int counter(void)
{
    static int count = 10;
    return count++;
}

#ifdef _INLINE
#define INLINE static inline
#else
#define INLINE static
#endif

INLINE int clamp(int x, int low, int high)
{
    if (x < low)
        return low;
    return x > high ? high : x;
}

INLINE double spread(double x, int n)
{
    double sum = 0;
    /* The parameter itself is the loop counter, changed in this call's own copy: a count of 9 is
       clamped to 4, so spread(0.25, 9) is 1. */
    for (n = clamp(n, 0, 4); n > 0; n--)
        sum += x;
    return sum;
}

int main(void)
{
    static const int numbers[] = {84, 36, 18};
    int i = 0, three = 3;
    struct pair pair;
    pair.first = 1;
    pair.second = 0.5;

    CHECK(factorial(10) == 3628800 && fibonacci(12) == 144 && gcd(1071, 462) == 21);
    CHECK(ackermann(2, 3) == 9 && is_even(10) && !is_even(7));
    CHECK(digits(0, 1, 2, 3, 3, 2, 1, 0) == 0x1BE4 && rotated(3, 0, 1, 2, 3, 0, 1, 2) == 0x1B1B);
    CHECK(digits(add(0, 1), 0, subtract(3, 1), three / 3, 0, three % 2, add(three, 0), 2) == 0x491E);
    CHECK(mixed(1, 0.5, &three, 0.25, pair, -1, 2) == 240 && old_style(1, 2.0, "\1\5") == 11);
    CHECK(total(2, "ifpi", 1, 2.5f, &three, -10) == -7 && total(1, "") == 0);
    CHECK(fourth_divides(0, INT_MAX, 0, 8) == 6710886 && sixth_divides(0, 0, -1000000, 0, 0, 8) == -66666);
    CHECK(fold(add, numbers, 3) == 138 && fold(pick(1), numbers, 3) == 30 && pick(2)(84, 18) == 6);
    CHECK((*operations[i++])(5, 3) == 8 && (*operations[i++])(5, 3) == 2 && i == 2);
    CHECK(counter() == 10 && counter() == 11 && pick(0) == add && pick(0) != subtract);
    /* Inlining must still evaluate each argument once: i++ passes 2 and clamps to 5, counter()
       returns 12 and clamps to 9, and 5 + 9 + 7 is 21. */
    CHECK(clamp(i++, 5, 9) + clamp(counter(), 5, 9) + clamp(7, 5, 9) == 21 && i == 3);
    CHECK(spread(1.5, three) + spread(spread(0.25, 9), 2) == 6.5);
    return 0;
}
