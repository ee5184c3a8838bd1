// kind.h - kind words: the words of the database's kind names ("Public", "Member",
// "Function", "Call", ...) name sets of entity and reference kinds.
//
// Kind words name kinds while a database is open (between kindSignalDbOpen and
// kindSignalDbClose); the words and their resolution are the database layer's
// (database/qykind.h). With no database open every word is unknown.
//
// A kind set is an LsList of QyKind handles without duplicates, ascending by kind
// number, with no release callback: free it with lsDestroy. Every operation making a set
// returns a new one (possibly empty); "none" (null) stays distinct from an empty set where
// the callers need it (an unset property).
//
// Element lists are those of prop.h (elements of PropItem words; nested items are
// ignored here). Unknown words make their element empty; nothing reports an error.
#ifndef VLK_BROWSE_KIND_H
#define VLK_BROWSE_KIND_H

struct LsList;
struct QyKind;
struct ViewConfig;
struct OptionList;

void kindInit(void);
void kindFinish(void);
void kindSignalDbOpen(void);
void kindSignalDbClose(void);

// Each element is an intersection of its words' kinds less the "~word" kinds; the set is
// the union of the elements. The element list stays the caller's.
void kindListResolve(LsList *elements, LsList **set);
// The kinds of set not in exclusion, in set's order; set is freed. A null set gives
// null; a null exclusion takes nothing out.
void kindListExclude(LsList *set, LsList *exclusion, LsList **out);
// For each element of keyNames (an element list), its first word names a property key
// whose kind set (looked up for configuration and options, no kind) is taken out of set
// as by kindListExclude; set is freed.
void kindListExcludeList(LsList *set, LsList *keyNames, ViewConfig *configuration,
                         OptionList *options, LsList **out);
// Membership; false for a null set or kind.
bool kindListContains(const QyKind *kind, LsList *set);
// The text split at commas into elements and at blanks and tabs into words, resolved.
void kindParse(const char *text, LsList **set);
// Frees a list of kind sets with its sets.
void kindSetListDestroy(LsList *list);

#endif
