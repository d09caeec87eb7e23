/* A call that does not come back ends the program, so what the program does only after such a
   call must not be done before it: here, dividing by zero. */

#if defined _KAVRINM61 || defined _KAVRINM71
void end_run(void); /* the test bench's exit(0) */
#define finish end_run
#else
void exit(int);
static void finish(void) { exit(0); }
#endif

volatile int one = 1, zero = 0;

int main(void)
{
    int p = one, q = zero, i, r = 0;
    unsigned u = one, v = zero;
    for (i = 0; i < 10; i++) {
        finish();
        r += p % q + p / q + (int)(u / v);
    }
    return r + 1;
}
