// shape.cpp - the shapes' constructors and areas.
#include <math.h>
#include "shape.h"

#define PI 3.14159265358979

int Shape::created = 0;

Shape::Shape(const char *name) : label(name)
{
    // Runs once per construction of a Circle or Rect.
    created++;
}

Shape::~Shape()
{
}

void Shape::rename(const char *name)
{
    label = name;
}

Circle::Circle(double r) : Shape("circle"), radius(r)
{
}

double Circle::area() const
{
    return PI * radius * radius;
}

Rect::Rect(double w, double h) : Shape("rect"), width(w), height(h)
{
}

double Rect::area() const
{
    return width * height;
}

double diagonal(const Rect &r)
{
    // The hypotenuse of width and height: a 3 by 4 rectangle gives 5.
    return sqrt(r.width * r.width + r.height * r.height);
}

double total_area(Shape **shapes, int n)
{
    double sum = 0;
    // Each area call dispatches to the shape's own class; n of 0 or less returns 0.
    for (int i = 0; i < n; i++)
        sum += shapes[i]->area();
    return sum;
}
