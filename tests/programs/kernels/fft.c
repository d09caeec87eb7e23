/* A radix-2 FFT of 64 points. A cosine of 5 periods comes out in bins 5 and 59. */
#include "check.h"

/* Transforms a cosine in place and checks every bin. make_tables must run first, since both the
   input and fft read its tables. */
#define POINTS 64

float cosine[POINTS], sine[POINTS], real[POINTS], imaginary[POINTS];

static void make_tables(void)
{
    const float c = 0.99518472667f, s = 0.09801714033f; /* of a 64th of a turn */
    int i;
    cosine[0] = 1;
    sine[0] = 0;
    for (i = 1; i < POINTS; i++) {
        /* Turns the previous entry by one step, using the angle sum formulas. */
        cosine[i] = cosine[i - 1] * c - sine[i - 1] * s;
        sine[i] = sine[i - 1] * c + cosine[i - 1] * s;
    }
}

static void reorder(float *x, int n)
{
    int i, j = 0, bit;
    for (i = 1; i < n; i++) {
        /* Adds one to j with its bits reversed: for 64 points j runs 32, 16, 48. */
        for (bit = n >> 1; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        /* Swaps each pair once; without the test a second swap would undo it. */
        if (i < j) {
            float t = x[i];
            x[i] = x[j];
            x[j] = t;
        }
    }
}

void fft(float *re, float *im, int n)
{
    int half, stride, i, k;
    reorder(re, n);
    reorder(im, n);
    /* n must be a power of two; the tables fit only POINTS, as stride counts 64ths of a turn. */
    for (half = 1, stride = n >> 1; half < n; half <<= 1, stride >>= 1) {
        for (k = 0; k < half; k++) {
            float c = cosine[k * stride], s = sine[k * stride];
            for (i = k; i < n; i += 2 * half) {
                /* x and y must both be computed before either input is overwritten. */
                float x = re[i + half] * c + im[i + half] * s;
                float y = im[i + half] * c - re[i + half] * s;
                re[i + half] = re[i] - x;
                im[i + half] = im[i] - y;
                re[i] += x;
                im[i] += y;
            }
        }
    }
}

int main(void)
{
    int i;
    make_tables();
    for (i = 0; i < POINTS; i++) {
        real[i] = cosine[5 * i & (POINTS - 1)];
        imaginary[i] = 0;
    }
    fft(real, imaginary, POINTS);
    for (i = 0; i < POINTS; i++) {
        float error = real[i] - (i == 5 || i == 59 ? 32 : 0);
        CHECK(error * error + imaginary[i] * imaginary[i] < 1e-5f);
    }
    return 0;
}
