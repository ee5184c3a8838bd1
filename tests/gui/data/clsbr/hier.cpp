// hier.cpp - definitions of some of the members; B1::one(int) and A's data stay undefined.
#include "hier.h"

int D::made = 0;
int B1::counter = 0;

void A::ping()
{
}

void B1::one()
{
}

int B2::area() const
{
    return width;
}

D::D()
{
    depth = 0;
}

void D::draw()
{
    one();
}

void D::one(const char *s)
{
    (void)s;
}

void Helper::look(D &d)
{
    inspect(d);
}

void inspect(D &d)
{
    d.draw();
}
