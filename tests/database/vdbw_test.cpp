// Tests of the writer's file model and the database writer: the bytes of every block
// kind, widths, flags, locking and write failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "database/met.h"
#include "runtime/debug.h"
#include "database/vdbfw.h"
#include "database/vdbrf.h"
#include "database/vdbw.h"
#include "dbtest.h"

namespace {

struct WriterFixture : ::testing::Test {
  void SetUp() override {
    vdbfInit();
    vdbwReset();
    metReset();
    metEnable(1);
    metBegin();
  }
  void TearDown() override {
    vdbwReset();
    metReset();
  }
};

struct Block {
  uint32_t kind;
  std::string name;
  Bytes data;
};

// Every block of a finished database, through the block file's own listing and reads.
std::vector<Block> readBlocks(const std::string &path) {
  std::vector<Block> blocks;
  VdbrfFile *f = nullptr;
  EXPECT_EQ(vdbrfFileOpen(path.c_str(), &f, 1), VDBRF_READ_ONLY);
  if (!f) return blocks;
  VdbrfBlocklist *list = nullptr;
  long count = 0;
  vdbrfBlocklist(f, &list, &count);
  for (long i = 1; i <= count; i++) {
    VdbrfBlock *b = vdbrfBlocklistItem(list, i);
    uint32_t length = 0, kind = 0;
    const char *name = nullptr;
    vdbrfBlockInfo(b, &length, &kind, nullptr, &name);
    unsigned char *data = nullptr;
    EXPECT_EQ(vdbrfBlockRead(f, b, &data), 0);
    blocks.push_back(Block{kind, name, Bytes(data, data + length)});
    vdbrfBlockReadRelease(f, data);
  }
  vdbrfBlocklistRelease(list);
  vdbrfFileClose(f);
  return blocks;
}

std::vector<uint32_t> kindsOf(const std::vector<Block> &blocks) {
  std::vector<uint32_t> kinds;
  for (const Block &b : blocks) kinds.push_back(b.kind);
  return kinds;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes text(const char *s) { return Bytes(s, s + strlen(s) + 1); }

}  // namespace

// A small file written by hand: a File entity, a function calling an unresolved
// function, a struct with a member, a metric record and an inactive region.
TEST_F(WriterFixture, GoldenFile) {
  std::string path = dbTestPath("golden.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);

  unsigned long fileRecord = metFileBegin();
  metLine(1, 0, 1);
  metLine(2, 0, 1);
  metLine(3, 1, 1);
  metLine(5, 0, 1);
  metControl(3, MET_IF);
  metControl(3, MET_ANDAND);
  metClass("S");
  unsigned long fRecord = metFunction(2, 4, "f");
  metFileEnd("src/a.c");

  VdbwEntity *file = vdbwFileBegin("src/a.c", VDB_KIND_CODE_FILE);
  ASSERT_NE(file, nullptr);
  VdbwEntity *f = vdbwEntityAdd("f", "f", "int ()", VDB_KIND_FUNCTION, nullptr, fRecord);
  VdbwEntity *g = vdbwEntityAdd("g", "g", nullptr, VDB_KIND_UNRESOLVED_FUNCTION, nullptr, 0);
  VdbwEntity *s = vdbwEntityAdd("S", "S", nullptr, VDB_KIND_STRUCT_TYPE, nullptr, 0);
  VdbwEntity *m = vdbwEntityAdd("m", "S::m", "int", VDB_KIND_PUBLIC_MEMBER_OBJECT, s, 0);
  vdbwReferenceAdd(f, VDB_REF_CALL, VDB_REF_CALLBY, g, 3, 5);
  vdbwReferenceAdd(s, VDB_REF_DEFINE, VDB_REF_DEFINEIN, m, 1, 11);
  vdbwInactive(6, 300);
  vdbwWriteFile(fileRecord);
  vdbwClose();
  EXPECT_EQ(vdbwStatus(), 0);

  Bytes entity = cat({
      {0, 0, 0, 5, /* widths kind flags ref line col */ 1, 1, 1, 1, 1, 0, 0, 0, 42},
      // kind, flags, name, long name, type, parent, reference offset
      {53, 0x00, 1, 5, 0, 0, 0},
      {57, 0x01, 13, 15, 17, 0, 1},
      {128, 0x42, 24, 26, 0, 0, 6},
      {96, 0x00, 28, 30, 0, 0, 11},
      {91, 0x00, 32, 34, 39, 4, 16},
      text("a.c"),
      text("src/a.c"),
      text("f"),
      text("f"),
      text("int ()"),
      text("g"),
      text("g"),
      text("S"),
      text("S"),
      text("m"),
      text("S::m"),
      text("int"),
  });
  Bytes reference = {
      0,                // the File entity: no references
      5, 3, 3, 5, 0,    // f: Call g at 3:5
      6, 2, 3, 5, 0,    // g: Callby f
      13, 5, 1, 11, 0,  // S: Define m at 1:11
      14, 4, 1, 11, 0,  // m: Definein S
  };
  Bytes metric = cat({
      {1, 1, /* nfunc */ 1, /* F */ 12, /* G */ 7},
      {0, 0, 0, 0, 2, 1, 0, 0, 0, 2, 2, 0, 0, 0, 3, 3, 0, 0, 0, 3, 4, 0, 0, 0, 1, 5, 0, 0, 0, 2},
      {6, 0, 0, 0, 1, 9, 0, 0, 0, 1, 13, 0, 0, 0, 5, 14, 0, 0, 0, 1, 15, 0, 0, 0, 4, 16, 0, 0, 0, 1},
      {10, 1, 11, 1, 12, 1, 13, 1, 14, 1, 15, 1, 16, 1},
      {/* f */ 2, 2, 2, 3, 3, 1, 2, 1},
  });
  Bytes inactive = {2, 0, 0, 0, 1, 0, 6, 1, 44};
  Bytes project = {1, 4, 7, 0, 0, 0, 1, 8, 0, 0, 0, 1, 9, 0, 0, 0, 1, 13, 0, 0, 0, 5};

  Bytes expected = dbHeader(0);
  dbHead(expected, (uint32_t)entity.size(), 1, "src/a.c");
  expected = cat({expected, entity});
  dbHead(expected, (uint32_t)reference.size(), 2, "src/a.c");
  expected = cat({expected, reference});
  dbHead(expected, (uint32_t)metric.size(), 3, "src/a.c");
  expected = cat({expected, metric});
  dbHead(expected, (uint32_t)inactive.size(), 6, "src/a.c");
  expected = cat({expected, inactive});
  dbHead(expected, (uint32_t)project.size(), 4, "");
  expected = cat({expected, project});
  EXPECT_EQ(entity.size(), 90u);
  EXPECT_EQ(metric.size(), 87u);
  EXPECT_EQ(dbReadAll(path), expected);
  unlink(path.c_str());
}

// Each holder's records come in the order the references were added, forward and
// reverse interleaved; a reference to itself puts its forward record first.
TEST_F(WriterFixture, ReferenceOrderPerHolder) {
  std::string path = dbTestPath("order.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
  VdbwEntity *file = vdbwFileBegin("o.c", VDB_KIND_CODE_FILE);
  ASSERT_NE(file, nullptr);
  VdbwEntity *a = vdbwEntityAdd("a", "a", nullptr, VDB_KIND_FUNCTION, nullptr, 0);
  VdbwEntity *b = vdbwEntityAdd("b", "b", nullptr, VDB_KIND_FUNCTION, nullptr, 0);
  vdbwReferenceAdd(a, VDB_REF_CALL, VDB_REF_CALLBY, b, 1, 1);
  vdbwReferenceAdd(b, VDB_REF_USE, VDB_REF_USEBY, a, 2, 2);
  vdbwReferenceAdd(a, VDB_REF_USE, VDB_REF_USEBY, a, 3, 3);
  vdbwReferenceAdd(file, VDB_REF_DEFINE, VDB_REF_DEFINEIN, b, 4, 4);
  vdbwWriteFile(0);
  vdbwClose();
  EXPECT_EQ(vdbwStatus(), 0);
  Bytes reference = {
      13, 3, 4, 4, 0,                                        // o.c: Define b
      5, 3, 1, 1, 36, 3, 2, 2, 35, 2, 3, 3, 36, 2, 3, 3, 0,  // a
      6, 2, 1, 1, 35, 2, 2, 2, 14, 1, 4, 4, 0,               // b
  };
  bool seen = false;
  for (const Block &block : readBlocks(path))
    if (block.kind == 2) {
      EXPECT_EQ(block.data, reference);
      seen = true;
    }
  EXPECT_TRUE(seen);
  unlink(path.c_str());
}

TEST_F(WriterFixture, ModelFlagsAndCounts) {
  EXPECT_EQ(vdbwEntityAdd("x", "x", nullptr, VDB_KIND_FUNCTION, nullptr, 0), nullptr);
  VdbwEntity *file = vdbwFileBegin("dir/b.c", VDB_KIND_CODE_FILE);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->name, "b.c");
  EXPECT_STREQ(file->longName, "dir/b.c");
  EXPECT_EQ(file->type, nullptr);
  EXPECT_EQ(vdbwFileBegin("other.c", VDB_KIND_CODE_FILE), nullptr);  // refused, current file kept
  const VdbwFile *cur = vdbwCurrentFile();
  EXPECT_EQ(cur->fileEntity, file);
  EXPECT_EQ(cur->stringBytes, 4u + 8u);

  // An absent text adds 0 bytes, "" adds 1.
  VdbwEntity *a = vdbwEntityAdd("a", nullptr, "", VDB_KIND_FUNCTION, nullptr, 0);
  EXPECT_EQ(cur->stringBytes, 12u + 2u + 1u);
  VdbwEntity *b = vdbwEntityAdd("b", "b", nullptr, VDB_KIND_FUNCTION, nullptr, 0);
  VdbwEntity *d = vdbwEntityAdd("d", "d", nullptr, VDB_KIND_GLOBAL_OBJECT, nullptr, 0);
  vdbwReferenceAdd(a, VDB_REF_CALL, VDB_REF_CALLBY, b, 10, 4);
  EXPECT_EQ(a->flags, 0x01u);
  EXPECT_EQ(b->flags, 0x42u);
  ASSERT_EQ(cur->refsAdded, 1u);
  ASSERT_NE(cur->refBlocks, nullptr);
  const VdbwReference &first = cur->refBlocks->refs[0];
  EXPECT_EQ(first.kind, 5);
  EXPECT_EQ(first.reverseKind, 6);
  EXPECT_EQ(first.source, a->number);
  EXPECT_EQ(first.target, b->number);
  EXPECT_EQ(first.line, 10u);
  EXPECT_EQ(first.column, 4u);
  EXPECT_EQ(a->refCount, 1u);
  EXPECT_EQ(b->refCount, 1u);
  EXPECT_EQ(cur->refCount, 2u);

  vdbwReferenceAdd(a, VDB_REF_USE, VDB_REF_USEBY, a, 20, 300);  // to itself: both records on a
  EXPECT_EQ(a->refCount, 3u);
  EXPECT_EQ(cur->refsAdded, 2u);
  EXPECT_EQ(a->flags, 0x41u);
  EXPECT_EQ(cur->maxLine, 20u);
  EXPECT_EQ(cur->maxColumn, 300u);

  vdbwReferenceAdd(file, VDB_REF_DEFINE, VDB_REF_DEFINEIN, d, 1, 1);  // Definein alone sets nothing
  EXPECT_EQ(d->flags, 0u);
  vdbwReferenceAdd(file, 0, VDB_REF_DEFINEIN, d, 1, 1);  // kind 0 would end a list: not stored
  vdbwReferenceAdd(file, VDB_REF_DEFINE, 43, d, 1, 1);
  vdbwReferenceAdd(nullptr, VDB_REF_CALL, VDB_REF_CALLBY, d, 1, 1);
  vdbwReferenceAdd(file, VDB_REF_CALL, VDB_REF_CALLBY, nullptr, 1, 1);
  EXPECT_EQ(cur->refCount, 6u);
  EXPECT_EQ(d->refCount, 1u);
  EXPECT_EQ(cur->entityCount, 4u);

  vdbwWriteFile(0);  // no output database: dropped, not a failure
  EXPECT_EQ(vdbwStatus(), 0);
  EXPECT_EQ(vdbwCurrentFile(), nullptr);
  EXPECT_EQ(vdbwEntityAdd("x", "x", nullptr, VDB_KIND_FUNCTION, nullptr, 0), nullptr);
  // Ignored without a file (a is gone; not touched).
  vdbwReferenceAdd(a, VDB_REF_CALL, VDB_REF_CALLBY, b, 1, 1);
  vdbwInactive(1, 2);
}

// A File entity alone: reference block of one 0 byte, widths 1.
TEST_F(WriterFixture, LoneFileEntity) {
  std::string path = dbTestPath("lone.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
  vdbwFileBegin("x.c", VDB_KIND_CODE_FILE);
  vdbwWriteFile(0);
  vdbwClose();
  std::vector<Block> blocks = readBlocks(path);
  ASSERT_EQ(kindsOf(blocks), (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(blocks[0].data, cat({{0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 8}, {53, 0, 1, 5, 0, 0, 0}, text("x.c"), text("x.c")}));
  EXPECT_EQ(blocks[1].data, Bytes{0});
  EXPECT_EQ(blocks[2].data.size(), 22u);
  EXPECT_EQ(blocks[2].name, "");
  unlink(path.c_str());
}

// Entity numbers and string offsets widen at 256; the last entity's parent field shows
// the width of an entity number.
TEST_F(WriterFixture, WidthsAt255And256Entities) {
  std::string path = dbTestPath("widths.vdb");
  for (int n : {255, 256}) {
    ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
    VdbwEntity *file = vdbwFileBegin("w.c", VDB_KIND_CODE_FILE);  // 4 + 4 string bytes
    for (int i = 2; i < n; i++)
      vdbwEntityAdd(nullptr, nullptr, nullptr, VDB_KIND_GLOBAL_OBJECT, nullptr, 0);
    vdbwEntityAdd(nullptr, nullptr, nullptr, VDB_KIND_GLOBAL_OBJECT, file, 0);
    vdbwWriteFile(0);
    vdbwClose();
    std::vector<Block> blocks = readBlocks(path);
    ASSERT_EQ(blocks.size(), 3u);
    const Bytes &e = blocks[0].data;
    int wEnt = n < 256 ? 1 : 2;
    int wRef = n < 256 ? 1 : 2;  // the reference block is n bytes long
    size_t record = 1 + 1 + 3 + wEnt + wRef;
    EXPECT_EQ(e[6], wRef) << n;
    EXPECT_EQ(e.size(), 13 + n * record + 8) << n;
    const unsigned char *last = &e[13 + (n - 1) * record];
    EXPECT_EQ(vdbrfIntGet(last + 5, wEnt), 1u) << n;             // parent
    EXPECT_EQ(vdbrfIntGet(last + 5 + wEnt, wRef), n - 1u) << n;  // reference offset
    EXPECT_EQ(blocks[1].data, Bytes(n, 0));
  }
  unlink(path.c_str());
}

TEST_F(WriterFixture, SizeRules) {
  struct Case {
    uint64_t n, r, s;
    uint32_t line, col;
    int wEnt, wStr, wRef;
    uint64_t entityLength;
  };
  const Case cases[] = {
      {1, 0, 6, 0, 0, 1, 1, 1, 13 + 7 + 6},
      {255, 0, 255, 0, 0, 1, 1, 1, 13 + 255 * 7 + 255},
      {256, 0, 256, 0, 0, 2, 2, 2, 13 + 256 * 12 + 256},
      {10, 60, 30, 70000, 300, 1, 1, 2, 13 + 10 * 8 + 30},  // reference record 1+1+3+2: 430 bytes
      {10, 40000, 30, 1, 1, 1, 1, 3, 13 + 10 * 9 + 30},     // 4 * 40000 + 10 needs 3 bytes
  };
  for (const Case &c : cases) {
    VdbfSizes z = vdbfSizesCompute(c.n, c.r, c.s, c.line, c.col);
    EXPECT_EQ(z.wEnt, c.wEnt);
    EXPECT_EQ(z.wStr, c.wStr);
    EXPECT_EQ(z.wRef, c.wRef) << c.r;
    EXPECT_EQ(z.entityLength, c.entityLength);
    EXPECT_EQ(z.referenceLength, c.r * z.referenceRecord + c.n);
  }
  // Lengths are computed in 64 bits: far past what a 4-byte field holds, not wrapped.
  VdbfSizes z = vdbfSizesCompute(700000000ull, 2000000000ull, 100, 1, 1);
  EXPECT_GT(z.entityLength, 4294967295ull);
  EXPECT_GT(z.referenceLength, 4294967295ull);
}

// A file whose blocks would not fit their 4-byte length fields is refused with status
// 5 and nothing of it is written; the writer latches the failure.
TEST_F(WriterFixture, OversizedFileIsRefused) {
  std::string path = dbTestPath("oversized.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
  VdbwEntity fileEntity = {};
  fileEntity.kind = VDB_KIND_CODE_FILE;
  VdbwFile huge = {};
  huge.entityCount = 700000000ull;  // counts only: the blocks are never built
  huge.fileEntity = &fileEntity;
  huge.entities = &fileEntity;
  EXPECT_EQ(vdbfWrite(&huge), VDBF_FAILED);
  vdbwClose();
  EXPECT_EQ(kindsOf(readBlocks(path)), (std::vector<uint32_t>{4}));
  unlink(path.c_str());
}

// Member functions have no function record; a static function has. A metric record
// without function entities gives the 79-byte block.
TEST_F(WriterFixture, MetricBlockFunctions) {
  std::string path = dbTestPath("metric.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);

  unsigned long rec = metFileBegin();
  unsigned long member = metFunction(1, 300, "C::m");  // Lines 300: width 2 in the max record
  metFileEnd("m.c");
  vdbwFileBegin("m.c", VDB_KIND_CODE_FILE);
  vdbwEntityAdd("m", "C::m", nullptr, VDB_KIND_PUBLIC_MEMBER_FUNCTION, nullptr, member);
  vdbwWriteFile(rec);

  rec = metFileBegin();
  unsigned long st = metFunction(1, 2, "s");
  metFileEnd("s.c");
  vdbwFileBegin("s.c", VDB_KIND_CODE_FILE);
  vdbwEntityAdd("m", "C::m", nullptr, VDB_KIND_PUBLIC_MEMBER_FUNCTION, nullptr, 0);
  vdbwEntityAdd("s", "s", nullptr, VDB_KIND_STATIC_FUNCTION, nullptr, st);
  vdbwWriteFile(rec);
  vdbwClose();

  std::vector<Block> blocks = readBlocks(path);
  ASSERT_EQ(kindsOf(blocks), (std::vector<uint32_t>{1, 2, 3, 1, 2, 3, 4}));
  const Bytes &first = blocks[2].data;
  ASSERT_EQ(first.size(), 79u);  // nfunc 0
  EXPECT_EQ(first[2], 0);
  EXPECT_EQ(Bytes(first.end() - 8, first.end() - 6), (Bytes{13, 2}));  // Lines 300: width 2
  const Bytes &second = blocks[5].data;
  ASSERT_EQ(second.size(), 79u + 1u + 7u);
  EXPECT_EQ(second[2], 1);  // nfunc
  // Entity 3, Cyclomatic 1 1 1, Lines 2, blank 2, code 0, comment 0.
  EXPECT_EQ(Bytes(second.end() - 8, second.end()), (Bytes{3, 1, 1, 1, 2, 2, 0, 0}));
  unlink(path.c_str());
}

TEST_F(WriterFixture, NoFunctionsGives79Bytes) {
  std::string path = dbTestPath("m79.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
  unsigned long rec = metFileBegin();
  metLine(7, 0, 1);
  metFileEnd("n.c");
  vdbwFileBegin("n.c", VDB_KIND_CODE_FILE);
  vdbwWriteFile(rec);
  vdbwClose();
  std::vector<Block> blocks = readBlocks(path);
  ASSERT_EQ(kindsOf(blocks), (std::vector<uint32_t>{1, 2, 3, 4}));
  const Bytes &m = blocks[2].data;
  ASSERT_EQ(m.size(), 79u);
  EXPECT_EQ(Bytes(m.begin(), m.begin() + 5), (Bytes{1, 1, 0, 12, 7}));
  EXPECT_EQ(Bytes(m.end() - 14, m.end()), (Bytes{10, 1, 11, 1, 12, 1, 13, 1, 14, 1, 15, 1, 16, 1}));
  unlink(path.c_str());
}

// Regions out of order still get a width that holds the largest line.
TEST_F(WriterFixture, InactiveWidthFromLargestLine) {
  std::string path = dbTestPath("inactive.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
  vdbwFileBegin("i.c", VDB_KIND_CODE_FILE);
  vdbwInactive(200, 300);
  vdbwInactive(4, 5);
  vdbwWriteFile(0);
  vdbwClose();
  std::vector<Block> blocks = readBlocks(path);
  ASSERT_EQ(kindsOf(blocks), (std::vector<uint32_t>{1, 2, 6, 4}));
  EXPECT_EQ(blocks[2].data, (Bytes{2, 0, 0, 0, 2, 0, 200, 1, 44, 0, 4, 0, 5}));
  unlink(path.c_str());
}

// Two files, then a reset in the middle of a third (a cancelled run): the begun file
// is dropped, the project block still comes last and the lock byte is cleared.
TEST_F(WriterFixture, BlockOrderAndCancelledRun) {
  std::string path = dbTestPath("order.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
  for (const char *name : {"a.c", "b.c"}) {
    unsigned long rec = metFileBegin();
    metFileEnd(name);
    vdbwFileBegin(name, VDB_KIND_CODE_FILE);
    vdbwInactive(1, 2);
    vdbwWriteFile(rec);
  }
  metFileBegin();
  vdbwFileBegin("c.c", VDB_KIND_CODE_FILE);
  EXPECT_EQ(dbReadAll(path)[8], 1);
  vdbwReset();
  std::vector<Block> blocks = readBlocks(path);
  EXPECT_EQ(kindsOf(blocks), (std::vector<uint32_t>{1, 2, 3, 6, 1, 2, 3, 6, 4}));
  EXPECT_EQ(blocks[8].data, (Bytes{1, 4, 7, 0, 0, 0, 0, 8, 0, 0, 0, 3, 9, 0, 0, 0, 0, 13, 0, 0, 0, 0}));
  EXPECT_EQ(dbReadAll(path)[8], 0);
  unlink(path.c_str());
}

// A second analysis (another process) cannot replace a database that a live writer
// holds; the holder goes on writing a whole database.
TEST_F(WriterFixture, SecondWriterRefused) {
  std::string path = dbTestPath("second.vdb");
  ASSERT_EQ(vdbwSetOutput(path.c_str()), 0);
  vdbwFileBegin("a.c", VDB_KIND_CODE_FILE);
  vdbwWriteFile(0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(vdbfOutputOpen(path.c_str()) == VDBF_LOCKED ? 0 : 1);
  int st = 0;
  waitpid(child, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  vdbwFileBegin("b.c", VDB_KIND_CODE_FILE);
  vdbwWriteFile(0);
  vdbwClose();
  EXPECT_EQ(vdbwStatus(), 0);
  EXPECT_EQ(kindsOf(readBlocks(path)), (std::vector<uint32_t>{1, 2, 1, 2, 4}));
  unlink(path.c_str());
}

// A block that fails part-way is cut off, the rest of that file is skipped, later files
// follow the last whole block, and the failure stays latched.
TEST_F(WriterFixture, FailedWriteIsLatched) {
  std::string path = dbTestPath("failed.vdb");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    if (vdbwSetOutput(path.c_str()) != 0) _exit(20);
    vdbwFileBegin("a.c", VDB_KIND_CODE_FILE);
    vdbwWriteFile(0);
    struct stat sb;
    stat(path.c_str(), &sb);
    struct rlimit old, small;
    getrlimit(RLIMIT_FSIZE, &old);
    small = old;
    small.rlim_cur = (rlim_t)sb.st_size + 30;
    setrlimit(RLIMIT_FSIZE, &small);
    vdbwFileBegin("b.c", VDB_KIND_CODE_FILE);
    for (int i = 0; i < 50; i++)
      vdbwEntityAdd("x", "x", nullptr, VDB_KIND_GLOBAL_OBJECT, nullptr, 0);
    vdbwWriteFile(0);
    setrlimit(RLIMIT_FSIZE, &old);
    int afterFailure = vdbwStatus();
    vdbwFileBegin("c.c", VDB_KIND_CODE_FILE);
    vdbwWriteFile(0);
    vdbwClose();
    _exit(afterFailure == VDBW_WRITE_FAILED ? vdbwStatus() : 21);
  }
  int st = 0;
  waitpid(child, &st, 0);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), VDBW_WRITE_FAILED);
  std::vector<Block> blocks = readBlocks(path);
  EXPECT_EQ(kindsOf(blocks), (std::vector<uint32_t>{1, 2, 1, 2, 4}));
  if (blocks.size() == 5) {
    EXPECT_EQ(blocks[2].name, "c.c");
  }
  unlink(path.c_str());
}

// When the fresh database can only be opened read-only, the writer refuses it (and
// releases the record the open made).
TEST_F(WriterFixture, ReadOnlyDatabaseRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens read-only files for writing";
  std::string path = dbTestPath("readonly.vdb");
  mode_t old = umask(0222);
  int status = vdbwSetOutput(path.c_str());
  umask(old);
  EXPECT_EQ(status, VDBF_LOCKED);
  EXPECT_FALSE(vdbfOutputIsOpen());
  chmod(path.c_str(), 0644);
  unlink(path.c_str());
}

namespace {
void setDebug(const char *setting) {
  char prog[] = "test", flag[] = "-DEBUG";
  std::string value = setting;
  char *argv[] = {prog, flag, value.data(), nullptr};
  int argc = 3;
  debugArgs(&argc, argv);
}
}  // namespace

TEST_F(WriterFixture, TraceLines) {
  vdbwInit();
  metInit();
  setDebug("vdbw:trace");
  setDebug("met:function");
  setDebug("met:file");
  setDebug("met:class");
  testing::internal::CaptureStdout();
  unsigned long rec = metFileBegin();
  metLine(3, 1, 1);
  metControl(3, MET_IF);
  metClass("S");
  metFunction(2, 4, "f");
  metFileEnd("t.c");
  vdbwFileBegin("t.c", VDB_KIND_CODE_FILE);
  vdbwEntityAdd("f", "f", nullptr, VDB_KIND_FUNCTION, nullptr, 0);
  vdbwWriteFile(rec);
  std::string out = testing::internal::GetCapturedStdout();
  setDebug("vdbw:trace=off");
  setDebug("met:function=off");
  setDebug("met:file=off");
  setDebug("met:class=off");
  EXPECT_EQ(out,
            "Met: Class 'S'\n"
            "Met: Function 'f' (2-4)\n"
            "Met:   Lines=3,1,1\n"
            "Met:   Cyclo=2,2,2\n"
            "Met: File 't.c'\n"
            "Met:   Lines=4\n"
            "Met:   Avg Lines=3,1,1\n"
            "Met:   Avg Cyclo=2,2,2\n"
            "Vdbw: ents=2  refs=0  aux=12\n");
}
