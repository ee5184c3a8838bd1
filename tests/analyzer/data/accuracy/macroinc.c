/*
 * Covers includes named by macros that are inactive, undefined, or defined as a quoted header.
 */
#if 0
#include LUA_USER_H
#endif
#include MALLOCX_ARENA.c
#define HEADER "helpers.h"
#include HEADER
