// members.cpp - definitions outside the class, which cannot repeat "static" or "virtual".
#include "members.h"

int Gauge::made = 0;

void Gauge::reset()
{
}

void Gauge::show()
{
}

int Gauge::area()
{
    return 0;
}

void Gauge::plain()
{
}

int Dial::size()
{
    return 1;
}
