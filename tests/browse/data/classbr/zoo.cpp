// zoo.cpp - the dogs' members and a few free functions.
#include "zoo.h"

int Dog::count = 0;
int visitors = 0;

int Dog::legs() const
{
    return 4;
}

void Dog::fetch(int times, const char *what)
{
    (void)times;
    (void)what;
}

void Dog::wag()
{
}

void Zebra()
{
}

void apple()
{
}

void groom(Dog &d)
{
    (void)d;
    Zebra();
}

void feed(int grams)
{
    (void)grams;
}
