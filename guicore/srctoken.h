// srctoken.h - the display tokenizer of the source views: one line of C or C++ bytes split
// into tokens, each with a colour class (comment, string, preprocessor, keyword, text).
//
// It works line by line and carries one state from line to line: whether the line starts
// inside a block comment. Every delimiter character is a token of its own; runs of other
// bytes are one token. The include delimiter set (no '/', '.', '[', ']') holds from an
// include directive's name to the end of its file name, so "sys/types.h" is one token. A
// line end ("\n", or "\r\n" as one) gives an empty last token.
//
// A "*/" met in code recolours backwards as comment: the tokens before it on its line and
// then the tokens of the earlier lines of the same chain, up to the first token that is
// already comment-coloured. Only the colour changes; the inComment flag stays.
//
// The tab space only matters for the tabs after a '#', which become blanks in the token.
// Keywords: the 32 C words always, the 29 C++ words when TokenOptions::cplusplus is set
// (tokLanguageHasCpp decides it from the database's language name). Case-sensitive.
#ifndef VLK_GUI_SRCTOKEN_H
#define VLK_GUI_SRCTOKEN_H

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

enum TokenColour { TOK_TEXT,
                   TOK_KEYWORD,
                   TOK_COMMENT,
                   TOK_STRING,
                   TOK_PRECOMP };

struct TokenOptions {
    bool cplusplus = true;
    int tabSpace = 2;
};

// True for "Ada95" and for names that begin with 'C' ("C", "C++").
bool tokLanguageHasCpp(const char *languageName);
bool tokIsKeyword(std::string_view word, bool cplusplus);

struct SourceToken {
    std::string text;
    TokenColour colour = TOK_TEXT;
    bool inComment = false;
    bool inString = false;
};

class TokenLine {
public:
    TokenLine() = default;
    // Tokenizes text (a line, usually with its line end) starting inside a block comment
    // when startInComment is set. A "*/" in code recolours only this line's tokens.
    TokenLine(std::string_view text, bool startInComment, const TokenOptions &options);

    std::vector<SourceToken> tokens;
    bool startInComment = false;
    bool endInComment = false;
    // A "*/" met in code recoloured every token before it on this line, so the recolouring
    // goes on into the lines before this one.
    bool recolourBefore = false;
    // Display columns of token i's start, tab tokens widened to the next tab stop; one
    // entry more than tokens (the line's display width).
    std::vector<size_t> columns;
    size_t width(size_t i) const { return columns[i + 1] - columns[i]; }
    // The text drawn for token i: a tab becomes blanks to the next tab stop.
    std::string displayText(size_t i) const;

private:
    int tabSpace = 2;
    friend class TokenChain;
};

// The end state of a line without building tokens: the same state machine as TokenLine.
bool tokEndsInComment(std::string_view text, bool startInComment);

// The tokenized lines shown by a view, first line first. Appending a line whose "*/" in
// code recolours backwards goes on into the earlier lines held.
class TokenChain {
public:
    void clear() { lines.clear(); }
    size_t size() const { return lines.size(); }
    bool empty() const { return lines.empty(); }
    TokenLine &operator[](size_t i) { return lines[i]; }
    const TokenLine &operator[](size_t i) const { return lines[i]; }
    void append(TokenLine line);

private:
    std::deque<TokenLine> lines;
};

#endif
