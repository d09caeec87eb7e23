/* A low-pass FIR filter, and a check that it does its job: it must keep a steady level and remove
   a tone at half the sampling rate. */

#define TAPS 9
#ifndef SAMPLES /* kvcc -dSAMPLES=32 filters fewer */
#define SAMPLES 64
#endif

static const float coefficients[TAPS] = {
    1 / 256.0, 8 / 256.0, 28 / 256.0, 56 / 256.0, 70 / 256.0,
    56 / 256.0, 28 / 256.0, 8 / 256.0, 1 / 256.0,
};

float level = 100;
float input[SAMPLES + TAPS];
float output[SAMPLES];

void fir(const float *x, float *y, int count)
{
    int i, k;
    for (i = 0; i < count; i++) {
        float sum = 0;
        for (k = 0; k < TAPS; k++)
            sum += coefficients[k] * x[i + k];
        y[i] = sum;
    }
}

/* Returns the number of wrong samples. */
int main(void)
{
    int i, wrong = 0;
    for (i = 0; i < SAMPLES + TAPS; i++)
        input[i] = i & 1 ? level + 25 : level - 25;
    fir(input, output, SAMPLES);
    for (i = 0; i < SAMPLES; i++)
        if (output[i] != level)
            wrong++;
    return wrong;
}
