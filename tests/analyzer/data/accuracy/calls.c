/* Covers five ways to call through a function pointer or a member. */
int (*handler)(int);
struct ops { int (*run)(int); } table;

int dispatch(int v)
{
    (*handler)(v);
    handler(v);
    (table.run)(v);
    (handler)(v);
    return (*table.run)(v);
}
