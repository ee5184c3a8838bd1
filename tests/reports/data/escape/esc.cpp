// Texts that would be markup if they reached a page unescaped.
#include "x&y.h"

template <typename T> struct Pair {
    T first;
    T second;
};

bool Box::operator<(const Box &other) const { return size < other.size; }

Box &Box::operator&=(const Box &other)
{
    size &= other.size;
    return *this;
}

static const char *page = EVIL;
Pair<int> pair;

int main()
{
    Box a, b;
    a &= b;
    return (a < b) && LESS(1, 2) ? 0 : 1;
}
