/* A wrapper header: the definitions come from the header of the same name in a later
   include folder. */
#ifndef FIRST_STDINT_H
#define FIRST_STDINT_H
#include_next <stdint.h>
#ifdef SIZE_MAX
#define WRAPPER_SEES_SIZE_MAX 1
#endif
#endif
