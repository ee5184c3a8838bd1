// Covers defaulted, deleted and pure members, then range-for loops over a braced list and over an
// array.
class A {
public:
    A() = default;
    A(const A &) = delete;
    virtual void draw() = 0;
    virtual int size() const = 0;
};

class B {
public:
    B() = default;
    B &operator=(const B &) = delete;
    void run() const = delete;
};

void fill()
{
    int a[4]{};
    int total = 0;
    for (int x : {1, 2}) {
        total += x;
    }
    for (int y : a)
        total += y;
}
