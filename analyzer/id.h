// id.h - identifier lists: the names, type texts and declarator suffixes the parser
// collects, each part remembering the token it came from and where it stood.
//
// A list is a ring of parts held by its last part; an empty list is a null pointer. Every
// operation that adds to a list returns the list's new holder, so callers always write
// `list = idAppendToken(list);`. A part owns its text (a copy, or null for punctuators,
// keywords and position markers). A list is released with idFree; a list handed to the
// declaration model (decl.h) becomes its property.
//
// Rendering (idText): parts are joined by one blank, except around `::` and after
// `operator` when the next part is a punctuator (so `operator+`, `operator()`, but
// `operator new`, `operator delete[]`, `operator bool` and `operator const char *` as
// `operator Name`); a part without text renders as its token kind's name, a position
// marker (kind 0) as nothing, with no blank of its own.
#ifndef VLK_ANALYZER_ID_H
#define VLK_ANALYZER_ID_H

#include <string>

struct IdPart {
    char *text;  // owned copy, or null
    int kind;    // token kind; 0 for a position marker
    int line;    // 0 when the part has no position
    int column;
    int room;      // bytes the part's block holds for its text (the module's own record)
    IdPart *next;  // next part of the ring (the last part points at the first)
};

// Appends the current token of the token stream (text, kind, line, column).
IdPart *idAppendToken(IdPart *list);
// Appends a part with a copy of the text (text may be null).
IdPart *idAlloc(const char *text, int kind, int line, int column, IdPart *list);
// Appends a position marker at the current token's position.
IdPart *idAppendMarker(IdPart *list);
// Appends or prepends a part that has only a token kind (no text, no position).
IdPart *idAppendKind(int kind, IdPart *list);
IdPart *idPrependKind(int kind, IdPart *list);
// Appends the second list to the first; either may be null.
IdPart *idJoin(IdPart *first, IdPart *second);
IdPart *idCopy(const IdPart *list);
void idFree(IdPart *list);

int idLine(const IdPart *list);  // of the first part that has a line; 0 if none
int idColumn(const IdPart *list);
// A new string (memFree'd by the caller) rendering the list; null for an empty list or a
// list that renders to nothing.
char *idText(const IdPart *list);
// The same rendering into out (cleared first), without a new string; false where idText
// gives null.
bool idTextInto(const IdPart *list, std::string &out);
// Releases the spare part blocks kept for reuse (at the end of each file).
void idReset(void);

#endif
