int step(void *L, int ud);
static int (*apply_fns[4])(char **error);

int run_all(void *L, int ud)
{
    char *error;
    int i = 0;
    int r = ((step)(L, ud));
    return r + apply_fns[i](&error);
}
