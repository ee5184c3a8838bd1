/* inventory.c - the item table and its operations. */
#include <stdio.h>
#include <string.h>
#include "inventory.h"

int inv_total = 0;
/* Entries 0 to used-1 are live; used only grows, so removal never frees a slot. */
static Item items[INV_MAX_ITEMS];
static int used;

Item *inv_find(const char *name)
{
    int i;
    for (i = 0; i < used; i++) {
        if (strcmp(items[i].name, name) == 0)
            return &items[i];
    }
    return NULL;
}

InvStatus inv_add(const char *name, int count)
{
    /* Linear search by exact name, so adding a name again adds to its existing entry. */
    Item *it = inv_find(name);
    INV_TRACE("add");
    if (it == NULL) {
        /* Full is reported only for a new name; existing names can still grow. */
        if (used >= INV_MAX_ITEMS)
            return INV_FULL;
        it = &items[used++];
        /* Copies at most size-1 bytes; the terminator comes from the zero-filled static table,
           whose slots are never reused. */
        strncpy(it->name, name, sizeof it->name - 1);
        it->count = 0;
    }
    it->count += count;
    inv_total += count;
    return INV_OK;
}

InvStatus inv_remove(const char *name, int count)
{
    Item *it = inv_find(name);
    int n;
    if (!it)
        return INV_MISSING;
    /* Removal clamps to what is held: removing 15 of 10 removes 10 and lowers the total by 10. */
    n = INV_MIN(count, it->count);
    it->count -= n;
    inv_total -= n;
    return INV_OK;
}

int inv_count(void)
{
    return used;
}

void inv_print(void)
{
    int i;
    for (i = 0; i < used; i++)
        printf("%-20s %5d\n", items[i].name, items[i].count);
    printf("total %d (version %s)\n", inv_total, INV_VERSION);
}
