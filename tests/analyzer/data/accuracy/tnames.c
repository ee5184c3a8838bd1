/* A type named alone in sizeof, casts and the alignment operators; `T const *`
   declarations; declarations in the block after an unknown macro; parameters in bounds. */
#include "tnames.h"
typedef unsigned long ul;
typedef unsigned char u8l;
typedef struct pt { int x; } PT;
typedef struct tn_page { int n; } tn_page;
/* Expands to sizeof(PT), naming PT only through the macro. */
#define SZ_PT sizeof(PT)
#define CAST(t, x) ((t)(x))
unsigned long g1 = sizeof(PT);
unsigned long lone(unsigned long n, int *p, int c, unsigned v)
{
    /* A typedef, an array of it, and a typedef spelt like its own struct tag. */
    unsigned long s = sizeof(PT) + sizeof(PT[4]) + sizeof(tn_page);
    PT q = (PT){1};
    /* ul is a typedef, so each parenthesized ul is a cast: (ul)-1 casts -1, not a subtraction. */
    s += (ul)-1 + (ul)+1 + (ul)3 + (ul)(3);
    /* Likewise &c and *p are address and dereference, not bitwise and or multiplication. */
    s += (ul)&c + (ul)*p + (u8l)(v >> 24);
    return s + SZ_PT + CAST(ul, n) + q.x;
}
unsigned long hdrt(Node *head, regex_t *re)
{
    Node *copy = (Node *)head;
    hsize_t len = 0;
    hoff_t off = 0;
    return (uintptr_t)0 + (uintptr_t)1U + sizeof(Node) + sizeof(regex_t) + (copy != 0) + re->n + len + off;
}
unsigned long hdrtb(void)
{
    return sizeof(Node) + sizeof(hsize_t);
}
unsigned long inac(unsigned long x)
{
#if 0
    /* Under #if 0 these type names are inactive. */
    return (ul)x + sizeof(PT) + (uintptr_t)x + (hoff_t)x;
#endif
    return x;
}
long f0(int i) { return i; }
unsigned long fptr(void)
{
    PT (*g2)(int) = (PT (*)(int))f0;
    struct pt (*g3)(int) = (struct pt (*)(int))f0;
    return _Alignof(PT) + alignof(PT) + __alignof__(PT) + (g2 != 0) + (g3 != 0);
}
unsigned long tconp(param_t const *pp);
unsigned long tcon(const u8 *in, param_t const *pp)
{
    u8 const *ip = in;
    u8l const *blk = in, *cur;
    cur = blk;
    return *ip + *pp + *cur;
}
int mblk(int h)
{
    int n = h;
    /* FOREACH and list_each are defined neither here nor in tnames.h, so each body follows an
       unknown invocation. */
    FOREACH(h) { int k = 5; k++; }
    FOREACH(h) { } int m2 = n;
    list_each(h, e) { for (size_t i = 0; i < 3; i++) n += i; }
    return m2 + n;
}
/* Parameter k sizes a variable-length array type in the next parameter's bound. */
int bndsp(int k, int a[sizeof(int[k])]);
int bnds(int k, int a[sizeof(int[k])]) { return a[0]; }
int bndsb(int m, int (*fp)(int a[m])) { return fp(0); }
unsigned long cast_params(void *v)
{
    return (size_t)(int (*)(PT *, struct pt *))v + (size_t)(int (*)(struct pt *, PT))v;
}
struct ops { int (*fn)(int); };
int kept(int a, int b, int (*cb)(int), struct ops *o)
{
    typedef int T1;
    int r = (a)*b + (a)-b + (a)&b + (cb)(a) + (o->fn)(b);
    {
        /* This int shadows typedef T1, so in this block (T1) * 2 multiplies and (T1) - 1
           subtracts. */
        int T1 = 3;
        r += sizeof T1 + (T1) * 2 + (T1) - 1;
    }
    return r;
}
/* tn_pool is already a typedef from tnames.h, so the member uses it inside this body. */
struct tn_pool { tn_pool *next; };
unsigned long hdrtc(void *tn_alloc(unsigned long))
{
    tn_pool *page = 0;
    tn_long c = (tn_long)-1;
    tn_blk *b = tn_alloc(sizeof(tn_blk));
    return sizeof(tn_pool) + (page != 0) + c + (b != 0);
}
unsigned long loneb(unsigned long n)
{
    return TN_COUNT(PT, n) + tn_align(ul);
}
