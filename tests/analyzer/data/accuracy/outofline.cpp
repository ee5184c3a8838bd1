/*
 * Defines Knob members out of line, including const overloads and an attributed local, plus a
 * friend defined as a free function.
 */
#include "outofline.h"
static Knob *queue[2];
void Knob::act() { }
Part *Knob::find(const char *name) { return 0; }
const Part *Knob::find(const char *name) const { return 0; }
Part *Knob::first() { return 0; }
const Part *Knob::first() const { return 0; }
int knob_level(const Knob &k) { return k.level; }
int Knob::old_turn() const
{
    [[maybe_unused]] int kept = level;
    return kept;
}
