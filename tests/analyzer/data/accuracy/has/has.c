/* The GCC definition answers the __has_ operators as GCC 12 does. */
#include <has_sys.h>
#include <sub/has_sys2.h>
#if defined(__has_include) && defined __has_include_next && defined(__has_builtin) && \
    defined(__has_attribute) && defined(__has_cpp_attribute) && defined(__has_c_attribute)
/* All six __has_ operators count as defined macros when tested with defined. */
void operators_defined(void) {}
#endif
#ifdef __has_feature
void feature_defined(void) {}
#endif
#if __has_include(<has_sys.h>) && __has_include("has_beside.h") && __has_include("sub/has_sys2.h")
/* Headers are named both in angle brackets and in quotes, one of them through a subfolder path. */
void headers_found(void) {}
#endif
#if __has_include(<has_missing.h>)
void missing_found(void) {}
#else
/* No include folder here holds has_missing.h, so this branch is the one taken. */
void missing_not_found(void) {}
#endif
#if __has_include("has_sibling.h")
void sibling_from_here(void) {}
#endif
#define HDR <has_sys.h>
#if __has_include(HDR)
/* HDR is expanded before the operand is read as a bracketed header name. */
void found_by_macro(void) {}
#endif
#ifdef SIBLING_SEEN
void sibling_seen(void) {}
#endif
#ifdef NEXT_SYS_EXISTS
/* NEXT_SYS_EXISTS comes from inc/has_sys.h finding inc2/has_sys.h in a later folder. */
void next_found(void) {}
#endif
#ifdef NEXT_SUB_WRONG
/* This is defined only if has_sys.h's next search finds sub/has_sys2.h, which only inc holds. */
void next_wrongly_found(void) {}
#endif
#ifdef HEADER_SEES_BUILTIN
/* A header's own macro that wraps __has_builtin still answers inside that header's #if. */
void header_builtin(void) {}
#endif
#if __has_builtin(__builtin_bswap32) && __has_builtin(__builtin_types_compatible_p) && \
    __has_builtin(memcpy) && !__has_builtin(__builtin_no_such_thing) && !__has_builtin(__is_same)
/* __is_same answers 0 in C, while memcpy counts as a builtin. */
void c_builtins(void) {}
#endif
#define my_has_attribute(x) __has_attribute(x)
#if my_has_attribute(noinline) && __has_attribute(gnu::aligned) && __has_attribute(__gnu__::__cold__) && \
    !__has_attribute(no_such_attribute) && !__has_attribute(clang::fallthrough)
/* The operand may come through a user macro and may carry a gnu scope, but the clang scope answers
   0. */
void attributes(void) {}
#endif
#if __has_c_attribute(nodiscard) == 202003 && __has_cpp_attribute(fallthrough) == 201904 && \
    !__has_c_attribute(packed)
/* These operators give version numbers rather than 1, and packed has no standard C attribute form. */
void c_attribute_values(void) {}
#endif
/* The built-in branch, as in git's compat/bswap.h: no call to the fallback. */
#if __has_builtin(__builtin_bswap32)
#define bswap32(x) __builtin_bswap32(x)
#else
/* With __builtin_bswap32 present, this branch is inactive, so swap_user makes no call to
   default_swab32. */
static unsigned default_swab32(unsigned v) { return v; }
#define bswap32(x) default_swab32(x)
#endif
unsigned swap_user(unsigned v) { return bswap32(v); }
