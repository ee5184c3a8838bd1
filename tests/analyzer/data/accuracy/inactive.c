/* Covers functions and member uses inside #if 0 regions next to active look-alikes, such as the
   static is_fixed beside a field of the same name. */
struct S { int n; };

int count(struct S *s)
{
    return s->n;
}

#if 0
int old_count(int n)
{
    return n;
}
#endif
static int is_fixed(int x) { return x; }
struct F { int is_fixed; };
int w(int);
int sized(struct F *p)
{
#if 0
    return p->is_fixed + p->w(1) + is_fixed(2) + is_fixed + p->n +
           is_fixed
               (3);
#endif
    return w(0);
}
