/* Bit fields of every kind of position, signed and unsigned. */
#include "check.h"

/* The widths fill 32 bits at a time: 3+5+4+1+19, 24+8, 16+16. The unnamed field of width 0 then
   closes the unit after j, so that k starts a new one. */
struct fields {
    unsigned a : 3;
    signed int b : 5;
    unsigned : 4;
    unsigned c : 1;
    signed int d : 19;
    unsigned e : 24;
    unsigned f : 8;
    unsigned g : 16;
    signed int h : 16;
    signed int i : 8;
    unsigned j : 8;
    unsigned : 0;
    unsigned k : 32;
};

struct fields preset = {5, -3, 1, -70000, 0xABCDEF, 200, 60000, -2, -100, 255, 0x80000001};

static int is_preset(const struct fields *p)
{
    CHECK(p->a == 5 && p->b == -3 && p->c == 1 && p->d == -70000 && p->e == 0xABCDEF);
    CHECK(p->f == 200 && p->g == 60000 && p->h == -2 && p->i == -100 && p->j == 255);
    CHECK(p->k == 0x80000001 && p->b < 0 && p->d <= 0 && p->a > 0 && p->a - 6 < 0 && p->c);
    return 0;
}

static int stores(int three)
{
    struct fields s, *p = &s;
    register int kept = three;
    int x;
    s.a = three + 2;
    s.b = -three;
    s.c = three;
    p->d = -70000;
    p->e = 0x7FABCDEF;
    s.f = 200;
    s.g = 20000 * three;
    s.h = 0xFFFE;
    s.i = -100;
    s.j = -1;
    s.k = 0x80000001;
    RUN(is_preset(&s));

    /* An assignment yields the value as stored, not as written: 9 in three bits is 1, and 21 in
       five signed bits is 21 - 32 = -11. */
    x = s.a = 9;
    CHECK(x == 1 && (s.b = three * 7) == -11 && (s.j = kept) == 3 && kept == 3);
    CHECK(s.a-- == 1 && s.a-- == 0 && s.a == 7 && s.a++ + 1 == 8 && ++s.a == 1);
    /* Each result is cut to its field: -11 + 30 = 19 reads back as -13, and 200 * 3 = 600 leaves
       88 in eight bits. */
    CHECK((s.b += 30) == -13 && (s.b >>= 1) == -7 && (s.f *= three) == 88 && (s.g /= 7) == 8571);
    CHECK((s.g %= -1000 * three) == 2571 && (s.j /= -three) == 255);
    /* The pointer must advance once, although the field is both read and written. */
    CHECK((p++->c ^= 1) == 0 && p == &s + 1 && !s.c);
    CHECK(s.d == -70000 && s.e == 0xABCDEF && s.h == -2 && s.i == -100 && s.i * 0.5 == -50);
    return 0;
}

int main(void)
{
    RUN(is_preset(&preset));
    return stores(3);
}
