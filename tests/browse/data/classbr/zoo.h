// zoo.h - animals for the class browser tests.
#ifndef ZOO_H
#define ZOO_H

// The pure virtual legs makes Animal abstract; Dog overrides it and Puppy inherits Dog's version.
class Animal {
public:
    virtual int legs() const = 0;
private:
    int weight;
};

class Dog : public Animal {
public:
    int legs() const;
    void fetch(int times, const char *what);
    static int count;
private:
    int tricks;
    void wag();
    friend void groom(Dog &d);
};

class Puppy : public Dog {
};

#endif
