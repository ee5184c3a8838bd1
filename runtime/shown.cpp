// shown.cpp - names as messages show them.
#include "runtime/shown.h"

std::string strShown(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            shown += "\\x";
            shown += digits[c >> 4];
            shown += digits[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string strShown(const char *text)
{
    return strShown(std::string(text ? text : ""));
}
