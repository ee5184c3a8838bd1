/* Covers calls whose name is both a member and a file-level function, and locals that take a
   function's name. */
struct ops { int (*cmp)(int, int); void (*free)(void *); };
struct holder { struct ops *vt; struct ops o; };
static int cmp(int a, int b) { return a - b; }
void free(void *p);
int use(struct ops *o, struct ops v, struct holder *h)
{
    h->vt->free(h);
    return o->cmp(1, 2) + v.cmp(1, 2) + h->vt->cmp(3, 4) + h->o.cmp(5, 6);
}
int t(void) { return 1; }
int in_block(int n)
{
    if (n) {
        int t = n;
        return t;
    }
    /* The block's int t has ended, so t() calls the function t. */
    return t();
}
int in_for(int n)
{
    for (int t = 0; t < n; t++)
        n += t;
    /* The loop's t lives only inside the for statement, so this calls the function. */
    return t();
}
struct inner { int (*fn)(int); };
struct outer { struct inner c; int (*fn)(int); };
int call_member(struct outer *s, int x)
{
    return (*(s)->c.fn)(x) + (*(s->c.fn))(x) + (s->fn)(x) + ((s)->fn)(x) + (s[0].c.fn)(x);
}
typedef int (*hook)(int);
int pick(hook p, int x)
{
    /* on_event is used before its static definition below. */
    if (p == on_event)
        return on_event(x);
    return 0;
}
static int on_event(int x) { return x; }
