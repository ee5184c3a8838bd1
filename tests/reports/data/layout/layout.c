/* layout.c - a source page whose lines must each stay on their own row:

   blank lines, inside and outside comments,
	tabs at the start of a line and	inside it,

   and a comment that runs over several lines. */
#include <stddef.h>


#define MAX(a, b) ((a) > (b) ? (a) : (b))
/*~ a marked comment */

struct point {
	int x;	/* across */
	int y;	// down
};


static const char *words[] = { "{", "}", "/* not a comment */" };

int span(const struct point *p)
{
	/*

	 */
	return MAX(p->x, p->y);
}
