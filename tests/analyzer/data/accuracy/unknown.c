/* Declarations wrapped in macro words never defined here: a bare invocation before a function,
   words between specifiers and names, after a declarator and before struct tags, plus one
   old-style definition. */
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

static void ATTR(3, 0) formatted(int a)
{
}

typedef struct Lower Lower;
static Lower *internal_function lower_attr(int a)
{
    return 0;
}

void trailing(int a) PRINTF_LIKE(1);

extern UNK struct Unk2 {
    int inside;
} *unk_ptr;

BEGIN_UNK struct Plain {
    int plain_field;
};

PROTO_UNK typedef struct Rec {
    int rec_field;
} RecAlias;
