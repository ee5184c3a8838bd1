/*
 * The wrapper stdint.h in next/first hands on to a later folder through #include_next.
 */
#include <stdint.h>
#if defined(SIZE_MAX)
int has_size_max(void) { return 1; }
#else
int no_size_max(void) { return 0; }
#endif

unsigned long one(void)
{
    return UINT64_C(1);
}
