/* The dot product of two floating vectors. */
#include "check.h"

/* Sums the products of paired elements and checks lengths from 8 to 256. */
#define LENGTH 256

float a[LENGTH], b[LENGTH];

float dot_product(const float *x, const float *y, int n)
{
    float sum = 0;
    int i;
    for (i = 0; i < n; i++)
        sum += x[i] * y[i];
    return sum;
}

int main(void)
{
    int i;
    for (i = 0; i < LENGTH; i++) {
        a[i] = i;
        b[i] = 0.5f;
    }
    /* The sum is i * (i - 1) / 4; for 8 it is 14. */
    for (i = 8; i <= LENGTH; i += 8)
        CHECK(dot_product(a, b, i) * 4 == i * (i - 1));
    return 0;
}
