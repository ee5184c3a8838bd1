/*
 * Covers #include_next used in a main file rather than in a header.
 */
#include_next <stdint.h>
#ifdef SIZE_MAX
int plain_next_finds(void) { return 1; }
#endif
