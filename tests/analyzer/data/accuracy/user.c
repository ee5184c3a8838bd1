/*
 * Calls clamp_low, not defined here, on v and on the static own().
 */
#include "helpers.h"

static int own(void) { return 1; }

int use_helpers(int v)
{
    return clamp_low(v) + clamp_low(own());
}
