/* main.c - fills the inventory and prints it. */
#include <stdio.h>
#include "inventory.h"

static const char *names[] = { "bolt", "nut", "washer" };

static void fill(void)
{
    int i;
    /* Adds bolt 10, nut 20 and washer 30, so the total starts at 60. */
    for (i = 0; i < 3; i++)
        inv_add(names[i], (i + 1) * 10);
}

int main(int argc, char **argv)
{
    fill();
    if (argc > 1)
        inv_remove(argv[1], 5);
    inv_print();
    /* Exit status is 1 only when the table is empty; after fill it holds three items. */
    return inv_count() > 0 ? 0 : 1;
}
