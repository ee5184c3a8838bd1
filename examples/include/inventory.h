/* A fixed-size inventory of named items with counts. */
#ifndef INVENTORY_H
#define INVENTORY_H

#include "config.h"

/* A node linked through next; name holds up to 31 characters plus its NUL. */
typedef struct Item {
    char name[32];
    int count;
    struct Item *next;
} Item;

/* INV_OK is 0, so a status is false only on success. */
typedef enum { INV_OK, INV_FULL, INV_MISSING } InvStatus;

extern int inv_total;

InvStatus inv_add(const char *name, int count);
InvStatus inv_remove(const char *name, int count);
Item *inv_find(const char *name);
int inv_count(void);
void inv_print(void);

#endif
