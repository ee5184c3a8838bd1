// shown.h - names as messages show them.
#ifndef VLK_RUNTIME_SHOWN_H
#define VLK_RUNTIME_SHOWN_H

#include <string>

// A name as a message may show it: every control character (below 0x20, and 0x7F) as
// "\xNN", so a file name cannot send sequences to a terminal or split a line; other bytes
// stay as they are. Null gives "".
std::string strShown(const char *text);
std::string strShown(const std::string &text);

#endif
