// shown.h - names as messages show them.
#ifndef VLK_RUNTIME_SHOWN_H
#define VLK_RUNTIME_SHOWN_H

#include <string>

// A name as a message may show it, so that a file name cannot send sequences to a
// terminal or split a line: every control character is written as "\xNN", one escape per
// byte. Control characters are the C0 ones (below 0x20) and DEL (0x7F); the C1 ones
// (U+0080 to U+009F) as UTF-8 ("\xC2\x9B" for U+009B, which terminals read as CSI); and a
// byte 0x80 to 0x9F that is no part of a valid UTF-8 character (a Latin-1 C1 control,
// which a terminal in an 8-bit mode obeys). Every other byte stays as it is: valid UTF-8
// characters (continuation bytes of 0x80 to 0x9F among them) and the other bytes that are
// not UTF-8 (Latin-1 letters). Null gives "".
std::string strShown(const char *text);
std::string strShown(const std::string &text);

#endif
