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
