// members.h - members whose "static" or "virtual" stands only on their declaration here,
// defined in members.cpp, in the class, or not at all.
#ifndef MEMBERS_H
#define MEMBERS_H

class Gauge {
public:
    static int made;
    static int counted;
    static void reset();
    virtual void show();
    virtual void hide() {}
    virtual int size() = 0;
    virtual int area() = 0;
    void plain();
    int level;
};

class Dial : public Gauge {
public:
    int size();
};

#endif
