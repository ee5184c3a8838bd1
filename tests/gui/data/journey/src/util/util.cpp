/*
 * Clamps a width to at most 100; a negative width calls die, which only bumps a static count, and
 * comes back unchanged.
 */
#include "util.h"

static int failures;

void die(const char *why)
{
    (void)why;
    failures++;
}

int clampWidth(int w)
{
    if (w < 0)
        die("negative width");
    return w > 100 ? 100 : w;
}
