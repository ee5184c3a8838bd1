/* A third type of the name: long, as in body.c, and int in spelling.h. */
typedef long Amb;
