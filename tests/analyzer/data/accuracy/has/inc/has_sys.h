#ifndef HAS_SYS_H
#define HAS_SYS_H
/* __has_include_next goes on in the folders after this one's. */
#if __has_include_next(<has_sys.h>)
#define NEXT_SYS_EXISTS 1
#endif
#if __has_include_next(<sub/has_sys2.h>)
#define NEXT_SUB_WRONG 1
#endif
/* An operator made by a macro of the header itself. */
#define HDR_HAS_BUILTIN(x) __has_builtin(x)
#if HDR_HAS_BUILTIN(__builtin_popcount)
#define HEADER_SEES_BUILTIN 1
#endif
#endif
