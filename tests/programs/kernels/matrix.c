/* The product of two floating matrices. */
#include "check.h"

/* Multiplies two square matrices and checks each element against a closed formula. The product
   must be a separate array, since the inputs are read throughout. */
#define N 12

float a[N][N], b[N][N], c[N][N];

void multiply(float x[N][N], float y[N][N], float product[N][N])
{
    int i, j, k;
    for (i = 0; i < N; i++) {
        for (j = 0; j < N; j++) {
            float sum = 0;
            for (k = 0; k < N; k++)
                sum += x[i][k] * y[k][j];
            product[i][j] = sum;
        }
    }
}

int main(void)
{
    int i, j;
    for (i = 0; i < N; i++) {
        for (j = 0; j < N; j++) {
            a[i][j] = i + j;
            b[i][j] = i - j;
        }
    }
    multiply(a, b, c);
    /* Summing (i + k) * (k - j) over k uses 0 to 11, whose sum is 66 and whose squares add up to
       506. */
    for (i = 0; i < N; i++)
        for (j = 0; j < N; j++)
            CHECK(c[i][j] == 506 + 66.0f * (i - j) - (float)N * i * j);
    return 0;
}
