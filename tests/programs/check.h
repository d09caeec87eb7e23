/* What the test programs share. Each returns 0 from main, or the line of the check that failed.
   They assume no more than a 32-bit int that wraps, so they also run on the host. A program that
   multiplies "beyond 24 bits" says so in those words, and is left out under -mm on the M61. */

#if defined _KAVRINM61 || defined _KAVRINM71
#define LINE __LINE__
typedef char *va_list;
#define va_start(list, last) ((list) = (char *)&(last))
#define va_arg(list, type) (*(type *)((list) -= sizeof(type)))
#define va_end(list)
#else
#include <stdarg.h>
#define LINE (__LINE__ % 255 + 1)
#endif

#define CHECK(condition) do { if (!(condition)) return LINE; } while (0)
#define RUN(test) do { int line_ = (test); if (line_) return line_; } while (0)
#define NEAR(x, y, tolerance) ((x) - (y) <= (tolerance) && (y) - (x) <= (tolerance))
#define COUNT(array) ((int)(sizeof(array) / sizeof(array)[0]))

#define INT_MAX 2147483647
#define INT_MIN (-2147483647 - 1)
