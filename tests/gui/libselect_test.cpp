// The locator's library selection: the standard library, Select All, the chosen numbers and
// the settings keys of each database.
#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guicore/libselect.h"
#include "guitest.h"

namespace {

using guitest::TempDir;

TEST(LibrarySelection, StandardLibraryAndSelectAll)
{
    EXPECT_EQ(libStandardIndex({"app", "standard", "util"}), 1);
    EXPECT_EQ(libStandardIndex({"app", "Standard"}), -1);  // exact comparison
    EXPECT_EQ(libStandardIndex({}), -1);
    std::vector<bool> checked = {false, false, false};
    libSelectAll(checked, 1);  // the standard library keeps its state
    EXPECT_EQ(checked, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(libCheckedNumbers(checked), (std::vector<int>{1, 3}));
    EXPECT_TRUE(libCheckedNumbers({}).empty());
}

TEST(LibrarySelection, SavedPerDatabase)
{
    TempDir dir;
    IniFile ini("varnlok_c", dir.path.string(), 1);
    ini.WriteString(LIB_SETTINGS_SECTION, "/db/a.vdb_0", "old");
    ini.WriteString(LIB_SETTINGS_SECTION, "/db/a.vdb_1", "older");
    ini.WriteString(LIB_SETTINGS_SECTION, "/db/b.vdb_0", "other");
    libSelectionSave(ini, "/db/a.vdb", {"app", "standard", "util"}, {false, true, true}, 1);
    std::string v;
    ASSERT_EQ(ini.ReadString(LIB_SETTINGS_SECTION, "/db/a.vdb_0", v), 1);
    EXPECT_EQ(v, "standard");
    ASSERT_EQ(ini.ReadString(LIB_SETTINGS_SECTION, "/db/a.vdb_1", v), 1);
    EXPECT_EQ(v, "util");
    ASSERT_EQ(ini.ReadString(LIB_SETTINGS_SECTION, "/db/b.vdb_0", v), 1);
    EXPECT_EQ(v, "other");
    EXPECT_EQ(ini.CountEntries(LIB_SETTINGS_SECTION), 3);
    // Fewer libraries chosen later: the keys beyond them go.
    libSelectionSave(ini, "/db/a.vdb", {"app", "standard", "util"}, {true, false, false}, 1);
    EXPECT_EQ(ini.ReadString(LIB_SETTINGS_SECTION, "/db/a.vdb_1", v), 0);
    ASSERT_EQ(ini.ReadString(LIB_SETTINGS_SECTION, "/db/a.vdb_0", v), 1);
    EXPECT_EQ(v, "app");
}

}  // namespace
