// browsefixture.h - what the browsing tests share: one start of the browsing modules, a
// small database written through the real writer, and file helpers.
#ifndef VLK_TESTS_BROWSE_BROWSEFIXTURE_H
#define VLK_TESTS_BROWSE_BROWSEFIXTURE_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browse/main.h"
#include "browse/mainwx.h"
#include "database/met.h"
#include "database/vdbkind.h"
#include "database/vdbw.h"
#include "runtime/kvrhome.h"
#include "tests/common/testcommon.h"

namespace bfx {

// Runs vlkc in cwd without a shell, its output dropped; its exit code.
inline int runVlkc(const std::vector<std::string> &args, const std::string &cwd) {
  return vlktest::runVlkc(args, cwd).code;
}

// Starts the browsing modules once per test program, with the build tree as home.
inline void start() {
  static bool started = false;
  if (started) return;
  started = true;
  kvrhomeSet(VLK_HOME_DIR);
  mainwxInit();
  mainInit();
}

struct TempDir : vlktest::TempDir {
  TempDir() : vlktest::TempDir("vlkbrowse") {}
};

// Entity 1 of a file is its File entity; listed entities are 2, 3, ...
struct Entity {
  const char *name;
  const char *longname;
  const char *type;
  int kind;
  int parent;
};

// A reference between entities of the same file (numbers as above); the writer adds the
// reverse record on the target.
struct Ref {
  int source;
  int kind;
  int target;
  unsigned long line;
  unsigned long column;
};

struct File {
  std::string path;
  int kind;
  std::vector<Entity> entities;
  std::vector<Ref> refs;
  std::vector<std::pair<unsigned long, unsigned long>> inactive;
};

inline bool writeDb(const std::string &path, const std::vector<File> &files) {
  metBegin();
  if (vdbwSetOutput(path.c_str()) != 0) return false;
  for (const File &f : files) {
    std::vector<VdbwEntity *> ents{nullptr, vdbwFileBegin(f.path.c_str(), f.kind)};
    for (const Entity &e : f.entities)
      ents.push_back(vdbwEntityAdd(e.name, e.longname, e.type, e.kind,
                                   e.parent ? ents[static_cast<size_t>(e.parent)] : nullptr, 0));
    for (const Ref &r : f.refs)
      vdbwReferenceAdd(ents[static_cast<size_t>(r.source)], r.kind, vdbrRefKindReverse(r.kind),
                       ents[static_cast<size_t>(r.target)], r.line, r.column);
    for (const auto &region : f.inactive) vdbwInactive(region.first, region.second);
    vdbwWriteFile(0);
  }
  vdbwClose();
  bool ok = vdbwStatus() == 0;
  vdbwReset();
  return ok;
}

// The small project of the browsing tests: main calls helper twice and uses count,
// helper sets count; lines 30 to 35 of a.c are inactive; a.c includes b.h.
inline std::vector<File> smallProject() {
  return {
      {"/src/proj/a.c",
       VDB_KIND_CODE_FILE,
       {{"main", "main", "int", VDB_KIND_FUNCTION, 0},
        {"helper", "helper", "void", VDB_KIND_FUNCTION, 0},
        {"count", "count", "int", VDB_KIND_GLOBAL_OBJECT, 0},
        {"b.h", "/src/proj/b.h", nullptr, VDB_KIND_UNKNOWN_FILE, 0}},
       {{1, VDB_REF_INCLUDE, 5, 1, 1},
        {1, VDB_REF_DEFINE, 4, 5, 5},
        {1, VDB_REF_DEFINE, 2, 10, 5},
        {2, VDB_REF_CALL, 3, 12, 3},
        {2, VDB_REF_USE, 4, 13, 3},
        {2, VDB_REF_CALL, 3, 14, 3},
        {1, VDB_REF_DEFINE, 3, 20, 6},
        {3, VDB_REF_SET, 4, 22, 3}},
       {{30, 35}}},
      {"/src/proj/b.h", VDB_KIND_CODE_FILE, {{"shared", "shared", "int", VDB_KIND_GLOBAL_OBJECT, 0}}, {{1, VDB_REF_DECLARE, 2, 3, 12}}, {}},
  };
}

inline std::string dataFile(const char *leaf) { return std::string(VLK_TEST_DATA) + "/" + leaf; }

}  // namespace bfx

#endif
