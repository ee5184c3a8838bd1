// Opening databases for browsing: errors, configuration loading, one open at a time, and
// the diagram-printing command line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browse/diag.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "browse/mainwx.h"
#include "browse/textdiag.h"
#include "browse/view.h"
#include "browsefixture.h"
#include "database/qy.h"
#include "runtime/mem.h"

namespace {

class Open : public ::testing::Test {
 protected:
  bfx::TempDir tmp;
  std::string db;
  void SetUp() override {
    bfx::start();
    db = tmp.path("small.vdb");
    ASSERT_TRUE(bfx::writeDb(db, bfx::smallProject()));
    mainSetConfigOverride(bfx::dataFile("views.cfg").c_str());
  }
  void TearDown() override {
    mainiReset();
    mainSetConfigOverride(nullptr);
  }
};

TEST_F(Open, ErrorTextsOfFailedOpens) {
  std::string bad = tmp.write("bad.vdb", "this is not a database at all, not even close\n");
  std::ifstream in(db, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 10u);
  std::string cut = tmp.write("cut.vdb", bytes.substr(0, bytes.size() - 1));
  std::string lockedBytes = bytes;
  lockedBytes[8] = 1;  // the lock byte of a writer that has not closed the file
  std::string locked = tmp.write("locked.vdb", lockedBytes);
  lockedBytes[8] = 0x5a;  // no writer sets anything but 0 or 1: damage
  std::string badLock = tmp.write("badlock.vdb", lockedBytes);
  // The first reference block (blocks after the 9-byte header: length, kind, a word and
  // the name's length, 4 bytes each, big-endian; then the name and the data): its name
  // changed so that it belongs to no file, or its first record zeroed.
  auto be32 = [&](size_t at) {
    return (size_t)(unsigned char)bytes[at] << 24 | (size_t)(unsigned char)bytes[at + 1] << 16 |
           (size_t)(unsigned char)bytes[at + 2] << 8 | (size_t)(unsigned char)bytes[at + 3];
  };
  size_t refData = 0, refLength = 0;
  for (size_t at = 9; at + 16 <= bytes.size() && !refData;) {
    size_t data = at + 16 + be32(at + 12), length = be32(at);
    if (be32(at + 4) == 2) refData = data, refLength = length;
    at = data + length;
  }
  ASSERT_GT(refLength, 16u);
  std::string orphanBytes = bytes, zeroedBytes = bytes;
  orphanBytes[refData - 2] ^= 1;  // the last letter of the name (a NUL ends it)
  zeroedBytes.replace(refData, 16, 16, '\0');
  std::string orphan = tmp.write("orphan.vdb", orphanBytes);
  std::string zeroed = tmp.write("zeroed.vdb", zeroedBytes);
  struct Case {
    std::string file;
    const char *message;
  };
  const Case cases[] = {
      {tmp.path("missing.vdb"), "Unable to open database.\nDatabase does not exist or is unreadable."},
      {bad, "Unable to open database.\nDatabase has unsupported old format."},
      {cut,
       "Unable to open database.\nDatabase is corrupt: the file is cut short in the project metric block, or that "
       "block's length is damaged"},
      {locked, "Unable to open database.\nDatabase is locked by a running analysis."},
      {badLock, "Unable to open database.\nDatabase is corrupt: damaged lock byte"},
      // The checks every program applies: refused here as vlkdoc refuses them.
      {orphan, "Unable to open database.\nDatabase is corrupt: a reference block belongs to no file ('/src/proj/a.b')"},
      {zeroed,
       "Unable to open database.\nDatabase is corrupt: the reference block of '/src/proj/a.c' is damaged "
       "(entity 1: flags 4 where its references give 0)"},
  };
  for (const Case &c : cases) {
    const char *error = nullptr;
    EXPECT_EQ(OpentheDatabase(c.file.c_str(), &error), 0);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, c.message);
    EXPECT_EQ(mainIsOpen(), 0);
    EXPECT_EQ(mainGetLanguage(), 0);
  }
  const char *error = nullptr;
  EXPECT_EQ(OpentheDatabase(db.c_str(), &error), 1);
  EXPECT_EQ(error, nullptr);  // the last error is cleared by the next open
}

TEST_F(Open, NameTakesTheDatabaseExtension) {
  const char *error = nullptr;
  std::string other = tmp.path("small.txt");
  EXPECT_EQ(OpentheDatabase(other.c_str(), &error), 1);
  EXPECT_EQ(mainGetLanguage(), MAIN_LANG_C);
  EXPECT_STREQ(mainiGetLanguageName(), "C");
}

TEST_F(Open, NoFileNameChangesNothing) {
  const char *error = nullptr;
  ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1);
  const char *untouched = "untouched";
  error = untouched;
  EXPECT_EQ(OpentheDatabase(nullptr, &error), 0);
  EXPECT_EQ(error, untouched);
  EXPECT_EQ(mainIsOpen(), 1);  // the open database stays open and usable
  EXPECT_TRUE(mainiHistoryAddByName("main", nullptr, 0, 0, 0));
}

TEST_F(Open, ConfigurationErrorsCloseTheDatabaseAgain) {
  struct Case {
    std::string config;
    std::string message;
  };
  // A name that is no file is looked up in the configuration folder under the home.
  std::string missing = "nowhere.cfg";
  std::string missingPath = std::string(VLK_HOME_DIR) + "/conf/varnlok/configs/nowhere.cfg";
  std::string broken = bfx::dataFile("broken.cfg");
  const Case cases[] = {
      {missing, "unable to open config file '" + missingPath + "'"},
      {broken, "Syntax Error in config file '" + broken + "' at line 4 at token '}'"},
  };
  for (const Case &c : cases) {
    mainSetConfigOverride(c.config.c_str());
    const char *error = nullptr;
    EXPECT_EQ(OpentheDatabase(db.c_str(), &error), 0) << c.config;
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), c.message);
    EXPECT_EQ(mainIsOpen(), 0);
    EXPECT_EQ(diagOpenCount(), 0);
    // The database layer was closed too: nothing can be found any more.
    EXPECT_FALSE(mainiHistoryAddByName("main", nullptr, 0, 0, 0));
  }
  // The next open starts clean and works.
  mainSetConfigOverride(bfx::dataFile("views.cfg").c_str());
  const char *error = nullptr;
  ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1);
  EXPECT_TRUE(mainiHistoryAddByName("main", nullptr, 0, 0, 0));
  ViewPopup popup;
  ASSERT_TRUE(mainiHistoryViewPopup(mainiHistoryCount(), &popup));
  EXPECT_EQ(popup.count, 7);
  mainiPopupFree(&popup);
}

TEST_F(Open, SecondOpenClosesTheFirst) {
  std::string second = tmp.path("second.vdb");
  ASSERT_TRUE(bfx::writeDb(second, {{"/other/z.c", VDB_KIND_CODE_FILE, {{"zeta", "zeta", "int", VDB_KIND_FUNCTION, 0}}, {}, {}}}));
  const char *error = nullptr;
  ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1);
  ASSERT_TRUE(mainiHistoryAddByName("main", nullptr, 0, 0, 0));
  int n = mainiHistoryCount();
  ASSERT_EQ(mainiOpenView(mainiViewFind("Calls"), n, 0, nullptr), VIEW_TEXT);
  int number = text_diagListCount();
  ASSERT_EQ(OpentheDatabase(second.c_str(), &error), 1);
  // The first database's diagrams went with its close.
  TextDiag *slot = nullptr;
  text_diagListGet(number, &slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(text_diagCurrent(), nullptr);
  EXPECT_EQ(diagOpenCount(), 0);
  EXPECT_FALSE(mainiHistoryAddByName("main", nullptr, 0, 0, 0));
  EXPECT_TRUE(mainiHistoryAddByName("zeta", nullptr, 0, 0, 0));
  // Opening the same database again is as good as the first time.
  ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1);
  EXPECT_TRUE(mainiHistoryAddByName("main", nullptr, 0, 0, 0));
}

}  // namespace
