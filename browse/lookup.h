// lookup.h - entities found by name, with the case rule of the database language.
//
// The language code (qy.h: 4 C, 5 C++, others) is set at every database open and kept
// for the process. Names compare with case for C and C++, without regard to case for
// every other language.
//
// Entity handles are the query layer's (never freed). Lists made here belong to the
// caller (lsDestroy); nothing fails.
#ifndef VLK_BROWSE_LOOKUP_H
#define VLK_BROWSE_LOOKUP_H

struct LsList;
struct VdbfEntity;

void mainiSetLanguage(int language);
// qyEntityLookup: by name, narrowed through file and position when given.
void mainiEntityLookup(const char *name, const char *file, long line, long column, int exact,
                       VdbfEntity **entity, long *foundLine);
// A new list of the database's entities whose short or long name equals name.
void mainiEntitiesByName(const char *name, LsList **list);

#endif
