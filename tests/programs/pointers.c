/* Pointers, arrays and strings. */
#include "check.h"

/* Exercises pointer arithmetic, subscripts and string literals with operands that main passes in
   as parameters. The string part works through small helpers that walk characters up to the
   terminating zero. The array part fills the global grid before reading it back through
   differently written subscripts, and the last part moves pointers through global and local
   arrays. Its result becomes the exit status. */
struct triple { int a, b, c; };

int grid[3][4][5];
int large[41000];
struct triple triples[6];

static int length(const char *s)
{
    const char *start = s;
    while (*s)
        s++;
    return s - start;
}

static char *copy(char *to, const char *from)
{
    char *start = to;
    /* The test comes after the store, so the terminating zero is copied too, and the target needs
       room for it. */
    while ((*to++ = *from++) != 0)
        ;
    return start;
}

static int order(const char *a, const char *b)
{
    for (; *a == *b; a++, b++)
        if (!*a)
            return 0;
    return *a - *b;
}

static void swap(int *a, int *b) { int t = *a; *a = *b; *b = t; }

static int strings(int which)
{
    /* An escape ends after its letter, so "t\twice\n" is t, tab, w, i, c, e, newline: 7
       characters. */
    static const char *const names[] = {"zero", "one", "t\twice\n", "k\0x"};
    char buffer[12];
    CHECK(length(names[0]) == 4 && length(names[2]) == 7 && length("") == 0 && sizeof "abc" == 4);
    CHECK(order(copy(buffer, names[which]), "one") == 0 && order("abc", "abd") < 0);
    CHECK("hello"[which] == 'e' && names[3][2] == 'x' && (which ? "k\0y" : "k\0z")[2] == 'y');
    CHECK("\x41\101\\\"" "'"[4] == '\'' && *"\x41" == 65);
    return 0;
}

static int arrays(int one, int two)
{
    int i, j, k, local[5], (*row)[5];
    for (i = 0; i < 3; i++)
        for (j = 0; j < 4; j++)
            for (k = 0; k < 5; k++)
                grid[i][j][k] = i * 100 + j * 10 + k;
    CHECK(grid[two][one][3] == 213 && grid[1][3][two] == 132 && **grid[two] == 200);
    row = grid[one];
    CHECK(row[two][one] == 121 && (*++row)[4] == 114 && row - grid[one] == 1);
    for (i = 0; i < 5; i++)
        local[i] = i * i;
    CHECK(local[local[two]] == 16 && one[local + two] == 9 && *(local + 4 - one) == 9);
    /* Going down reads each element before it is overwritten, so 0 1 4 9 moves up one place. The
       upward loop below instead spreads local[0] through the whole array. */
    for (i = 3; i >= 0; i--)
        local[i + 1] = local[i];
    CHECK(local[1] == 0 && local[4] == 9);
    local[0] = 7;
    for (i = 0; i < 4; i++)
        local[i + 1] = local[i];
    CHECK(local[4] == 7);
    large[40000] = 5;
    large[300] = 6;
    CHECK(*(&large[40000] + one - 1) == 5 && (large + one)[299] == 6 && &large[40000] - large == 40000);
    return 0;
}

static int arithmetic(int two)
{
    struct triple *p = triples, *q = &triples[5];
    int values[4], *v = values, **w = &v, x = 1, y = 2;
    CHECK(q - p == 5 && p - q == -5 && p + two == q - 3 && p < q && (q - p) / 2 * 2 == 4);
    p += two;
    p++->b = 7;
    (--q)->c = 8;
    CHECK(triples[2].b == 7 && triples[4].c == 8 && p[1].c == 8 && p[-1].b == 7 && q[-two].b == 7);
    *v++ = 1;
    *v = 2;
    *++v = 3;
    v[1] = 4;
    /* v starts at values + 2, drops to values + 0 over the first two tests, then rises to values +
       1 through w, which points at v itself. */
    CHECK(*v-- == 3 && *--v == 1 && *++*w == 2 && (*w)[two] == 4 && v == values + 1);
    swap(&x, &y);
    CHECK(x == 2 && y == 1);
    v = &x;
    x = 1;
    *v = 9;
    CHECK(x == 9 && v != 0 && *(int *)(void *)v == 9);
    return 0;
}

int main(void)
{
    RUN(strings(1));
    RUN(arrays(1, 2));
    return arithmetic(2);
}
