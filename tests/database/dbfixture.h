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
struct TempDir {
  std::filesystem::path dir;
  TempDir() {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/vlkdbtestXXXXXX"
                                                                    : "/tmp/vlkdbtestXXXXXX";
    dir = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string path(const std::string &leaf) const { return (dir / leaf).string(); }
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
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs vlkc in cwd without a shell, its output dropped; its exit code, -1 when it died.
inline int runVlkc(const std::vector<std::string> &args, const std::string &cwd) {
  std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fx

#endif
