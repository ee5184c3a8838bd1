// srcfind.h - the find of the source views: which lines hold a text, and where in a line
// the next or previous match lies.
//
// The text is split into units: maximal runs of bytes that are not find delimiters (the
// tokenizer's normal set without '$'), or one delimiter each. A line holds the text when
// consecutive units of the line match the text's units in order: the first unit must end
// with the first unit of the text, the last must begin with the last one, the ones between
// contain theirs, and a text of one unit may lie anywhere in a unit of the line. Typed '*'
// means any run and '?' any one character (each unit translated by patternTranslate,
// pattern.h). Matches never span lines. The unit patterns are
// compiled once per search (GNU regular expressions, in the C locale).
//
// Inside a line a match is found token by token (srcFindInLine): a text of one token lies
// inside a token, a text of k tokens runs from the end of one token over k - 2 equal tokens
// to the start of the k-th.
#ifndef VLK_GUI_SRCFIND_H
#define VLK_GUI_SRCFIND_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SourceFile;
class TokenLine;

std::vector<std::string> findUnits(std::string_view text);

class FindPattern {
public:
    FindPattern(const std::string &text, bool ignoreCase);
    ~FindPattern();
    FindPattern(const FindPattern &) = delete;
    FindPattern &operator=(const FindPattern &) = delete;

    bool ok() const { return valid; }
    // Numbers (from 1) of the lines of the file that hold the text, in file order.
    std::vector<size_t> findLines(const SourceFile &file) const;
    bool lineMatches(std::string_view line) const;
    // How many times a unit pattern was compiled (once each per search).
    static long compileCount();

private:
    struct Unit;
    std::vector<std::unique_ptr<Unit>> units;
    bool valid = false;
    bool unitMatches(size_t i, std::string_view unit) const;
};

struct FindMatch {
    size_t firstToken = 0;  // 0-based
    size_t tokenCount = 0;
    size_t start = 0;        // offset in the first token
    size_t end = 0;          // end offset in the last token
    size_t startColumn = 0;  // display columns of the match
    size_t endColumn = 0;
};

// Looks for text in line from token `from` (0-based), forward or backward.
bool srcFindInLine(const TokenLine &line, const std::string &text, bool ignoreCase, size_t from,
                   bool forward, FindMatch &match);

#endif
