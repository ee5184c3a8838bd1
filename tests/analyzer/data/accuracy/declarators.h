/* Types of a header that the sources only include. */
typedef struct hpt { int x; } HPT;
typedef int (*hfp_t)(const char *);
