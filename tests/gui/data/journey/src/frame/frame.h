// A window frame: a class with two constructors.
#ifndef FRAME_H
#define FRAME_H

class FrameBase
{
public:
    FrameBase();
    FrameBase(int width);
    int width() const;

private:
    int w;
};

#endif
