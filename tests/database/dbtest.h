// Helpers shared by the database tests: scratch paths and raw file bytes.
#ifndef VLK_TESTS_DATABASE_DBTEST_H
#define VLK_TESTS_DATABASE_DBTEST_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

typedef std::vector<unsigned char> Bytes;

// A fresh path in the build tree for this test, removed first.
inline std::string dbTestPath(const char *name) {
  std::string path = std::string(VLK_BUILD_DIR) + "/tests/db_" + std::to_string(getpid()) +
                     "_" + name;
  unlink(path.c_str());
  return path;
}

inline Bytes dbReadAll(const std::string &path) {
  Bytes bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
  fclose(f);
  return bytes;
}

inline void dbWriteAll(const std::string &path, const Bytes &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline void dbPut4(Bytes &b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back((unsigned char)(v >> shift));
}

// A block's head and name as the file holds them.
inline void dbHead(Bytes &b, uint32_t length, uint32_t kind, const std::string &name) {
  dbPut4(b, length);
  dbPut4(b, kind);
  dbPut4(b, 1);
  dbPut4(b, (uint32_t)name.size() + 1);
  b.insert(b.end(), name.begin(), name.end());
  b.push_back(0);
}

inline Bytes dbHeader(unsigned char lock) { return Bytes{'v', 'd', 'b', 0, 0, 0, 2, 0, lock}; }

#endif
