// shapes.h - a small class hierarchy for the class browser tests: D derives publicly from
// B1 and protectedly from the struct B2; B1 derives privately from A.
#ifndef SHAPES_H
#define SHAPES_H

class A {
public:
    int alpha;
    virtual void touch();
protected:
    int guard;
private:
    int secret;
};

class B1 : private A {
public:
    void draw();
    void draw(int scale);
    virtual int size() const = 0;
private:
    int hidden;
};

struct B2 {
    int count;
    static int total;
};

class D : public B1, protected B2 {
public:
    D();
    int size() const;
    void draw(const char *label);
    static int made;
    friend class Helper;
    friend void inspect(D &d);
private:
    int own;
};

class Helper {
public:
    void help(D &d);
};

void inspect(D &d);

#endif
