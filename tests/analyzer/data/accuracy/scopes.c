/* Covers shadowing in nested blocks and for loops, names used in their own initializers, objects
   named like their typedef, and sibling blocks that reuse one name. */
typedef unsigned long size_t;
void *malloc(size_t n);
struct s { int v; };
typedef struct node node;
typedef struct key keyPattern;
typedef char *sds;
static void *self = &self;
int shadow(int p)
{
    {
        /* This is still the parameter p, because the local p starts on the next line. */
        p++;
        int p = 2;
        p++;
    }
    for (int p = 0; p < 2; p++)
        ;
    return p;
}
int nested(void)
{
    long v = 1;
    {
        char *v = 0;
        v++;
        {
            short v = 2;
            v++;
        }
        v++;
    }
    return v;
}
int own_init(int q)
{
    struct s *p = malloc(sizeof(*p));
    /* Each name is already in scope in its own initializer: n in n + 1, and m in n + m. */
    int n = n + 1, m = n + m;
    {
        /* This q reads the new long q, not the parameter. */
        long q = q;
        return p->v + n + m + q;
    }
}
void type_first(node *q)
{
    /* The type node is read before the object named node hides it. */
    node *node = q;
}
void type_list(node *q)
{
    node *first = q, *node = q, *after = q;
}
void type_param(node *node)
{
}
void type_again(node *q)
{
    { node *node = q; }
    { node *node = q; }
}
void siblings(void)
{
    {
        keyPattern *newpat = 0;
        newpat++;
    }
    {
        sds newpat = 0;
        newpat++;
    }
    {
        keyPattern *newpat = 0;
        newpat++;
    }
    for (int i = 0; i < 2; i++)
        ;
    for (int i = 0; i < 2; i++)
        ;
}
typedef struct tree { int leaf; } tree;
int use_tree(tree *t, struct tree *u)
{
    return t->leaf + u->leaf;
}
