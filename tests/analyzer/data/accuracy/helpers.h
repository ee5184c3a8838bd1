/* A static helper defined in a header: the files that include it call it. */
static inline int clamp_low(int v)
{
    return v < 0 ? 0 : v;
}

struct T;
int t_open(struct T *t, int mode);
