// qykind.h - kind words: the words of the kind names ("Public", "Member", "Function",
// "Call", ...) name sets of entity and reference kinds.
//
// A word names every entity kind and reference kind 1 to 42 whose full name (vdbkind.h)
// holds it as a whole word: names split at blanks and tabs, words compared without regard
// to case ("Call" is not "Callby"). The word table is built from the fixed kind names on
// first use and never changes.
//
// A kind set is an LsList of QyKind handles (qy.h) without duplicates, ascending by kind
// number, with no release callback: free it with lsDestroy. The handles come from
// qyKindLookup, so the query layer must be started (qyInit). Unknown words make their
// element empty; nothing reports an error.
#ifndef VLK_DATABASE_QYKIND_H
#define VLK_DATABASE_QYKIND_H

struct LsList;

// A new set from a kind list of count elements, element i made of the next wordCounts[i]
// entries of words. Each element names the intersection of its words' kinds less the
// kinds of its "~word" words (a "~word" before the first plain word takes nothing out); a
// null word is skipped, and an unknown plain word makes the whole element name no kind.
// The set is the union of the elements.
void qykindResolve(int count, const int *wordCounts, const char *const *words, LsList **set);
// The text split at commas into elements and at blanks and tabs into words, resolved as
// by qykindResolve.
void qykindParse(const char *text, LsList **set);

#endif
