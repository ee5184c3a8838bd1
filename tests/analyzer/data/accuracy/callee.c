/* Covers calls through a parenthesised function name and through an indexed function-pointer
   array, and casts that wrap comma and conditional expressions. */
int step(void *L, int ud);
static int (*apply_fns[4])(char **error);

int run_all(void *L, int ud)
{
    char *error;
    int i = 0;
    int r = ((step)(L, ud));
    return r + apply_fns[i](&error);
}

typedef unsigned char u8;

int cast_of_conditional(int c, int b)
{
    return (u8)(c ? (b = 1), 1 : 0) + (u8)(0);
}

typedef enum { TM_ADD, TM_SUB } TMS;
int direct(int i);

int comma_cast(int x)
{
    int r = (TMS)((void)0, x);
    r = ((direct)(x));
    return r;
}
