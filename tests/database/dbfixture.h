// dbfixture.h - test databases written through the real writer from small tables.
#ifndef VLK_TESTS_DATABASE_DBFIXTURE_H
#define VLK_TESTS_DATABASE_DBFIXTURE_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/met.h"
#include "database/vdbkind.h"
#include "database/vdbw.h"
#include "tests/common/testcommon.h"

namespace fx {

// Entity 1 of a file is its File entity; the entities listed here are 2, 3, ...
struct Entity {
  const char *name;
  const char *longname;
  const char *type;
  int kind;
  int parent;  // number of the parent in the same file, 0 for none
  // Function metrics: lines first..last of a body (0 for none).
  unsigned long bodyFirst = 0, bodyLast = 0;
};

// A reference from entity `source` to entity `target` (numbers in the same file); the
// writer stores the reverse record on the target.
struct Ref {
  int source;
  int kind;
  int target;
  unsigned long line;
  unsigned long column;
};

struct File {
  std::string path;
  std::vector<Entity> entities{};
  std::vector<Ref> refs{};
  std::vector<std::pair<unsigned long, unsigned long>> inactive{};
  unsigned long lines = 0;  // with lines > 0 the file gets a metric record
  int kind = VDB_KIND_CODE_FILE;
};

// A fresh directory for one test's files, removed with the object; in memory where the
// system offers it, since the damage sweeps rewrite a file thousands of times.
struct TempDir : vlktest::TempDir {
  TempDir() : vlktest::TempDir("vlkdbtest", MEMORY) {}
};

inline void writeFile(const File &f) {
  unsigned long fileRecord = 0;
  if (f.lines) {
    fileRecord = metFileBegin();
    for (unsigned long l = 1; l <= f.lines; l++) metLine(l, 0, l % 3 != 0);
  }
  std::vector<VdbwEntity *> ents;
  ents.push_back(nullptr);
  ents.push_back(vdbwFileBegin(f.path.c_str(), f.kind));
  for (const Entity &e : f.entities) {
    unsigned long rec = 0;
    if (f.lines && e.bodyFirst) rec = metFunction(e.bodyFirst, e.bodyLast, e.name);
    ents.push_back(vdbwEntityAdd(e.name, e.longname, e.type, e.kind,
                                 e.parent ? ents[static_cast<size_t>(e.parent)] : nullptr, rec));
  }
  for (const Ref &r : f.refs)
    vdbwReferenceAdd(ents[static_cast<size_t>(r.source)], r.kind, vdbrRefKindReverse(r.kind),
                     ents[static_cast<size_t>(r.target)], r.line, r.column);
  for (const auto &region : f.inactive) vdbwInactive(region.first, region.second);
  if (f.lines) metFileEnd(f.path.c_str());
  vdbwWriteFile(fileRecord);
}

// Writes a whole database: the files in order, then the project block.
inline bool writeDb(const std::string &path, const std::vector<File> &files) {
  metBegin();
  if (vdbwSetOutput(path.c_str()) != 0) return false;
  for (const File &f : files) writeFile(f);
  vdbwClose();
  bool ok = vdbwStatus() == 0;
  vdbwReset();
  return ok;
}

inline std::vector<unsigned char> readBytes(const std::string &path) {
  std::string bytes = vlktest::readFile(path);
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

inline void writeBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs vlkc in cwd without a shell, its output dropped; its exit code.
inline int runVlkc(const std::vector<std::string> &args, const std::string &cwd) {
  return vlktest::runVlkc(args, cwd).code;
}

}  // namespace fx

#endif
