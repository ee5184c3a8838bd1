// lookup.cpp - entities found by name, case-sensitive for C and C++ databases.
#include "browse/lookup.h"

#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/str.h"

static int lookup_language = 0;

void mainiSetLanguage(int language) { lookup_language = language; }

void mainiEntityLookup(const char *name, const char *file, long line, long column, int exact,
                       VdbfEntity **entity, long *foundLine) {
  qyEntityLookup(name, file, line, column, exact, entity, foundLine);
}

void mainiEntitiesByName(const char *name, LsList **list) {
  LsList *result = lsNew();
  *list = result;
  if (!name) return;
  // Libraries do not narrow the entity list of this database layer, so the list of all
  // entities is every entity of the database.
  LsList *all = nullptr;
  qyEntityList(nullptr, nullptr, &all);
  bool withCase = lookup_language == 4 || lookup_language == 5;
  for (VdbfEntity *entity : lsItems<VdbfEntity>(all)) {
    const char *shortName = qyEntityShortname(entity);
    const char *longName = qyEntityLongname(entity);
    bool equal = withCase ? (strCmp(shortName, name) == 0 || strCmp(longName, name) == 0)
                          : (strICmp(shortName, name) == 0 || strICmp(longName, name) == 0);
    if (equal) lsAdd(result, LS_LAST, entity);
  }
  lsDestroy(all);
}
