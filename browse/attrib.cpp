// attrib.cpp - attribute tables and the expansion of attribute texts for an entity.
#include "browse/attrib.h"

#include <map>
#include <string>

#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

struct CaseLess {
  bool operator()(const std::string &a, const std::string &b) const {
    return strICmp(a.c_str(), b.c_str()) < 0;
  }
};

typedef bool (*AttribValueFn)(void *library, VdbfEntity *entity, std::string *value);

struct AttribSym {
  QyKind *kind;         // database attribute kind, or null
  AttribValueFn value;  // or null
  const char *fixed;    // or null
};

typedef std::map<std::string, AttribSym, CaseLess> AttribTable;

AttribTable *attrib_user = nullptr;    // while a database is open
AttribTable *attrib_system = nullptr;  // from attribInit

}  // namespace

// Libraries are not part of this database layer: every entity belongs to all of them.
static bool attrib_library(void *library, VdbfEntity *, std::string *value) {
  if (library) {
    char *name = nullptr;
    qyLibraryInfo(library, &name, nullptr);
    *value = name ? name : "";
    memFree(name, "attrib_library");
  } else {
    *value = "** all **";
  }
  return true;
}

void attribInit(void) {
  lsInit();
  if (!attrib_system) {
    attrib_system = new AttribTable();
    (*attrib_system)["library"] = AttribSym{nullptr, attrib_library, nullptr};
  }
}

void attribFinish(void) {
  attribSignalDbClose();
  delete attrib_system;
  attrib_system = nullptr;
  lsFinish();
}

void attribSignalDbOpen(void) {
  attribSignalDbClose();
  attrib_user = new AttribTable();
  LsList *kinds = nullptr;
  qyAttribkindList(&kinds);
  for (QyKind *kind : lsItems<QyKind>(kinds)) {
    const char *name = qyKindName(kind);
    if (name && *name) (*attrib_user)[name] = AttribSym{kind, nullptr, nullptr};
  }
  lsDestroy(kinds);
}

void attribSignalDbClose(void) {
  delete attrib_user;
  attrib_user = nullptr;
}

static const AttribSym *attrib_find(const std::string &name) {
  for (AttribTable *table : {attrib_user, attrib_system}) {
    if (!table) continue;
    auto it = table->find(name);
    if (it != table->end()) return &it->second;
  }
  return nullptr;
}

// The attribute's value; false when it yields none (an empty text counts as none).
static bool attrib_value(const AttribSym *sym, void *library, VdbfEntity *entity, std::string *value) {
  if (sym->value) return sym->value(library, entity, value) && !value->empty();
  if (sym->fixed) {
    *value = sym->fixed;
    return !value->empty();
  }
  if (!entity || !sym->kind) return false;
  char *text = nullptr;
  qyAttribLookup(entity, sym->kind, &text);
  bool found = text && *text;
  if (found) *value = text;
  memFree(text, "attrib_value");
  return found;
}

std::string attribExpand(const char *text, void *library, VdbfEntity *entity) {
  std::string result;
  if (!text) return result;
  const char *p = text;
  while (*p) {
    if (*p == '\\' && p[1] == 'n') {
      result += '\n';
      p += 2;
      continue;
    }
    if (*p != '[') {
      result += *p++;
      continue;
    }
    ++p;
    const char *nameEnd = p;
    while (*nameEnd && *nameEnd != ']' && *nameEnd != ' ') ++nameEnd;
    const char *close = nameEnd;
    while (*close && *close != ']') ++close;
    std::string name(p, nameEnd);
    const AttribSym *sym = attrib_find(name);
    std::string value;
    if (sym && attrib_value(sym, library, entity, &value)) {
      result += value;
      result.append(nameEnd, close);
    }
    // An unterminated bracket ends at the end of the text.
    p = *close ? close + 1 : close;
  }
  return result;
}

std::string attribKind(const QyKind *kind) {
  const char *name = kind ? qyKindName(kind) : nullptr;
  return name ? name : "";
}
