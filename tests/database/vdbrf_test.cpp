// Tests of the block file: integer widths, header checks, locking, appending and reading.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "database/vdbrf.h"
#include "dbtest.h"

TEST(Vdbrf, IntegerWidthsAndBytes) {
  struct Case {
    uint64_t value;
    int width;
  };
  const Case cases[] = {{0, 1}, {255, 1}, {256, 2}, {65535, 2}, {65536, 3}, {16777215, 3}, {16777216, 4}, {4294967295u, 4}, {4294967296ull, 4}};
  for (const Case &c : cases) EXPECT_EQ(vdbrfIntWidth(c.value), c.width) << c.value;

  unsigned char b[4] = {9, 9, 9, 9};
  vdbrfIntPut(b, 300, 2);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 44);
  EXPECT_EQ(vdbrfIntGet(b, 2), 300u);
  vdbrfIntPut(b, 0x01020304, 3);  // the three low-order bytes
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{2, 3, 4, 9}));
  vdbrfIntPut(b, 7, 0);
  vdbrfIntPut(b, 7, 5);
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{2, 3, 4, 9}));
  EXPECT_EQ(vdbrfIntGet(b, 0), 0u);
  EXPECT_EQ(vdbrfIntGet(b, 5), 0u);
  EXPECT_EQ(vdbrfIntGet(b, 4), 0x02030409u);
}

TEST(Vdbrf, FreshFileIsTheHeader) {
  std::string path = dbTestPath("fresh.vdb");
  dbWriteAll(path, Bytes(100, 'x'));  // replaced, not looked at
  ASSERT_EQ(vdbrfFileCreate(path.c_str()), 0);
  EXPECT_EQ(dbReadAll(path), dbHeader(0));
  VdbrfFile *f = nullptr;
  ASSERT_EQ(vdbrfFileOpen(path.c_str(), &f, 1), VDBRF_READ_ONLY);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(vdbrfFileReadOnly(f), 1);
  VdbrfBlocklist *list = nullptr;
  long count = -1;
  vdbrfBlocklist(f, &list, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(vdbrfBlocklistItem(list, 1), nullptr);
  vdbrfBlocklistRelease(list);
  EXPECT_EQ(vdbrfFileClose(f), 0);
  unlink(path.c_str());
}

TEST(Vdbrf, BadHeadersAndMissingFiles) {
  struct Case {
    const char *what;
    Bytes bytes;
    int status;
  };
  Bytes version1 = dbHeader(0), version3 = dbHeader(0), letters = dbHeader(0), byte7 = dbHeader(0);
  version1[6] = 1;
  version3[6] = 3;
  letters[1] = 'x';
  byte7[7] = 5;
  Bytes truncatedHead = dbHeader(0);
  dbPut4(truncatedHead, 10);  // a head cut after 4 bytes
  Bytes nameTooLong = dbHeader(0);
  dbHead(nameTooLong, 0, 1, "abc");
  nameTooLong[9 + 15] = 200;  // name length beyond the end of the file
  const Case cases[] = {
      {"version 1", version1, VDBRF_BAD_FORMAT},
      {"version 3", version3, VDBRF_BAD_FORMAT},
      {"letters", letters, VDBRF_BAD_FORMAT},
      {"byte 7", byte7, VDBRF_BAD_FORMAT},
      {"short header", Bytes{'v', 'd', 'b', 0, 0}, VDBRF_BAD_FORMAT},
      {"empty", Bytes{}, VDBRF_BAD_FORMAT},
      {"cut head", truncatedHead, VDBRF_BAD_FORMAT},
      {"name past the end", nameTooLong, VDBRF_BAD_FORMAT},
      {"lock byte left set", dbHeader(1), VDBRF_LOCKED},
  };
  std::string path = dbTestPath("bad.vdb");
  for (const Case &c : cases) {
    for (int readOnly = 0; readOnly <= 1; readOnly++) {
      dbWriteAll(path, c.bytes);
      VdbrfFile *f = reinterpret_cast<VdbrfFile *>(&path);
      EXPECT_EQ(vdbrfFileOpen(path.c_str(), &f, readOnly), c.status) << c.what << readOnly;
      EXPECT_EQ(f, nullptr);
      // A writer that found a bad block list leaves the lock byte as it was.
      EXPECT_EQ(dbReadAll(path), c.bytes) << c.what;
    }
  }
  unlink(path.c_str());
  VdbrfFile *f = nullptr;
  EXPECT_EQ(vdbrfFileOpen(path.c_str(), &f, 0), VDBRF_MISSING);
  EXPECT_EQ(vdbrfFileOpen(path.c_str(), &f, 1), VDBRF_MISSING);
  EXPECT_EQ(vdbrfFileCreate((path + "/no/such/dir").c_str()), VDBRF_WRITE_FAILED);
}

// The lock byte and the advisory lock, seen through separate descriptors.
TEST(Vdbrf, LockLifecycle) {
  std::string path = dbTestPath("lock.vdb");
  ASSERT_EQ(vdbrfFileCreate(path.c_str()), 0);
  VdbrfFile *writer = nullptr;
  ASSERT_EQ(vdbrfFileOpen(path.c_str(), &writer, 0), VDBRF_OK);
  EXPECT_EQ(dbReadAll(path), dbHeader(1));

  VdbrfFile *other = nullptr;
  EXPECT_EQ(vdbrfFileOpen(path.c_str(), &other, 1), VDBRF_LOCKED);
  EXPECT_EQ(vdbrfFileOpen(path.c_str(), &other, 0), VDBRF_LOCKED);
  // A second analysis must not replace a database that a live writer holds.
  EXPECT_EQ(vdbrfFileCreate(path.c_str()), VDBRF_LOCKED);
  int fd = open(path.c_str(), O_RDONLY);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);

  ASSERT_EQ(vdbrfBlockCreate(writer, 3, 1, 1, "a.c", "xyz", nullptr), 0);
  EXPECT_EQ(vdbrfFileClose(writer), 0);
  Bytes expected = dbHeader(0);
  dbHead(expected, 3, 1, "a.c");
  expected.insert(expected.end(), {'x', 'y', 'z'});
  EXPECT_EQ(dbReadAll(path), expected);
  ASSERT_EQ(vdbrfFileOpen(path.c_str(), &other, 1), VDBRF_READ_ONLY);
  vdbrfFileClose(other);

  // A lock byte left at 1 by a killed writer (no advisory lock): unreadable, replaced
  // by the next creation.
  Bytes killed = expected;
  killed[8] = 1;
  dbWriteAll(path, killed);
  EXPECT_EQ(vdbrfFileOpen(path.c_str(), &other, 1), VDBRF_LOCKED);
  EXPECT_EQ(vdbrfFileCreate(path.c_str()), 0);
  EXPECT_EQ(dbReadAll(path), dbHeader(0));
  unlink(path.c_str());
}

TEST(Vdbrf, BlocksAppendListAndRead) {
  std::string path = dbTestPath("blocks.vdb");
  ASSERT_EQ(vdbrfFileCreate(path.c_str()), 0);
  VdbrfFile *f = nullptr;
  ASSERT_EQ(vdbrfFileOpen(path.c_str(), &f, 0), 0);
  VdbrfBlock *b = nullptr;
  EXPECT_EQ(vdbrfBlockCreate(nullptr, 1, 1, 1, "x", "x", &b), VDBRF_NULL_FILE);
  ASSERT_EQ(vdbrfBlockCreate(f, 2, 1, 1, "src/a.c", "ab", &b), 0);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(vdbrfBlockCreate(f, 0, 2, 1, "src/a.c", nullptr, nullptr), 0);
  ASSERT_EQ(vdbrfBlockCreate(f, 1, 4, 1, "", "\x05", nullptr), 0);
  EXPECT_EQ(vdbrfFileClose(f), 0);

  Bytes expected = dbHeader(0);
  dbHead(expected, 2, 1, "src/a.c");
  expected.insert(expected.end(), {'a', 'b'});
  dbHead(expected, 0, 2, "src/a.c");
  dbHead(expected, 1, 4, "");  // N = 1: one NUL after the head
  expected.push_back(5);
  EXPECT_EQ(dbReadAll(path), expected);

  ASSERT_EQ(vdbrfFileOpen(path.c_str(), &f, 1), VDBRF_READ_ONLY);
  VdbrfBlocklist *list = nullptr;
  long count = 0;
  vdbrfBlocklist(f, &list, &count);
  ASSERT_EQ(count, 3);
  struct Want {
    uint32_t length, kind;
    const char *name;
  };
  const Want want[] = {{2, 1, "src/a.c"}, {0, 2, "src/a.c"}, {1, 4, ""}};
  for (long i = 1; i <= count; i++) {
    uint32_t length = 99, kind = 99, version = 99;
    const char *name = nullptr;
    vdbrfBlockInfo(vdbrfBlocklistItem(list, i), &length, &kind, &version, &name);
    EXPECT_EQ(length, want[i - 1].length);
    EXPECT_EQ(kind, want[i - 1].kind);
    EXPECT_EQ(version, 1u);
    EXPECT_STREQ(name, want[i - 1].name);
  }
  EXPECT_EQ(vdbrfBlocklistItem(list, 4), nullptr);
  EXPECT_EQ(vdbrfBlocklistItem(nullptr, 1), nullptr);
  unsigned char *data = nullptr;
  ASSERT_EQ(vdbrfBlockRead(f, vdbrfBlocklistItem(list, 1), &data), 0);
  EXPECT_EQ(memcmp(data, "ab", 2), 0);
  vdbrfBlockReadRelease(f, data);
  unsigned char *untouched = reinterpret_cast<unsigned char *>(&count);
  EXPECT_EQ(vdbrfBlockRead(f, nullptr, &untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<unsigned char *>(&count));
  // Appending to a read-only file fails.
  EXPECT_EQ(vdbrfBlockCreate(f, 1, 1, 1, "x", "x", nullptr), VDBRF_WRITE_FAILED);
  vdbrfBlocklistRelease(list);
  vdbrfFileClose(f);

  // A block whose data runs past the end of the file opens, but cannot be read.
  Bytes cut = expected;
  cut[9 + 3] = 200;  // first block claims 200 data bytes
  dbWriteAll(path, cut);
  ASSERT_EQ(vdbrfFileOpen(path.c_str(), &f, 1), VDBRF_READ_ONLY);
  vdbrfBlocklist(f, &list, &count);
  EXPECT_EQ(count, 1);
  data = reinterpret_cast<unsigned char *>(&count);
  EXPECT_EQ(vdbrfBlockRead(f, vdbrfBlocklistItem(list, 1), &data), VDBRF_BAD_FORMAT);
  EXPECT_EQ(data, nullptr);
  vdbrfBlocklistRelease(list);
  vdbrfFileClose(f);
  unlink(path.c_str());
}

// A block that cannot be written whole is cut off again, so the next block follows the
// last whole one. The file size limit makes the write fail part-way.
TEST(Vdbrf, FailedAppendIsCutOff) {
  std::string path = dbTestPath("torn.vdb");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    VdbrfFile *f = nullptr;
    if (vdbrfFileCreate(path.c_str()) || vdbrfFileOpen(path.c_str(), &f, 0)) _exit(10);
    if (vdbrfBlockCreate(f, 2, 1, 1, "a", "ab", nullptr)) _exit(11);
    struct rlimit old, small;
    getrlimit(RLIMIT_FSIZE, &old);
    small = old;
    small.rlim_cur = 9 + 20 + 10;  // room for part of the next block only
    setrlimit(RLIMIT_FSIZE, &small);
    Bytes big(100, 'z');
    int status = vdbrfBlockCreate(f, big.size(), 1, 1, "b", big.data(), nullptr);
    setrlimit(RLIMIT_FSIZE, &old);
    if (status != VDBRF_WRITE_FAILED) _exit(12);
    if (vdbrfBlockCreate(f, 1, 2, 1, "a", "c", nullptr)) _exit(13);
    _exit(vdbrfFileClose(f) ? 14 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  Bytes expected = dbHeader(0);
  dbHead(expected, 2, 1, "a");
  expected.insert(expected.end(), {'a', 'b'});
  dbHead(expected, 1, 2, "a");
  expected.push_back('c');
  EXPECT_EQ(dbReadAll(path), expected);
  unlink(path.c_str());
}
