/*
 * Sets a Shape's sides to 4 and returns its area plus countShapes(3).
 */
#include "shapes.h"

int main()
{
    Shape square;
    square.sides = 4;
    return square.area() + countShapes(3);
}
