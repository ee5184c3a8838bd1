// shapes.cpp - definitions of some members of shapes.h; the others stay declared only.
#include "shapes.h"

int B2::total = 0;
int D::made = 0;

void A::touch()
{
    alpha = secret + guard;
}

void B1::draw()
{
    touch();
}

void B1::draw(int scale)
{
    hidden = scale;
}

int B1::size() const
{
    return hidden;
}

D::D()
{
    own = made++;
}

int D::size() const
{
    return own;
}

void Helper::help(D &d)
{
    inspect(d);
}

void inspect(D &d)
{
    d.size();
}
