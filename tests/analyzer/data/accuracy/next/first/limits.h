/* The compiler's own limits.h, as GCC installs it: its first inclusion goes through
   syslimits.h, found next to it, whose #include_next brings this file back; the second
   inclusion goes on to the system's limits.h in the next folder. */
#ifndef _GCC_LIMITS_H_
#define _GCC_LIMITS_H_
#ifndef _LIBC_LIMITS_H_
#include "syslimits.h"
#endif
#ifndef _LIMITS_H___
#define _LIMITS_H___
#define CHAR_BIT 8
#endif
#else
#ifdef _GCC_NEXT_LIMITS_H
#include_next <limits.h>
#endif
#endif
