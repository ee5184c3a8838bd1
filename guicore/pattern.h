// pattern.h - search and name-filter patterns: what a user typed turned into a regular
// expression, compiled and matched by glibc's regex in the C locale.
//
// Every pattern is an object owned by the search that made it: a second search, or a find
// run during a yield, compiles its own and never replaces the pattern of a running one.
//
// Syntax: the library's default (its syntax word is never changed): groups and
// alternatives need a backslash, "*", "+" and "?" are operators, "{" is an ordinary
// character, a bracket expression is a set, "^" and "$" are anchors ("$" also before a
// newline). Texts are bytes; bytes above 127 are single characters, whatever locale the
// toolkit set.
//
// Refused when a regular expression is compiled (PATTERN_* below, with a message for the
// status text): a pattern the library rejects (the library's own message), a back-reference "\1" to "\9"
// (reported even inside a bracket expression, where it would be two plain characters),
// a pattern longer than PATTERN_MAX_BYTES, a repetition operator applied to a repetition
// ("a**", "a+?"), and one whose nested "+" would make its compiled form exponentially large
// (PATTERN_MAX_NODES); glibc takes exponential time, memory or unbounded stack on these. A refused compile leaves the object without a pattern:
// it then matches nothing.
//
// Typed plain text (Case and No Case modes) is translated so that "*" is any run of
// characters, "?" any one character and every other character itself; No Case folds the
// ASCII letters only. The translation is one pass over the text:
//   "[" -> "\[", "]" -> "\]", "\" -> "\\", "." -> "\.", "+" -> "\+", "^" -> "\^",
//   "$" -> "\$", "*" -> ".*", "?" -> ".", and with folding a letter c -> "[Cc]".
#ifndef VLK_GUI_PATTERN_H
#define VLK_GUI_PATTERN_H

#include <regex.h>

#include <cstddef>
#include <string>

enum {
    PATTERN_OK = 0,
    PATTERN_NULL = 1,         // no text given
    PATTERN_BAD = 2,          // the library rejected the pattern; message() has its text
    PATTERN_BACKREF = 3,      // "\1" to "\9"
    PATTERN_TOO_LONG = 4,     // more than PATTERN_MAX_BYTES bytes
    PATTERN_TOO_COMPLEX = 5,  // its compiled form would exceed PATTERN_MAX_NODES
};

constexpr size_t PATTERN_MAX_BYTES = 1000;
// The library compiles "x+" as "x" followed by a copy of it starred, so each "+" on an
// element that already holds one doubles it: "a+++...+" grows as 2 to the power of its
// "+" signs and exhausts memory at a few dozen. Patterns are measured before they reach the
// library (atoms count 1, a "+" doubles its element) and refused above this size; a
// repetition of a repetition ("a**", "a?+") is refused whatever its size.
constexpr double PATTERN_MAX_NODES = 4000;

// Placements of a search pattern around the translated text T.
enum {
    PATTERN_ENDS = 0,      // ".*" T "$": the text ends with the word
    PATTERN_BEGINS = 1,    // T ".*"
    PATTERN_CONTAINS = 2,  // ".*" T ".*"
    PATTERN_IS = 3,        // T "$" (also any other value, and whenever exact is set)
};

// The regular expression of typed plain text (rules above).
std::string patternTranslate(const std::string &text, bool foldCase);
// The translated text T wrapped by the placement.
std::string patternPlace(const std::string &translated, int placement, bool exact);

// One compiled regular expression: owns the library's pattern buffer, its fastmap and its
// match registers. Not copyable; movable.
class Regex {
public:
    Regex();
    ~Regex();
    Regex(const Regex &) = delete;
    Regex &operator=(const Regex &) = delete;
    Regex(Regex &&other) noexcept;
    Regex &operator=(Regex &&other) noexcept;

    // Compiles pattern, replacing what the object held; PATTERN_OK or a refusal.
    int compile(const std::string &pattern);
    bool compiled() const { return ok; }
    const std::string &pattern() const { return source; }
    // Why the last compile was refused; empty after a success.
    const std::string &message() const { return error; }

    // Length of the longest match that starts at text[0]; -1 when none (or no pattern).
    long matchAtStart(const char *text, size_t length) const;
    // One search over the line: the leftmost match, its start and the length of the longest
    // match there; false when none. "^" means the start of the line.
    bool search(const char *text, size_t length, size_t *start, size_t *matchLength) const;
    // The same from position from on: "^" still means the start of the whole text.
    bool search(const char *text, size_t length, size_t from, size_t *start,
                size_t *matchLength) const;
    // Whether a match of at least one byte can begin with c (true when the library could not
    // tell).
    bool canBegin(unsigned char c) const;

private:
    mutable re_pattern_buffer buffer;
    mutable re_registers registers;
    bool ok = false;
    std::string source;
    std::string error;

    void release();
};

// The text-search pattern of the source view's find and the Doroz Evur search.
class SearchPattern {
public:
    // The text as typed is the regular expression.
    int compile(const char *text);
    // Translated, placed, compiled.
    int fromText(const char *text, bool foldCase, int placement, bool exact);
    // Matches at the first character: 0 for a null text or no match; with whole set, 1 when
    // the match covers the entire text, else 0; without, the match's length (a match of
    // length 0 counts as none).
    long match(const char *text, bool whole) const;
    // The same over length bytes (a token inside a line).
    long match(const char *text, size_t length, bool whole) const;
    // The first match anywhere in the line (one search per line); false when none or when
    // the match is empty.
    bool find(const char *line, size_t length, size_t *start, size_t *matchLength) const;
    // The leftmost match at or after from, an empty one included; false when none.
    bool find(const char *line, size_t length, size_t from, size_t *start,
              size_t *matchLength) const;
    // The leftmost position of the line where the longest match is not empty, and that
    // length; false when there is none. After an empty match the search goes on only at
    // bytes that can begin a non-empty match, so a pattern that matches nothing everywhere
    // ("x*") costs one pass over the line, not one search per byte.
    bool findNonEmpty(const char *line, size_t length, size_t *start, size_t *matchLength) const;
    const std::string &message() const { return regex.message(); }
    const std::string &pattern() const { return regex.pattern(); }

private:
    Regex regex;
    // The typed pattern as "\(P\)\n": the library's first-byte map of a pattern that can
    // match the empty string holds every byte, but this one cannot, and its map holds the
    // bytes that begin a non-empty match of P (and the newline no line holds).
    Regex starts;
};

// Whole-name match of typed plain text without the regex library: "*" any run of bytes,
// "?" any one byte, every other byte itself (ASCII letters in either case when folding);
// like the library's "." neither wildcard matches a newline. The same answer as the
// translated pattern, in time linear in the name for each star of the text, and with no
// limit on the text's length.
bool patternGlobMatch(const std::string &text, bool foldCase, const char *name, size_t length);

// The locator's name filter: a name passes when the pattern matches the whole name.
class NameFilter {
public:
    // The text as typed is the regular expression. A null text forgets the filter text and
    // keeps the pattern (PATTERN_NULL).
    int compile(const char *text);
    // Typed plain text, matched as its translation (no placement) would match; pattern()
    // gives that translation. Matched by patternGlobMatch, so never refused for its length.
    int fromText(const char *text, bool foldCase);
    // A null name (an entity without that column's text) passes only while the filter text
    // is null or empty.
    bool match(const char *name) const;
    bool match(const char *name, size_t length) const;
    bool hasText() const { return textSet; }
    const std::string &text() const { return typed; }
    const std::string &message() const { return regex.message(); }
    const std::string &pattern() const { return plain ? translated : regex.pattern(); }

private:
    Regex regex;
    bool textSet = false;
    std::string typed;
    bool plain = false;  // fromText: typed is matched as plain text
    bool fold = false;
    std::string translated;

    int take(const char *text);
};

#endif
