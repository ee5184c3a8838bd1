/*
 * Returns the argument count clamped, after calling die when a frame built from that count has
 * zero width.
 */
#include "../frame/frame.h"
#include "../util/util.h"

static int run(int argc)
{
    FrameBase frame(argc);
    if (frame.width() == 0)
        die("no width");
    return clampWidth(argc);
}

int main(int argc, char **argv)
{
    (void)argv;
    return run(argc);
}
