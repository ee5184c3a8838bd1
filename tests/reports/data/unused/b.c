/* The other file: a function called from a.c, one only declared and defined, and objects
   used from a.c or from nowhere. */
#include "shared.h"

int shared_value = 4;
int shared_unused = 5;

void from_b(void) {}

void declared_and_defined_only(void) {}
