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
/* An object or a parameter named like the tag of the declaration it stands in. */
static struct field { int k; } field[4];
struct node { int v; struct node *next; };
static struct cfg { int n; } cfg;
void *bsearch(const void *key, const void *base, unsigned long n, unsigned long size,
              int (*cmp)(const void *, const void *));
int fcmp(const void *a, const void *b);
int in_init(int k)
{
    struct field *a = (field);
    struct field d = { (int)sizeof(field) };
    const struct field *f = bsearch(&k, field, ARRAY_SIZE(field), sizeof(field[0]), fcmp);
    unsigned long e = sizeof(field);
    struct cfg *p = sizeof(cfg) > 4 ? &cfg : 0;
    return a->k + d.k + f->k + (int)e + p->n;
}
int walk(struct node *node)
{
    struct node *n = (node);
    struct node *m = (node)->next;
    return n->v + m->v;
}
/* Words of macros not known here before a declaration's type. */
PkgExport PkgStatus pkg_open(const char *name);
api_export HANDLE open_handle(void);
int use_mod(_In_ HMODULE hmod, CONST RECT *rct) { return hmod != 0 && rct != 0; }
static my_inline foo_t inl_foo(void) { return 0; }
int pkg_inac(void)
{
#if 0
    PkgStatus proceed;
#endif
    return 0;
}
typedef struct snode { int v; } node_t SHARED_ATTR;
/* A word spelt as a macro's after the declared name: the annotation of a parameter, a
   local or an object, never its name; a class is the whole type, so a word after it too. */
typedef int enc_t;
static void drop(lock_ref lk ATTR_UNUSED) { if (lk) return; }
static int show(level_t val ATTR_UNUSED, enc_t e ATTR_UNUSED) { return val + e; }
static level_t lvl_depth ATTR_UNUSED = 0;
int use_depth(void) { level_t loc ATTR_UNUSED = 2; return loc + lvl_depth; }
static struct pool POOL_ATTR pool_obj;
static struct tbl { int n; } INIT_DATA tbl_obj = { 1 };
int use_pool(void) { return pool_obj.size + tbl_obj.n; }
/* The real type beside an empty macro's word in small letters; inline no type; a word
   only guessed a type is none beside a keyword's. */
static reg_status_t
private_fn
reg_alloc(int n);
static inline STREAM *open_stream(const char *p) { return p ? 0 : 0; }
static inline int twice(int v) { return v * 2; }
static __inline WINDOW_REF get_window(void);
EXPORT_API HANDLE_T make_handle(void);
EXPORT_API int counter(void);
EXPORT_API void *context_of(void);
