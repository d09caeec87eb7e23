/* A cascade of biquad sections, each with a gain of 1 at rest, settling after a step. */
#include "check.h"

/* Passes each sample through all sections in turn, replacing it in place. The state z1 and z2
   stays in filter, so another call would carry on from there. */
#define SECTIONS 4
#define LENGTH 200

struct biquad { float b0, b1, b2, a1, a2, z1, z2; };

struct biquad filter[SECTIONS] = {
    {0.25f, 0.25f, 0.25f, -0.5f, 0.25f, 0, 0},
    {0.125f, 0.25f, 0.125f, -0.75f, 0.25f, 0, 0},
    {0.5f, 0.25f, 0.125f, -0.25f, 0.125f, 0, 0},
    {0.125f, 0.125f, 0.25f, -1.0f, 0.5f, 0, 0},
};
float samples[LENGTH];

void iir(struct biquad *sections, int count, float *data, int length)
{
    int i, k;
    for (i = 0; i < length; i++) {
        float x = data[i];
        for (k = 0; k < count; k++) {
            struct biquad *s = &sections[k];
            float y = s->b0 * x + s->z1;
            /* Uses the z2 of the previous sample, so it must come before z2 is updated. */
            s->z1 = s->b1 * x - s->a1 * y + s->z2;
            s->z2 = s->b2 * x - s->a2 * y;
            x = y;
        }
        data[i] = x;
    }
}

int main(void)
{
    int i;
    for (i = 0; i < LENGTH; i++)
        samples[i] = 512;
    iir(filter, SECTIONS, samples, LENGTH);
    /* The first output is 512 times the four b0 values, whose product is 1/512. */
    CHECK(samples[0] == 1 && NEAR(samples[LENGTH - 1], 512, 0.01));
    return 0;
}
