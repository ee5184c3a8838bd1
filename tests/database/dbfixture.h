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

// A big-endian integer of w bytes at p.
inline uint32_t be(const std::vector<unsigned char> &bytes, size_t at, int w = 4) {
  uint32_t v = 0;
  for (int i = 0; i < w; i++) v = v << 8 | bytes[at + static_cast<size_t>(i)];
  return v;
}

// One block of a database file's bytes, as the file format lays it out: a 16-byte head
// (data length, kind, version, name length), the name with its NUL, the data.
struct Block {
  size_t head, data, length;
  uint32_t kind;
  std::string name;
};

inline std::vector<Block> blocks(const std::vector<unsigned char> &bytes) {
  std::vector<Block> found;
  for (size_t at = 9; at + 16 <= bytes.size();) {
    size_t data = at + 16 + be(bytes, at + 12);
    Block b{at, data, be(bytes, at), be(bytes, at + 4), std::string()};
    for (size_t i = at + 16; i < data && bytes[i]; i++) b.name += static_cast<char>(bytes[i]);
    found.push_back(b);
    at = data + b.length;
  }
  return found;
}

// The first block of kind (and name, when given).
inline Block block(const std::vector<unsigned char> &bytes, uint32_t kind, const std::string &name = "") {
  for (const Block &b : blocks(bytes))
    if (b.kind == kind && (name.empty() || b.name == name)) return b;
  return Block{0, 0, 0, 0, std::string()};
}

}  // namespace fx

#endif
