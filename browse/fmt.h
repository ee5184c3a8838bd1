// fmt.h - name formatting: diagram titles normalised, node names truncated or wrapped.
//
// Lines end at newlines, which are kept. Truncating to n cuts each line to its first n
// characters. Wrapping at n, for each line while the rest is longer than n: the last
// wrap character among characters n, n-1, ... (at most tolerance characters looked at,
// never the rest's first character) ends a piece; without one the piece is the first n
// characters; each piece is followed by a newline.
//
// Results are values; nothing fails.
#ifndef VLK_BROWSE_FMT_H
#define VLK_BROWSE_FMT_H

#include <string>

// Policies (the values of the property NameLongpolicy).
enum { FMT_WRAP = 1,
       FMT_TRUNCATE = 2 };

// Every newline becomes a blank and every run of blanks one blank, in place; returns
// text (null for null).
char *fmtNormalise(char *text);
std::string &fmtNormalise(std::string &text);
// length 0, or a text not longer than length: unchanged. Otherwise FMT_TRUNCATE
// truncates and FMT_WRAP wraps; another policy leaves the text unchanged.
std::string fmtName(const std::string &text, int policy, int length, int tolerance,
                    const char *wrapChars);

#endif
