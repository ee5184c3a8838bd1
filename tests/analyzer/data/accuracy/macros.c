/* Covers calls to sink made through one macro and through two nested ones. */
int sink(int a, int b);

#define CALL2(a, b) sink(a, b)
#define OUTER(x) INNER(x)
#define INNER(x) sink(x, x)

int expand(int v)
{
    int r = CALL2(v,
                  v + 1);
    return r + OUTER(v);
}
