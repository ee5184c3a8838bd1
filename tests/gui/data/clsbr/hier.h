// hier.h - a small class hierarchy for the class browser tests: D derives publicly from
// B1 and protectedly from the struct B2; B1 derives privately from A.
#ifndef HIER_H
#define HIER_H

class A {
public:
    int alpha;
    void ping();
protected:
    int shared;
private:
    int secretA;
};

class B1 : private A {
public:
    void one();
    void one(int n);
    virtual void draw() = 0;
protected:
    static int counter;
private:
    int hidden;
};

struct B2 {
    int width;
    int area() const;
};

class Helper;

class D : public B1, protected B2 {
public:
    D();
    void draw();
    void one(const char *s);
    static int made;
    enum Colour { Red, Green };
private:
    int depth;
    friend class Helper;
    friend void inspect(D &d);
};

class Helper {
public:
    void look(D &d);
};

void inspect(D &d);

#endif
