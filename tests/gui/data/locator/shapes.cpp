/*
 * Shape::area multiplies sides by a file-static scale of 2; countShapes returns its limit
 * unchanged.
 */
#include "shapes.h"

static int scale = 2;

int Shape::area() { return sides * scale; }

int countShapes(int limit)
{
    int total = 0;
    return total + limit;
}
