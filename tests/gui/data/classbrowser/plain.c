/* plain.c - a C source without classes or structs. */
int counter;

int next(void)
{
    return ++counter;
}
