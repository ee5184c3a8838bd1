/* Covers GNU __attribute__ before a function, in a struct head and after an object. */
__attribute__((noinline)) int slow(int v)
{
    return v + 1;
}

struct __attribute__((__packed__)) wire {
    char tag;
    int value;
};

int fast(void)
{
    return slow(1);
}

int counted __attribute__((unused));
