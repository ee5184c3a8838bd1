/* restrict and its GNU spellings qualify a pointer as const does: no compiler
   definition is needed to read them. */
int rs_copy(int *restrict rq, int *__restrict rr, int *__restrict__ rt)
{
    int *restrict rs = rq;
    return *rs + *rr + *rt;
}
