/* Static and automatic initializers, and what they leave out. */
#include "check.h"

/* Defines objects with complete, partial, nested, string and address initializers and checks the
   values they start with. The file-scope objects are only read, by statics and long_ones, so those
   two can run in either order. The last function checks that automatic variables are initialized
   afresh in each round of a loop, and main returns its result directly. */
enum colour { red, green = 5, blue };
struct item { int id; float weight; char name[4]; int *link; };
union either { float f; int i[2]; };

int cleared, cleared_row[3];
int answer = 6 * 7, negative = -5, *address = &answer;
unsigned mask = ~0U >> 4;
double ratio = 1.0 / 4, whole = 3, minus = -0.125;
int truncated = 2.9;
int row[] = {1, 2, 3}, *middle = &row[1], *last = row + 2;
/* The rows in braces take what they list and leave the rest 0; the bare 4, 5, 6 then fill the
   third row. */
int matrix[3][3] = {{1}, {2, 3}, 4, 5, 6};
float gaps[2][3] = {{1.5}, {2.5, 3.5}};
int sparse[300] = {7};
/* exact has no room for a terminating zero, so it must not be used as a string. text starts at the
   'e' of "text". */
char word[] = "word", exact[3] = "abc", padded[6] = "ab", *text = "text" + 1;
/* Without braces, 3, 1.5 and 't' go to id, weight and name[0] of the third item; its other members
   are zero or null. */
struct item items[3] = {{1, 0.5, "one", &answer}, {2}, 3, 1.5, 't'};
struct item *second = &items[1];
float *weight = &items[2].weight;
/* The initializer of a union without a designator goes to its first member, here f. */
union either either = {2.5};
/* green is 5, so blue is 6, and row has 3 elements. */
const int constants[] = {green, blue, sizeof(row) / sizeof(int)};

/* Strings and initializers far longer than an assembly line. */
#define TEN "0123456789"
#define HUNDRED TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN
/* Eight characters, among them quotes, control characters and a byte above 127. Thirty copies,
   "end" and the terminator make the 244 bytes checked below. */
#define ODD "\"q\"\t\001\377;'"
#define ODD_TEN ODD ODD ODD ODD ODD ODD ODD ODD ODD ODD
char long_text[] = HUNDRED HUNDRED HUNDRED "end", odd_text[] = ODD_TEN ODD_TEN ODD_TEN "end";
char *long_pointer = HUNDRED HUNDRED HUNDRED ODD_TEN "end";
/* The values exceed INT_MAX. Less 4000000000 they are 1 to 26, which add up to 351. */
unsigned long_row[] = {4000000001U, 4000000002U, 4000000003U, 4000000004U, 4000000005U,
    4000000006U, 4000000007U, 4000000008U, 4000000009U, 4000000010U, 4000000011U, 4000000012U,
    4000000013U, 4000000014U, 4000000015U, 4000000016U, 4000000017U, 4000000018U, 4000000019U,
    4000000020U, 4000000021U, 4000000022U, 4000000023U, 4000000024U, 4000000025U, 4000000026U};

/* Rotates a 32-bit sum by 5 before mixing in each character, so order counts as well as content.
   The cast makes \377 count as 255 whether or not char is signed. */
static unsigned hash(const char *text)
{
    unsigned sum = 0;
    for (; *text; text++)
        sum = (sum << 5 | sum >> 27) ^ (unsigned char)*text;
    return sum;
}

static int long_ones(void)
{
    unsigned sum = 0;
    int i;
    for (i = 0; i < COUNT(long_row); i++)
        sum += long_row[i] - 4000000000U;
    CHECK(sizeof long_text == 304 && hash(long_text) == 0xDA35098AU);
    CHECK(sizeof odd_text == 244 && hash(odd_text) == 0xCBF50103U);
    CHECK(hash(long_pointer) == 0x08888864U && COUNT(long_row) == 26 && sum == 351);
    return 0;
}

static int statics(void)
{
    static int own = 9, *own_address = &own;
    CHECK(cleared == 0 && cleared_row[2] == 0 && *address == 42 && negative == -5);
    CHECK(mask == 0x0FFFFFFF && ratio == 0.25 && whole == 3 && minus == -0.125 && truncated == 2);
    CHECK(*middle == 2 && *last == 3 && *own_address == 9 && sparse[0] == 7 && sparse[299] == 0);
    CHECK(matrix[0][1] == 0 && matrix[1][1] == 3 && matrix[1][2] == 0 && matrix[2][2] == 6);
    CHECK(gaps[0][0] == 1.5 && gaps[0][2] == 0 && gaps[1][1] == 3.5 && gaps[1][2] == 0);
    CHECK(sizeof word == 5 && word[3] == 'd' && exact[2] == 'c' && padded[5] == 0 && *text == 'e');
    CHECK(items[0].name[2] == 'e' && *items[0].link == 42 && second->id == 2 && !second->link);
    CHECK(second->weight == 0 && *weight == 1.5 && items[2].name[0] == 't' && either.f == 2.5);
    CHECK(constants[0] == 5 && constants[1] == 6 && constants[2] == 3);
    return 0;
}

static int automatics(int seed)
{
    int round;
    for (round = 0; round < 2; round++) {
        /* Each initializer may use those before it: a seed of 20 gives x = 20, y = 40 and z = 41
           in the first round. */
        int x = seed + round, y = x * 2, list[4] = {1, 2};
        const int z = y + 1;
        char name[6] = "ab";
        float scale[3] = {0.5};
        struct item item = {4, 2.5, "it"}, copy = item;
        CHECK(z == 2 * (seed + round) + 1 && list[1] == 2 && list[3] == 0 && name[4] == 0);
        CHECK(scale[2] == 0 && copy.name[1] == 't' && copy.weight == 2.5 && !copy.link);
        /* Overwrites elements the checks above rely on, so the second round passes only if the
           initializers are carried out again. */
        list[1] = list[3] = name[4] = item.name[1] = 9;
        scale[2] = 9;
    }
    return 0;
}

int main(void)
{
    RUN(statics());
    RUN(long_ones());
    return automatics(20);
}
