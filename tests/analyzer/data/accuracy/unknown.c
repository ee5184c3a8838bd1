MACRO(a, b)
void after_invocation(void)
{
}

static int *ATTRIBUTE pointer_after(int x)
{
    return 0;
}

struct EXPORT Name {
    int field;
};

int old_style(a, b)
int a;
char *b;
{
    return a;
}

API_FUNC(void) exported(int code);

struct ALIGNED(8) Aligned {
    int a;
};
