/*
 * In C, __STDC_VERSION__ must reach C99, __cplusplus stays undefined, and GCC builtins are called.
 */
#if __STDC_VERSION__ - 0 < 199901L
#error "a C99 compiler is needed"
int too_old(void) { return 0; }
#endif
#ifdef __cplusplus
int cplusplus_in_c(void) { return 0; }
#endif

static int counter;

int stop(int v)
{
    if (v)
        __builtin_unreachable();
    return __sync_fetch_and_add(&counter, 1);
}
