// A small C/C++ database written through the real writer, for the tests that need
// entities: functions that call each other, a global object, parameters and locals,
// classes with a base, a typedef, an enum, a macro and an included header.
#ifndef VLK_TESTS_BROWSE_DBFIX_H
#define VLK_TESTS_BROWSE_DBFIX_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/met.h"
#include "database/qy.h"
#include "database/vdbkind.h"
#include "database/vdbw.h"
#include "runtime/mem.h"

namespace browsetest {

struct DbEntity {
  const char *name;
  const char *longname;
  int kind;
  int parent;  // number in the same file (1 is the file), 0 for none
};
// source and target use the file's entity numbering (1 the file, entities from 2); kind is the
// forward reference kind, and the writer also adds its reverse.
struct DbRef {
  int source, kind, target;
  unsigned long line;
};
struct DbFile {
  const char *path;
  int kind;
  std::vector<DbEntity> entities;  // numbered from 2
  std::vector<DbRef> refs;
};

// e starts with a null slot and the file entity, so e[n] matches the numbering; an entity's parent
// must therefore come earlier in the list than the entity itself.
inline bool writeDatabase(const std::string &path, const std::vector<DbFile> &files) {
  metBegin();
  if (vdbwSetOutput(path.c_str()) != 0) return false;
  for (const DbFile &f : files) {
    std::vector<VdbwEntity *> e{nullptr, vdbwFileBegin(f.path, f.kind)};
    for (const DbEntity &d : f.entities)
      e.push_back(vdbwEntityAdd(d.name, d.longname, "int", d.kind, d.parent ? e[d.parent] : nullptr, 0));
    for (const DbRef &r : f.refs)
      vdbwReferenceAdd(e[r.source], r.kind, vdbrRefKindReverse(r.kind), e[r.target], r.line, 1);
    // Each file is written before the next one begins, so entity numbers never cross files.
    vdbwWriteFile(0);
  }
  vdbwClose();
  // The status is read after closing, since closing can still fail, and before the reset.
  bool ok = vdbwStatus() == 0;
  vdbwReset();
  return ok;
}

// /s/c.c with its entities numbered as below, and the header /s/h.h.
inline std::vector<DbFile> sampleProject() {
  DbFile c{"/s/c.c", VDB_KIND_CODE_FILE, {}, {}};
  c.entities = {
      {"main", "main", VDB_KIND_FUNCTION, 0},                           // 2
      {"helper", "helper", VDB_KIND_FUNCTION, 0},                       // 3
      {"leaf", "leaf", VDB_KIND_STATIC_FUNCTION, 0},                    // 4
      {"counter", "counter", VDB_KIND_GLOBAL_OBJECT, 0},                // 5
      {"argc", "main::argc", VDB_KIND_PARAMETER, 2},                    // 6
      {"Shape", "Shape", VDB_KIND_CLASS_TYPE, 0},                       // 7
      {"Circle", "Circle", VDB_KIND_CLASS_TYPE, 0},                     // 8
      {"area", "Circle::area", VDB_KIND_PUBLIC_MEMBER_FUNCTION, 8},     // 9
      {"radius", "Circle::radius", VDB_KIND_PRIVATE_MEMBER_OBJECT, 8},  // 10
      {"size_type", "size_type", VDB_KIND_TYPEDEF_TYPE, 0},             // 11
      {"MAX", "MAX", VDB_KIND_MACRO, 0},                                // 12
      {"h.h", "/s/h.h", VDB_KIND_UNRESOLVED_HEADER_FILE, 0},            // 13
      {"tmp", "main::tmp", VDB_KIND_LOCAL_OBJECT, 2},                   // 14
      {"Color", "Color", VDB_KIND_ENUM_TYPE, 0},                        // 15
      {"RED", "RED", VDB_KIND_ENUMERATOR_OBJECT, 15},                   // 16
  };
  // The file includes h.h and defines the top-level entities; main defines argc and tmp, calls
  // helper and uses counter and MAX; helper calls leaf and sets counter; Circle has Shape as
  // public base and defines area and radius; Color defines RED.
  c.refs = {
      {1, VDB_REF_INCLUDE, 13, 1},
      {1, VDB_REF_DEFINE, 12, 2},
      {1, VDB_REF_DEFINE, 11, 3},
      {1, VDB_REF_DEFINE, 15, 4},
      {1, VDB_REF_DEFINE, 7, 5},
      {1, VDB_REF_DEFINE, 8, 6},
      {1, VDB_REF_DEFINE, 5, 9},
      {1, VDB_REF_DEFINE, 4, 10},
      {1, VDB_REF_DEFINE, 3, 12},
      {1, VDB_REF_DEFINE, 2, 14},
      {2, VDB_REF_DEFINE, 6, 14},
      {2, VDB_REF_DEFINE, 14, 15},
      {2, VDB_REF_CALL, 3, 16},
      {2, VDB_REF_USE, 5, 17},
      {2, VDB_REF_USE, 12, 17},
      {3, VDB_REF_CALL, 4, 12},
      {3, VDB_REF_SET, 5, 12},
      {5, VDB_REF_TYPED, 11, 9},
      {8, VDB_REF_PUBLIC_BASE, 7, 6},
      {8, VDB_REF_CLASS_DEFINE, 9, 7},
      {8, VDB_REF_CLASS_DEFINE, 10, 8},
      {15, VDB_REF_DEFINE, 16, 4},
  };
  DbFile h{"/s/h.h", VDB_KIND_HEADER_FILE, {{"api", "api", VDB_KIND_FUNCTION, 0}}, {{1, VDB_REF_DECLARE, 2, 3}}};
  return {c, h};
}

// Opens a database written from files; false on failure.
inline bool openDatabase(const std::string &path, const std::vector<DbFile> &files) {
  // The query layer is initialised before writing; the opened name returned by qyDbOpen is freed
  // here and the language is not used.
  qyInit();
  if (!writeDatabase(path, files)) return false;
  char *opened = nullptr;
  int language = 0;
  int status = qyDbOpen(path.c_str(), &language, &opened, nullptr, nullptr);
  memFree(opened, "openDatabase");
  return status == QY_OK;
}

inline VdbfEntity *entity(const char *name) {
  // found starts null, so a lookup that fills nothing gives nullptr.
  VdbfEntity *found = nullptr;
  qyEntityLookup(name, nullptr, 0, 0, 0, &found, nullptr);
  return found;
}

}  // namespace browsetest

#endif
