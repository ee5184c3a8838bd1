// park.cpp - a walk in the park.
#include "zoo.h"

int main()
{
    Dog rex;
    groom(rex);
    return 0;
}
