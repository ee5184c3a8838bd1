// shown.cpp - names as messages show them.
#include "runtime/shown.h"

namespace {

void shown_escape(std::string &shown, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += digits[c >> 4];
    shown += digits[c & 15];
}

// The length of the valid UTF-8 character that starts at text[at] (2 to 4 bytes: no
// overlong form, no surrogate, nothing past U+10FFFF), or 0 when none starts there.
size_t shown_utf8Length(const std::string &text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; i++) {
        unsigned char b = static_cast<unsigned char>(text[at + i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

}  // namespace

std::string strShown(const std::string &text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                shown_escape(shown, c);
            else
                shown += static_cast<char>(c);
            i++;
            continue;
        }
        size_t length = shown_utf8Length(text, i);
        if (length == 0) {
            // Not UTF-8: a C1 byte is escaped, a Latin-1 letter kept.
            if (c <= 0x9F)
                shown_escape(shown, c);
            else
                shown += static_cast<char>(c);
            i++;
            continue;
        }
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F.
        bool control = c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        for (size_t k = 0; k < length; k++) {
            if (control)
                shown_escape(shown, static_cast<unsigned char>(text[i + k]));
            else
                shown += text[i + k];
        }
        i += length;
    }
    return shown;
}

std::string strShown(const char *text)
{
    return strShown(std::string(text ? text : ""));
}
