// s.h - the token stream: the parser's only view of the source.
//
// A queue of tokens read from the lexer on demand, with look-ahead of two tokens past the
// current one and a stack of backtracking marks. Without open marks a node is recycled as
// soon as the current position moves past it, so the queue holds only the tokens between
// the oldest open mark and the furthest look-ahead; nodes are freed only by sReset.
// Guard against parser loops: the sToken after S_MAX_VISITS on one token skips it. The
// end of input (kind 0) is never skipped: moving on from it stays on it, so every loop that
// tests for kind 0 ends.
// Token texts (kinds 1, 3, 4, 5, 6 and 122 only) are copies owned by the stream, valid
// while their token is reachable.
#ifndef VLK_ANALYZER_S_H
#define VLK_ANALYZER_S_H

#include <cstddef>

// Looks at one token before the guard moves on. A construct the parser ends at its deepest
// nesting (pars.h) is ended at one token by every level around it, a few looks each, so
// the guard stays well above that.
enum { S_MAX_VISITS = 10000 };

struct ScanToken {
    unsigned long serial;  // running number given by the lexer
    int kind;              // token kind (tok.h); 0 also marks a node not yet read
    unsigned long line;
    unsigned long column;  // 0-based, tab stops of 8
    char *text;            // copy of the text for kinds 1, 3, 4, 5, 6 and 122, else null
    size_t length;         // of text (0 without one)
    const char *name;      // the kind's name (tokName)
    ScanToken *next;
    int visits;    // how often sToken has looked at this node
    int read;      // 1 once read from the lexer (kind 0 is also the end of input)
    char *buffer;  // the node's own text storage, kept when the node is recycled
    size_t capacity;
};

// Creates the mark stack and the spare nodes; registers the debug options scan:balance,
// scan:free, scan:reject, scan:token and scan:trace.
void sInit(void);

// Kind of the current token (read on first use); counts a visit.
int sToken(void);
// Kinds of the next and the second next token; no visit is counted.
int sToken2(void);
int sToken3(void);

// Moves to the next token and returns its kind; at the end of input stays and returns 0.
int sNext(void);
void sNext2(void);

// Marks: open at the current token; return to the newest and close it; close it and stay.
void sPush(void);
void sPop(void);
void sPopIgnore(void);

unsigned long sSerial(void);
// Text of the current token, or null (operators, keywords).
const char *sLiteral(void);
// Line of the current token (0 when there is none).
unsigned long sLine(void);
// The current token's line, column, text (or null) and the text's length, each optional,
// in one call; no visit is counted.
void sCurrent(unsigned long *line, unsigned long *column, const char **text, size_t *length);
// The name of the file the tokens come from (null until sSetFile names it; kept after the
// end of input has been read), and the line and column of the current token; each
// optional.
void sPosition(const char **name, unsigned long *line, unsigned long *column);

// Names the file whose tokens the stream reads, once it is open (a copy is kept until
// sReset).
void sSetFile(const char *name);

const char *sTokenName(int kind);

// Discards all marks and tokens and starts a new queue.
void sReset(void);

#endif
