// End to end: the example project analysed by vlkc, opened for browsing with the installed
// view configuration, every kind of popup built and every view that applies opened.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browse/diag.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "browse/textdiag.h"
#include "browse/view.h"
#include "browsefixture.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

class ExampleProject : public ::testing::Test {
 protected:
  bfx::TempDir tmp;
  std::string db;
  void SetUp() override {
    bfx::start();
    std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "vlkc is not built";
    db = tmp.path("example.vdb");
    ASSERT_EQ(bfx::runVlkc({"-q", "-db", db, "-i", "include", "-f", "example.lst"},
                           std::string(VLK_SOURCE_DIR) + "/examples"),
              0);
    mainSetConfigOverride(nullptr);  // the language's own configuration, c.cfg
    const char *error = nullptr;
    ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1) << (error ? error : "");
  }
  void TearDown() override { mainiReset(); }
};

TEST_F(ExampleProject, EveryPopupAndEveryViewThatApplies) {
  EXPECT_STREQ(mainiGetLanguageName(), "C");
  EXPECT_NE(mainiViewFind("Base Classes"), 0);
  EXPECT_NE(mainiViewFind("DERIVED CLASSES"), 0);

  // The view kinds the configuration defines.
  LsList *views = nullptr;
  viewList(&views);
  std::map<int, int> kindOfView;  // view number -> kind of its first configuration
  lsSetPos(views, LS_FIRST);
  while (lsHasCurrent(views)) {
    void *element = nullptr;
    lsGet(views, LS_CURRENT, &element);
    lsSetPos(views, LS_NEXT);
    ViewLog *view = static_cast<ViewLog *>(element);
    void *first = nullptr;
    lsGet(view->configurations, LS_FIRST, &first);
    int kind = 0;
    OptionList *options = nullptr;
    viewConfigInfo(static_cast<ViewConfig *>(first), &kind, &options);
    kindOfView[viewNumber(view)] = kind;
  }
  lsDestroy(views);
  ASSERT_FALSE(kindOfView.empty());

  // The locator: kind groups and the entities of each.
  int groups = mainiLocatorKindsLoad();
  ASSERT_GT(groups, 0);
  int listed = 0;
  for (int g = 1; g <= groups; g++) {
    const char *title = nullptr;
    EXPECT_TRUE(mainiLocatorKindTitle(g, &title));
    listed += mainiEntityListBuild(nullptr, 0, g);
  }
  EXPECT_GT(listed, 0);
  ASSERT_GT(mainiLocatorFilesLoad(), 0);
  mainiAllFilesLoad();
  ASSERT_GT(mainiAllFilesCount(), 0);
  EXPECT_GT(get_FileEntityIndex("main.c"), 0);

  // Popups: through the entity list (every entity), the history, the files and text lines.
  int entities = mainiEntityListBuild(nullptr, 0, -1);
  ASSERT_GT(entities, 0);
  std::set<int> kindsOpened;
  std::set<int> viewsOpened;
  for (int i = 1; i <= entities; i++) {
    ViewPopup popup;
    ASSERT_TRUE(mainiEntityListViewPopup(i, &popup));
    int n = mainiHistoryCount();
    ViewPopup again;
    ASSERT_TRUE(mainiHistoryViewPopup(n, &again));
    EXPECT_EQ(again.count, popup.count);
    mainiPopupFree(&again);
    for (int k = 0; k < popup.count; k++) {
      int view = popup.views[k];
      if (viewsOpened.count(view)) continue;
      viewsOpened.insert(view);
      int kind = mainiOpenView(view, n, 0, nullptr);
      if (kindOfView[view] != VIEW_ALIAS) {
        EXPECT_EQ(kind, kindOfView[view]) << popup.texts[k];
      }
      kindsOpened.insert(kindOfView[view]);
      if (kind == VIEW_TEXT) {
        long lines = get_TextDrawingLineCount();
        for (long m = 0; m < lines && m < 3; m++) {
          ViewPopup linePopup;
          EXPECT_TRUE(get_TextDrawingLinePopup(0, m, &linePopup));
          mainiPopupFree(&linePopup);
        }
      }
      mainiPrintView(view, n, nullptr);
    }
    mainiPopupFree(&popup);
  }
  for (int f = 1; f <= mainiAllFilesCount(); f++) {
    ViewPopup popup;
    ASSERT_TRUE(mainiFileViewPopup(f, &popup));
    mainiPopupFree(&popup);
  }
  // Every kind of view the configuration defines was opened for some entity.
  for (const auto &[view, kind] : kindOfView) EXPECT_TRUE(kindsOpened.count(kind)) << "view kind " << kind;
  EXPECT_TRUE(kindsOpened.count(VIEW_DECL));
  EXPECT_TRUE(kindsOpened.count(VIEW_TREE));

  // The main function: its popup offers the named main views, which open as drawn.
  ASSERT_TRUE(mainiHistoryAddByName("main", nullptr, 0, 0, 0));
  int n = mainiHistoryCount();
  ViewPopup popup;
  ASSERT_TRUE(mainiHistoryViewPopup(n, &popup));
  std::set<std::string> texts;
  for (int k = 0; k < popup.count; k++) texts.insert(popup.texts[k]);
  mainiPopupFree(&popup);
  EXPECT_TRUE(texts.count("View Invocation"));
  EXPECT_TRUE(texts.count("View Function Declaration"));
  EXPECT_EQ(mainiOpenView(mainiViewFind("Invocation"), n, 0, nullptr), VIEW_TREE);
  EXPECT_EQ(mainiOpenView(mainiViewFind("Function Declaration"), n, 0, nullptr), VIEW_DECL);

  // Closing drops every diagram.
  mainiReset();
  EXPECT_EQ(diagOpenCount(), 0);
  EXPECT_EQ(text_diagCurrent(), nullptr);
}

}  // namespace
