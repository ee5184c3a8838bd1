/*
 * The GCC-style limits.h pair must yield both PATH_MAX and CHAR_BIT and leave _GCC_NEXT_LIMITS_H
 * undefined.
 */
#include <limits.h>
#ifdef PATH_MAX
int path_max_defined(void) { return PATH_MAX; }
#else
int path_max_missing(void) { return 0; }
#endif
#if defined(CHAR_BIT) && defined(_LIBC_LIMITS_H_) && !defined(_GCC_NEXT_LIMITS_H)
int limits_complete(void) { return CHAR_BIT; }
#endif
