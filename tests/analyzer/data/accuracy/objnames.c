/* Objects named like their own tag or type; declarations read wrongly once. */
int check(int k);
void usep(int *p);
static struct settings { int n; int m; } settings;
int own_tag(int k, int id)
{
    if ((settings.n && check(k)))
        return (settings.m);
    int c = (settings.n && id >= 0);
    return c;
}
static struct cell { int x; } cell[4];
union word { int i; long l; } word;
int own_tags(int k)
{
    return (cell[k].x) + (word.i && check(k)) + (int)sizeof(cell);
}
struct slot { int x; int y; };
#define SLOT_INIT(a, self) { a, (int)sizeof(self) }
#define ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))
static struct slot slot = SLOT_INIT(1, slot);
unsigned long own_initializer(void)
{
    return sizeof(slot) + (slot.x) + ARRAY_SIZE(slot);
}
struct rec { int a; };
int misread(int n)
{
    struct rec v UNKNOWN_MACRO(0);
    int cnt MAYBE_UNUSED = 0;
    int idx;
    usep(&cnt);
    if ((idx = check(n)) > 0)
        return (cnt);
    return idx + v.a;
}
typedef struct rec rec_t;
int misread_t(int n)
{
    rec_t w UNKNOWN_MACRO(0);
    if ((w.a && check(n)))
        return (w.a);
    return 0;
}
char *misread_m(int n)
{
    char *p = alloc_n(char, TBL_MAX);
    return p + (TBL_MAX - n);
}
int misread_later(int k)
{
    return (TBL_MAX + k) + (int)sizeof(w) + (w);
}
static int misread_arg(int no UNUSED_ARG, int argc MAYBE_UNUSED)
{
    return 0;
}
int misread_inac(int a)
{
#if 0
    if (a < argc)
        return no;
#endif
    return a;
}
int struct_word(void)
{
    Pane *pane_p = 0;
    struct Pane pane_s;
    return (pane_p != 0) + pane_s.depth;
}
static int UNK_ATTR spelt_last = 1;
static int spelt_first UNK_ATTR = 1;
static inline unk_t inl_fn(void) { return 0; }
EXPORTED unk2_t exp_fn(void);
