/*
 * Covers casts and sizeof operands naming typedefs, tags and function-pointer types, some known
 * only from declarators.h. It also covers loop macro heads, nested designated initializers, a
 * parameter used as an array bound, and a block-scoped enumerator.
 */
#include "declarators.h"
typedef unsigned long size_t;
struct pt { int x; };
typedef struct pt PT;
typedef int (*fp_t)(const char *);
int posix_open(const char *path);
size_t sizes(void *v)
{
    PT *p = (PT *)v;
    struct pt *q = (struct pt *)v;
    fp_t f = (fp_t)posix_open;
    return sizeof(struct pt) + sizeof(PT) + (size_t)p + (size_t)q + (size_t)f;
}
size_t included(void *v)
{
    return (size_t)(HPT *)v + sizeof(HPT **) + (size_t)(hfp_t)posix_open;
}
int heads(int h)
{
    int n = 0;
    FOREACH(h) { n++; } n = 2;
    FOREACH(h) n++;
    return n;
}
struct in { void *p; };
struct out { struct in a; struct in arr[2]; };
void designated(void)
{
    struct out x2 = { .a = { .p = &x2 } };
    struct out x3 = { { &x3 } };
    struct out x4 = { .arr = { [1] = { .p = &x4 } } };
}
int bound(int n, int a[n]);
int bound(int n, int a[n])
{
    return a[n - 1];
}
enum { E = 1 };
int block_enum(void)
{
    { enum { E = 3 }; }
    /* The block's E = 3 ends with its block, so this E is the file-level one, 1. */
    return E;
}
int product(int p)
{
    return (p*3) >> (sizeof(struct pt *) + p);
}
