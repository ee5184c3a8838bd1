/*
 * A second file defines Knob::turn after a function that casts to Knob.
 */
#include "outofline.h"
void poke(void *p)
{
    Knob *k = (Knob *)p;
}
void Knob::turn(int by) { level += by; }
