// shape.h - a small class hierarchy of plane shapes.
#ifndef SHAPE_H
#define SHAPE_H

class Shape {
public:
    Shape(const char *name);
    virtual ~Shape();
    virtual double area() const = 0;
    const char *name() const { return label; }
    // Counts every Shape constructed, including each Circle and Rect; the destructor never
    // decrements it.
    static int created;
protected:
    void rename(const char *name);
private:
    // Holds the caller's pointer, so the string must outlive the shape or its next rename.
    const char *label;
};

class Circle : public Shape {
public:
    Circle(double r);
    double area() const;
private:
    double radius;
};

class Rect : public Shape {
public:
    Rect(double w, double h);
    double area() const;
    // Reads width and height directly.
    friend double diagonal(const Rect &r);
private:
    double width, height;
};

double total_area(Shape **shapes, int n);

#endif
