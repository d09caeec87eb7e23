/* An interrupt function that divides, computes with floating values and calls functions, which may
   change more than a call keeps, and comes in the middle of loops, repeat blocks among them. The test
   bench interrupts every few dozen cycles while GIE is set; on the host the function is called
   once. */
#include "check.h"

static volatile int ticks;
static volatile int digits;
static volatile float average;
static int base = 7;

static float smoothed(float old, int tick)
{
    return old * 0.75f + (float)tick * 0.25f;
}

int digits_of(int tick)
{
    return tick / base + tick % base;
}

void c_int01(void)
{
    const int tick = ticks + 1;
    ticks = tick;
    digits += digits_of(tick);
    average = smoothed(average, tick);
}

#if defined _KAVRINM61 || defined _KAVRINM71
#define ENABLE_INTERRUPTS() asm(" OR 2000h,ST")
#define DISABLE_INTERRUPTS() asm(" ANDN 2000h,ST")
#else
#define ENABLE_INTERRUPTS() c_int01()
#define DISABLE_INTERRUPTS()
#endif

static int busy(int *a, int n, float *x)
{
    int i, sum = 0, product = 1;
    float total = 0;
    for (i = 0; i < n; i++)
        a[i] = i * 3 - 40;
    for (i = 0; i < n; i++)
        x[i] = (float)a[i] * 0.5f;
    for (i = 0; i < n; i++)
        sum += a[i] / 5;
    for (i = 0; i < n; i++)
        total += x[i];
    for (i = 1; i < 12; i++)
        product *= i;
    CHECK(product == 39916800);
    CHECK(total == 0.75f * (float)n * (float)(n - 1) - 20.0f * (float)n);
    return sum;
}

int main(void)
{
    int a[100], sum = 0, round, tick, expected_digits = 0;
    float x[100], expected_average = 0;

    ENABLE_INTERRUPTS();
    for (round = 0; round < 5; round++)
        sum += busy(a, 100, x);
    DISABLE_INTERRUPTS();

    CHECK(sum == 5 * 2141);
    CHECK(ticks > 0);
    for (tick = 1; tick <= ticks; tick++) {
        expected_digits += tick / 7 + tick % 7;
        expected_average = expected_average * 0.75f + (float)tick * 0.25f;
    }
    CHECK(digits == expected_digits);
    CHECK(NEAR(average, expected_average, 0.01f * (float)ticks));
    return 0;
}
