/*
 * FrameBase holds one width: zero by default, otherwise the given width passed through clampWidth.
 */
#include "frame.h"
#include "../util/util.h"

FrameBase::FrameBase() : w(0) { }

FrameBase::FrameBase(int width) : w(clampWidth(width)) { }

int FrameBase::width() const { return w; }
