/* Struct T stays incomplete, named by its tag and by typedef Tt in prototypes. */
struct U { int c; };

struct T;
int t_close(struct T *t);
typedef struct T Tt;
int t_flush(Tt *t, struct U *u);
