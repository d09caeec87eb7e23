/* A 32-tap FIR filter. A ramp comes out as a ramp, delayed and scaled. */
#include "check.h"

#define TAPS 32
#define LENGTH 128

float taps[TAPS], input[LENGTH + TAPS], output[LENGTH];

void fir(const float *x, const float *h, float *y, int length, int count)
{
    int i, j;
    for (i = 0; i < length; i++) {
        float sum = 0;
        for (j = 0; j < count; j++)
            sum += x[i + j] * h[j];
        y[i] = sum;
    }
}

int main(void)
{
    int i;
    for (i = 0; i < TAPS; i++)
        taps[i] = i * 0.25f;
    for (i = 0; i < LENGTH + TAPS; i++)
        input[i] = i;
    fir(input, taps, output, LENGTH, TAPS);
    for (i = 0; i < LENGTH; i++)
        CHECK(output[i] == 124.0f * i + 2604);
    return 0;
}
