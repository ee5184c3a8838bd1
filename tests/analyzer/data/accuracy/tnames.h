/* Types of a header that the source includes but that no analysis reads as its own: the
   source knows them only where it names them as types itself. */
typedef unsigned long uintptr_t;
typedef struct node { struct node *next; } Node;
typedef struct { int n; } regex_t;
typedef unsigned long hsize_t;
typedef long hoff_t;
typedef unsigned char u8;
typedef unsigned int param_t;
typedef struct tn_pool tn_pool;
typedef unsigned int tn_long;
typedef struct { int n; } tn_blk;
