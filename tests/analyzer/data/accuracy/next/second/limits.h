/* The system's limits.h. */
#ifndef _LIBC_LIMITS_H_
#define _LIBC_LIMITS_H_ 1
#define PATH_MAX 4096
#endif
