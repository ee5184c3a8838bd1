/* A quoted __has_include searches next to this header first. */
#if __has_include("has_sibling.h")
#define SIBLING_SEEN 1
#endif
