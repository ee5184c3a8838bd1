// Inside Box the member cmp shadows the global cmp, also in #if 0 code.
int cmp(int a, int b);
struct Box {
    int cmp(int a, int b);
    int same(Box &o) { return o.cmp(1, 2); }
    int skipped(Box *o)
    {
#if 0
        return o->cmp(1, 2) + cmp;
#endif
        return 0;
    }
};
