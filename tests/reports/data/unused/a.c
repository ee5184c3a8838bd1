/* Used and unused functions and objects of every kind the unused reports list. */
#include "shared.h"

static int hidden_count;
static int kept_count;
int exported_total;
int assigned_total;

static void never_called(void) {}

static int helper(int ignored, int added)
{
    return kept_count + added;
}

static void only_in_dead_code(void) {}

void public_unused(void) {}

static void taken_address(void) {}

void (*handler)(void) = taken_address;

int main(void)
{
    int local_unused;
    int local_used = 2;
    assigned_total = 1;
#if 0
    only_in_dead_code();
#endif
    from_b();
    return helper(local_used, 3) + shared_value;
}
