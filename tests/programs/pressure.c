/* More live values than there are registers, across calls and inside expressions. */
#include "check.h"

/* Keeps many integers and floats live at once while calls and nested expressions compete for
   registers. The recursive churn fills registers with its own variables, and same and same_float
   call it before handing back their argument. The callers therefore get right sums only if their
   live values survive those calls. The global tables supply the operands and are not written. */
int v[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
float w[8] = {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4};

/* Uses every register that it may, and must give back those that it has to. */
static int churn(int n)
{
    /* These must outlive the recursive call below. A level adds 8n + 21 to the result of the one
       beneath it, so churn(2) is 37 + 29 + 21 = 87. */
    register int a = n, b = n + 1, c = n + 2, d = n + 3, e = n + 4;
    register float x = n, y = n + 0.5f;
    register int *p = v, *q = v + 1, *r = v + 2, *s = v + 3;
    if (n > 0)
        a += churn(n - 1);
    return a + b + c + d + e + (int)(x + y + y) + *p + *q + *r + *s;
}

static int same(int n) { churn(1); return n; }
static float same_float(float x) { churn(1); return x; }

static int many_variables(int n)
{
    int a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7];
    int i = v[8], j = v[9], k = v[10], l = v[11], m = v[12], o = v[13], p = v[14], q = v[15];
    float s = w[0], t = w[1], u = w[2], x = w[3], y = w[4], z = w[5];
    while (n--) {
        /* Order matters: each variable takes in its neighbour before that neighbour changes, so h
           still adds the old i, which is updated on the next line. */
        a += b; b += c; c += d; d += e; e += f; f += g; g += h; h += i;
        i -= j; j -= k; k -= l; l -= m; m ^= o; o ^= p; p ^= q; q = same(q + 1);
        s += t; t += u; u += x; x += y; y += z; z = same_float(z + 1);
    }
    CHECK(a + b + c + d + e + f + g + h == 304 && i + j + k + l == -2 && m + o + p + q == 91);
    CHECK(s + t + u + x + y + z == 82.0);
    return 0;
}

/* Takes n from the scope where it is expanded. With n = 2, PAIR(v, 0) is 1 - 2 * 2 = -3, and an
   OCTET reads eight consecutive elements from its index. */
#define PAIR(a, i) (a[i] - a[(i) + 1] * n)
#define QUAD(a, i) (PAIR(a, i) * PAIR(a, (i) + 2))
#define OCTET(a, i) (QUAD(a, i) - QUAD(a, (i) + 4))
#define ALL(k) (OCTET(v, k) + OCTET(v, 8) * OCTET(v, (k) + 1))

static int deep_expressions(int n, int zero) /* 2, 0 */
{
    CHECK((ALL(zero) ^ ALL(zero + 1)) - (ALL(zero + 2) | ALL(zero + 3)) == -15456);
    CHECK(OCTET(w, zero) * (OCTET(w, 0) + QUAD(w, zero + 1) * QUAD(w, zero + 2)) == -486.0);
    /* The left operands wait while the calls to their right run: 5 + 42 = 47, then 3 + 188 = 191,
       then 1 + 382 = 383. */
    CHECK(same(1) + (same(2) * (same(3) + (same(4) * (same(5) + same(6) * same(7))))) == 383);
    CHECK(same_float(0.5) + same_float(1.5) * (same_float(2.5) - same_float(3.5) * same(2)) == -6.25);
    CHECK(v[n] * n + (zero ? same(1) : v[n + 1] * n + (n ? same(3) * (v[1] + n) : 0)) == 26);
    CHECK(v[v[v[zero] + same(1)] + v[same(2)]] + v[n] / (v[zero] + n) * (v[9] % (n + 2)) == 9);
    return 0;
}

static struct { unsigned nibble : 4; } narrow;

/* The two are no copies of each other, and cannot share a register. */
static int through_bit_field(unsigned whole) /* 25 */
{
    unsigned cut;
    whole *= whole;
    /* 25 squared is 625, whose low four bits are 1. cut gets that narrowed value while whole keeps
       625. */
    cut = narrow.nibble = whole;
    CHECK(cut * cut + cut == 2 && whole + whole * whole == 391250);
    return 0;
}

int main(void)
{
    CHECK(churn(2) == 87);
    RUN(many_variables(3));
    RUN(through_bit_field(25));
    return deep_expressions(2, 0);
}
