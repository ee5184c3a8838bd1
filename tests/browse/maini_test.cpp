// The browser interface layer and text diagrams on a small database with the test views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/diag.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "browse/option.h"
#include "browse/textdiag.h"
#include "browse/view.h"
#include "browsefixture.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

// The small database is written once per suite into a temporary folder. Each test sets the test
// views' configuration, then opens that database. TearDown's mainiReset closes the database and
// drops what the test built, so no history, diagram or list carries into the next test.
class Browse : public ::testing::Test {
 protected:
  // Shared by every test of the suite; created in SetUpTestSuite and deleted in TearDownTestSuite.
  static bfx::TempDir *tmp;
  static std::string db;

  static void SetUpTestSuite() {
    bfx::start();
    tmp = new bfx::TempDir;
    db = tmp->path("small.vdb");
    // ASSERT in a static set-up only leaves this function; if the write fails, each test's open in
    // SetUp fails instead.
    ASSERT_TRUE(bfx::writeDb(db, bfx::smallProject()));
  }
  static void TearDownTestSuite() {
    delete tmp;
    tmp = nullptr;
  }
  void SetUp() override {
    // Set before the open; the view names and locator groups the tests expect come from this file.
    mainSetConfigOverride(bfx::dataFile("views.cfg").c_str());
    const char *error = nullptr;
    // OpentheDatabase gives 1 on success and may fill error with the reason otherwise.
    ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1) << (error ? error : "");
  }
  void TearDown() override {
    mainiReset();
    // Cleared so the override does not reach tests outside this suite.
    mainSetConfigOverride(nullptr);
  }

  // Appends the entity of that name and gives its entry number.
  static int entry(const char *name) {
    // Uses EXPECT rather than ASSERT so a missing name still returns a number. The count is the
    // new entry's number only because additions go to the end and entries are numbered from 1.
    EXPECT_TRUE(mainiHistoryAddByName(name, nullptr, 0, 0, 0)) << name;
    return mainiHistoryCount();
  }
  static std::string take(char *text) {
    std::string out = text ? text : "<none>";
    memFree(text, "take");
    return out;
  }
};

bfx::TempDir *Browse::tmp = nullptr;
std::string Browse::db;

TEST_F(Browse, HistoryEntriesNameTheirEntities) {
  int before = mainiHistoryCount();
  int a = entry("main");
  int b = entry("main");
  EXPECT_EQ(b, a + 1);  // the same entity twice gives two entries
  int h = entry("helper");
  // Revisiting appends a new entry for the same entity, so the last entry holds the same entity
  // pointer as entry h. The four additions are main, main, helper and the revisited helper.
  EXPECT_EQ(mainiHistoryRevisit(h), LS_OK);
  int again = mainiHistoryCount();
  VdbfEntity *first = nullptr, *second = nullptr;
  mainiHistoryGet(h, &first);
  mainiHistoryGet(again, &second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(again, before + 4);

  char *name = nullptr;
  ASSERT_TRUE(mainiHistoryName(a, &name));
  EXPECT_EQ(take(name), "main");
  EXPECT_STREQ(mainiHistoryShortName(h), "helper");

  // Nothing below appends, and numbers beyond the last entry give nothing.
  int count = mainiHistoryCount();
  name = nullptr;
  EXPECT_FALSE(mainiHistoryName(count + 1, &name));
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(mainiHistoryShortName(count + 1), nullptr);
  EXPECT_EQ(mainiHistoryRevisit(count + 1), LS_BAD_POSITION);
  EXPECT_FALSE(mainiHistoryAddByName("", nullptr, 0, 0, 0));
  EXPECT_FALSE(mainiHistoryAddByName("no_such_entity", nullptr, 0, 0, 0));
  // 31 and 12 are query arguments; only the 0 or 1 results are checked, with 1 given for an entry
  // that does not exist.
  EXPECT_EQ(mainiHistoryQuery(count + 1, 31), 1);
  char *file = memStr("stale", "test");
  // file holds a string before the call; the expected null shows the call overwrites it on
  // failure.
  EXPECT_EQ(getEntityFilenameFromHistoryEntity(count + 1, &file), 0);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(mainiHistoryFileAndLine(count + 1, &file), -1);
  EXPECT_EQ(mainiHistoryCount(), count);

  EXPECT_TRUE(mainiHistoryHasFile(a));
  long line = mainiHistoryFileLine(a, &file);
  EXPECT_EQ(take(file), "/src/proj/a.c");
  EXPECT_EQ(line, 10);
  mainiHistoryFilename(a, &file);
  EXPECT_EQ(take(file), "/src/proj/a.c");
}

TEST_F(Browse, PopupsListTheViewsThatApply) {
  struct Entry {
    const char *text;
    unsigned char checked;
    int view;
  };
  struct Case {
    const char *entity;
    std::vector<Entry> entries;
  };
  // View order: Callee Calls 1, Calls 2, Declaration 3, derived classes 4, Includes 5,
  // Invocation 6, Listing 7, Members 8, System 9, uses 10.
  const Case cases[] = {
      // The alias is checked by the entity it leads to (helper, which calls nothing).
      {"main",
       {{"View Callee Calls", 0, 1}, {"View Calls", 1, 2}, {"View Declaration", 1, 3}, {"View Invocation", 1, 6}, {"View Listing", 1, 7}, {"View System", 0, 9}, {"View uses", 1, 10}}},
      // helper calls nothing: the alias finds no related entity, Calls applies unchecked.
      {"helper",
       {{"View Calls", 0, 2}, {"View Declaration", 1, 3}, {"View Invocation", 0, 6}, {"View Listing", 1, 7}, {"View System", 0, 9}, {"View uses", 1, 10}}},
      {"count", {}},  // no view starts at a global object
  };
  for (const Case &c : cases) {
    int n = entry(c.entity);
    int count = mainiHistoryCount();
    ViewPopup popup;
    // Building a popup never appends to the history, unlike the file and entity-list popups later
    // on.
    ASSERT_TRUE(mainiHistoryViewPopup(n, &popup));
    EXPECT_EQ(mainiHistoryCount(), count);
    ASSERT_EQ(popup.count, static_cast<int>(c.entries.size())) << c.entity;
    for (int i = 0; i < popup.count; i++) {
      EXPECT_STREQ(popup.texts[i], c.entries[i].text) << c.entity;
      EXPECT_EQ(popup.checked[i], c.entries[i].checked) << c.entity << " " << c.entries[i].text;
      EXPECT_EQ(popup.views[i], c.entries[i].view) << c.entity;
      // A view is listed only when it can start at the entity. mainiViewApplies answers true
      // exactly for the checked entries.
      EXPECT_EQ(mainiViewApplies(n, popup.views[i]), c.entries[i].checked == 1);
    }
    mainiPopupFree(&popup);
  }
  ViewPopup none;
  // none is uninitialised; the expected count of 0 shows that a failed build still writes the
  // count.
  EXPECT_FALSE(mainiHistoryViewPopup(mainiHistoryCount() + 1, &none));
  EXPECT_EQ(none.count, 0);
  EXPECT_FALSE(mainiViewApplies(1, 99));
}

TEST_F(Browse, ViewsByNameAndMainViews) {
  struct Case {
    const char *name;
    int number;
  };
  const Case cases[] = {{"DERIVED CLASSES", 4}, {"derived classes", 4}, {"calls", 2}, {"Uses", 10}, {"nope", 0}};
  // Lookup ignores case and gives 0 for an unknown name.
  for (const Case &c : cases) EXPECT_EQ(mainiViewFind(c.name), c.number) << c.name;
  // Main is true unless a view says otherwise: uses, Listing and Includes are not main.
  EXPECT_EQ(mainwx_getViewCount(), 7);
  char *text = memStr("old", "test");
  mainwx_getViewString(3, &text);
  EXPECT_STREQ(text, "Declaration");
  mainwx_getViewString(5, &text);
  EXPECT_STREQ(text, "Invocation");
  mainwx_getViewString(8, &text);
  EXPECT_EQ(text, nullptr);
}

TEST_F(Browse, OpenViewReturnsTheViewKind) {
  int n = entry("main");
  struct Case {
    const char *view;
    int kind;
  };
  // Members and derived classes do not apply to the function main (they are absent from its
  // popup), so opening them gives 0. No open appends to the history.
  const Case cases[] = {
      {"Calls", VIEW_TEXT},
      {"Declaration", VIEW_DECL},
      {"Invocation", VIEW_TREE},
      {"Listing", VIEW_LIST},
      {"System", VIEW_SYSTEM},
      {"Callee Calls", VIEW_TEXT},
      {"Members", 0},
      {"derived classes", 0},
  };
  for (const Case &c : cases) {
    int count = mainiHistoryCount();
    EXPECT_EQ(mainiOpenView(mainiViewFind(c.view), n, 0, nullptr), c.kind) << c.view;
    EXPECT_EQ(mainiHistoryCount(), count) << c.view;
  }
  // The alias opened the text view for helper, the entity main calls.
  TextDiag *current = text_diagCurrent();
  ASSERT_NE(current, nullptr);
  // Callee Calls, opened last, is an alias; the diagram it made is for helper, and it became the
  // current text diagram.
  EXPECT_STREQ(current->title, "Calls of helper");
  EXPECT_EQ(mainiOpenView(99, n, 0, nullptr), 0);
  EXPECT_EQ(mainiOpenView(mainiViewFind("Calls"), mainiHistoryCount() + 1, 0, nullptr), 0);
  int records = diagOpenCount();
  // Printing builds a diagram and drops it, so neither the open-record count nor the current text
  // diagram changes.
  mainiPrintView(mainiViewFind("Calls"), n, nullptr);  // stand-alone: built and dropped
  EXPECT_EQ(diagOpenCount(), records);
  EXPECT_EQ(text_diagCurrent(), current);
}

TEST_F(Browse, TextDiagramLinesAndAccessors) {
  int n = entry("main");
  ASSERT_EQ(mainiOpenView(mainiViewFind("Calls"), n, 0, nullptr), VIEW_TEXT);
  // The slot number of the Calls diagram just opened, used below to close it.
  int number = text_diagListCount();
  char *text = nullptr;
  get_TextDrawingTitle(&text);
  EXPECT_EQ(take(text), "Calls of main");
  get_TextDrawingIntro(&text);
  EXPECT_EQ(take(text), "Calls made by main");
  ASSERT_EQ(get_TextDrawingLineCount(), 2);
  const char *expected[] = {"    Call        FILE: a.c   LINE: 12     helper",
                            "    Call        FILE: a.c   LINE: 14     helper"};
  for (long i = 1; i <= 2; i++) {
    unsigned long line = 0;
    const char *group = nullptr, *file = nullptr, *shortName = nullptr, *lineText = nullptr;
    ASSERT_TRUE(get_TextDrawingLine(i, &line, &group, &file, &shortName, &lineText));
    EXPECT_STREQ(lineText, expected[i - 1]);
    EXPECT_EQ(line, i == 1 ? 12u : 14u);
    EXPECT_STREQ(group, "Call");
    EXPECT_STREQ(file, "/src/proj/a.c");
    EXPECT_STREQ(shortName, "helper");
  }
  // Past the last line the call fails, and null output pointers are accepted in that case.
  EXPECT_FALSE(get_TextDrawingLine(3, nullptr, nullptr, nullptr, nullptr, nullptr));

  int count = mainiHistoryCount();
  ViewPopup popup;
  // The line index here counts from 0 (index 2 fails on two lines). Building the popup appends the
  // line's entity, helper, to the history; its six entries match helper's popup in the test above.
  ASSERT_TRUE(get_TextDrawingLinePopup(0, 0, &popup));
  EXPECT_EQ(mainiHistoryCount(), count + 1);
  EXPECT_STREQ(mainiHistoryShortName(count + 1), "helper");
  EXPECT_EQ(popup.count, 6);
  mainiPopupFree(&popup);
  EXPECT_FALSE(get_TextDrawingLinePopup(0, 2, &popup));
  EXPECT_EQ(popup.count, 0);
  // Appends the diagram's own entity, main.
  EXPECT_TRUE(text_diagEntityToHistory());
  EXPECT_STREQ(mainiHistoryShortName(count + 2), "main");

  // A text view whose relation reaches objects: uses lists Use and Set lines.
  ASSERT_EQ(mainiOpenView(mainiViewFind("uses"), n, 0, nullptr), VIEW_TEXT);
  ASSERT_EQ(get_TextDrawingLineCount(), 1);
  const char *lineText = nullptr;
  get_TextDrawingLine(1, nullptr, nullptr, nullptr, nullptr, &lineText);
  EXPECT_STREQ(lineText, "    Use         FILE: a.c   LINE: 13     count");

  // Closing keeps the other numbers; a closed number stays empty.
  text_diagClose(number);
  EXPECT_EQ(text_diagCurrent(), nullptr);
  EXPECT_EQ(get_TextDrawingLineCount(), 0);
  get_TextDrawingTitle(&text);
  EXPECT_EQ(text, nullptr);
  TextDiag *closed = nullptr;
  text_diagListGet(number, &closed);
  EXPECT_EQ(closed, nullptr);
  text_diagClose(number);  // nothing left to close
  text_diagSelect(number + 1);
  ASSERT_NE(text_diagCurrent(), nullptr);
  EXPECT_EQ(get_TextDrawingLineCount(), 1);
  EXPECT_TRUE(text_diagEntityToHistory());
}

TEST_F(Browse, ClosingTheDatabaseEmptiesEveryDiagramSlot) {
  int n = entry("main");
  ASSERT_EQ(mainiOpenView(mainiViewFind("Calls"), n, 0, nullptr), VIEW_TEXT);
  ASSERT_EQ(mainiOpenView(mainiViewFind("Declaration"), n, 0, nullptr), VIEW_DECL);
  int number = text_diagListCount();
  EXPECT_GE(diagOpenCount(), 2);
  // Closing the database closes every open diagram and empties every slot, but the number of slots
  // is unchanged.
  mainiReset();
  EXPECT_EQ(mainIsOpen(), 0);
  EXPECT_EQ(diagOpenCount(), 0);
  EXPECT_EQ(text_diagCurrent(), nullptr);
  TextDiag *slot = nullptr;
  text_diagListGet(number, &slot);
  EXPECT_EQ(slot, nullptr);
  text_diagClose(number);  // does nothing
  EXPECT_EQ(text_diagListCount(), number);
}

TEST_F(Browse, DiagramKeepsItsOwnCopyOfTheOptions) {
  int n = entry("main");
  ViewLog *view = viewByNumber(mainiViewFind("Calls"));
  VdbfEntity *entity = nullptr;
  mainiHistoryGet(n, &entity);
  ViewConfig *configuration = nullptr;
  // A configuration is started directly so diagNew can be given an option list of the test's own.
  viewStartConfig(view, entity, &configuration);
  ASSERT_NE(configuration, nullptr);

  OptionList *options = optionListNew();
  OptionValue *one = optionListAdd(options, memStr("Depth", "test"), memStr("1", "test"), nullptr);
  OptionValue *two = optionListAdd(options, memStr("Depth", "test"), memStr("2", "test"), nullptr);
  optionListSet(options, one);
  ASSERT_EQ(diagNew(configuration, entity, DIAG_SCREEN, options), VIEW_TEXT);
  Diag *diagram = text_diagCurrent()->diagram;
  // given keeps the caller's list pointer, while options is a separate copy. Changing the caller's
  // current value afterwards leaves the copy's "1".
  EXPECT_EQ(diagram->given, options);
  EXPECT_NE(diagram->options, options);
  EXPECT_TRUE(optionListSet(options, two));
  OptionEntry *copied = nullptr;
  optionListFind(diagram->options, "Depth", &copied);
  ASSERT_NE(copied, nullptr);
  const char *current = nullptr;
  optionInfo(copied, nullptr, nullptr, nullptr, nullptr, nullptr, &current);
  EXPECT_STREQ(current, "1");
  optionValueDestroy(one);
  optionValueDestroy(two);
  // The diagram still points at the given list, so the diagram is dropped first and the list
  // destroyed after.
  mainiReset();  // the diagram goes before the options it was given
  optionListDestroy(options);
}

TEST_F(Browse, DispatchOfKindsWithoutDrawing) {
  int n = entry("main");
  VdbfEntity *entity = nullptr;
  mainiHistoryGet(n, &entity);
  struct Case {
    const char *view;
    int kind;
    bool kept;
  };
  const Case cases[] = {{"Listing", VIEW_LIST, true}, {"System", VIEW_SYSTEM, true}, {"Callee Calls", VIEW_TEXT, true}};
  for (const Case &c : cases) {
    ViewConfig *configuration = nullptr;
    viewStartConfig(viewByNumber(mainiViewFind(c.view)), entity, &configuration);
    int records = diagOpenCount();
    EXPECT_EQ(diagNew(configuration, entity, DIAG_SCREEN, nullptr), c.kind) << c.view;
    // Each view, the Callee Calls alias included, adds exactly one open record.
    EXPECT_EQ(diagOpenCount(), records + 1) << c.view;  // the alias record is replaced by its target's
  }
  // A printed text diagram is built and destroyed at once; nothing is listed.
  ViewConfig *configuration = nullptr;
  viewStartConfig(viewByNumber(mainiViewFind("Calls")), entity, &configuration);
  int records = diagOpenCount();
  int slots = text_diagListCount();
  EXPECT_EQ(diagNew(configuration, entity, DIAG_POSTSCRIPT, nullptr), VIEW_TEXT);
  EXPECT_EQ(diagOpenCount(), records);
  EXPECT_EQ(text_diagListCount(), slots);
  // Without a database nothing is opened.
  mainiReset();
  EXPECT_EQ(diagNew(configuration, entity, DIAG_SCREEN, nullptr), 0);
}

// Once the modules are started (browse/main.cpp), every kind that the table says draws has
// its functions, whole, and no other kind has any: a kind whose module is not started
// would open "No Drawing" in the window.
TEST_F(Browse, EveryKindThatDrawsHasItsFunctions) {
  // The loop includes VIEW_KIND_END. Any kind that draws must set all four functions, or the
  // window would have nothing to call.
  for (int kind = 0; kind <= VIEW_KIND_END; ++kind) {
    const DiagKind *core = diagKindFunctions(kind);
    EXPECT_EQ(core != nullptr, viewKindDrawing(kind) != VIEW_DRAWS_NONE) << "kind " << kind;
    if (!core) continue;
    EXPECT_TRUE(core->open && core->listCount && core->select && core->close) << "kind " << kind;
  }
}

TEST_F(Browse, LocatorKindGroupsAndFiles) {
  // Three groups, numbered from 1. Group numbers 0 and 4 are out of range and give no title and a
  // count of 0.
  ASSERT_EQ(mainiLocatorKindsLoad(), 3);
  const char *title = nullptr;
  ASSERT_TRUE(mainiLocatorKindTitle(2, &title));
  EXPECT_STREQ(title, "Functions");
  EXPECT_FALSE(mainiLocatorKindTitle(4, &title));
  EXPECT_EQ(mainiLocatorKindCount(0), 0);
  EXPECT_EQ(mainiLocatorKindCount(4), 0);
  int functions = mainiLocatorKindCount(2);
  ASSERT_GT(functions, 0);
  // The caller supplies an array sized by mainiLocatorKindCount, which mainiLocatorKindNames
  // fills.
  std::vector<const char *> names(static_cast<size_t>(functions));
  ASSERT_TRUE(mainiLocatorKindNames(2, names.data()));
  bool hasFunction = false;
  for (const char *name : names) hasFunction |= std::string(name) == "Function";
  EXPECT_TRUE(hasFunction);

  ASSERT_EQ(mainiLocatorFilesLoad(), 2);  // "~Unresolved" keeps unresolved headers out
  const char *fileKinds[2] = {};
  mainiLocatorFileKindNames(fileKinds);
  EXPECT_STREQ(fileKinds[0], "Code File");
  EXPECT_STREQ(fileKinds[1], "Header File");

  mainiAllFilesEnsure();
  ASSERT_EQ(mainiAllFilesCount(), 2);
  int a = get_FileEntityIndex("/src/proj/a.c");
  int b = get_FileEntityIndex("/src/proj/b.h");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  struct Case {
    const char *path;
    int index;
  };
  const Case cases[] = {
      {"/elsewhere/b.h", b},  // by the name without directory
      {"/SRC/proj/a.c", a},   // only the leaf matches
      {"/src/proj/A.c", -1},  // differs in the leaf's case
      {"", -1},
      {nullptr, -1},
  };
  // Files match only by the leaf name, with its case. The directory is ignored, and an empty path,
  // a null path or a different leaf gives -1.
  for (const Case &c : cases) EXPECT_EQ(get_FileEntityIndex(c.path), c.index) << (c.path ? c.path : "null");

  const char *longName = nullptr;
  // Gives the next file's index after the one passed, writing that file's name. At the last file
  // it gives -1 but still writes the name, and past the end it gives -1.
  EXPECT_EQ(mainiAllFilesNext(&longName, 1), 2);
  EXPECT_EQ(mainiAllFilesNext(&longName, 2), -1);  // the last file still gives its name
  EXPECT_NE(longName, nullptr);
  EXPECT_EQ(mainiAllFilesNext(&longName, 3), -1);

  EXPECT_EQ(mainiFileQuery("/src/proj/a.c", 31), 0);
  EXPECT_EQ(mainiFileQuery("/src/proj/a.c", 12), 1);
  EXPECT_EQ(mainiFileQuery("/src/proj/zz.c", 31), 1);
  EXPECT_EQ(mainiFileQuery("", 31), 1);

  int count = mainiHistoryCount();
  // There are only two files, so index 3 is refused.
  EXPECT_FALSE(mainiFileToHistory(3));
  ViewPopup popup;
  EXPECT_FALSE(mainiFileViewPopup(0, &popup));
  EXPECT_EQ(mainiHistoryCount(), count);
  // A successful file popup appends the file's entity to the history, while a failed one (index 0)
  // does not.
  ASSERT_TRUE(mainiFileViewPopup(a, &popup));
  EXPECT_EQ(mainiHistoryCount(), count + 1);
  EXPECT_EQ(mainiHistoryQuery(count + 1, 31), 0);
  EXPECT_EQ(mainiHistoryQuery(count + 1, 29), 1);
  // a.c: Declaration applies; Includes applies and is checked (a.c includes b.h).
  ASSERT_EQ(popup.count, 2);
  EXPECT_STREQ(popup.texts[0], "View Declaration");
  EXPECT_STREQ(popup.texts[1], "View Includes");
  EXPECT_EQ(popup.checked[1], 1);
  mainiPopupFree(&popup);
}

TEST_F(Browse, CurrentEntityList) {
  mainiLocatorKindsLoad();
  // The last argument limits how many entities are listed: 0 lists none, 2 lists the first two,
  // and -1 lists all. Each build replaces the previous list.
  EXPECT_EQ(mainiEntityListBuild(nullptr, 0, 0), 0);
  ASSERT_EQ(mainiEntityListBuild(nullptr, 0, 2), 2);
  int all = mainiEntityListBuild(nullptr, 0, -1);
  EXPECT_GE(all, 5);
  ASSERT_EQ(mainiEntityListBuild(nullptr, 0, 2), 2);

  std::vector<std::string> names;
  for (int i = 1; i <= 2; i++) {
    char *text = nullptr;
    ASSERT_TRUE(get_anEntityname(i, &text, 0));
    names.push_back(take(text));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"main", "helper"}));
  char *text = memStr("old", "test");
  // Beyond the list's end the call fails and sets the text it was given to null.
  EXPECT_FALSE(get_anEntityname(3, &text, 0));
  EXPECT_EQ(text, nullptr);
  ASSERT_TRUE(get_anEntitysKind(1, &text));
  EXPECT_EQ(take(text), "Function");
  text = nullptr;
  // Gives the declaring file's leaf name. maini_get_Entity_Filename gives the full path and
  // returns the line.
  mainiEntityListDeclaredIn(1, &text);
  EXPECT_EQ(take(text), "a.c");
  long line = maini_get_Entity_Filename(1, &text);
  EXPECT_EQ(take(text), "/src/proj/a.c");
  EXPECT_EQ(line, 10);

  const int positions[] = {2, 1};
  // The search looks only at the given positions. It gives 0 when no name matches.
  EXPECT_EQ(mainiEntityListFind(positions, 2, "main", nullptr, 0, 0, 0), 1);
  EXPECT_EQ(mainiEntityListFind(positions, 2, "nothing", nullptr, 0, 0, 0), 0);

  int count = mainiHistoryCount();
  ViewPopup popup;
  EXPECT_FALSE(mainiEntityListViewPopup(3, &popup));
  EXPECT_EQ(mainiHistoryCount(), count);
  // Entity-list popups append the entity to the history; main's popup has the same seven entries
  // as in the popup test.
  ASSERT_TRUE(mainiEntityListViewPopup(1, &popup));
  EXPECT_EQ(mainiHistoryCount(), count + 1);
  EXPECT_EQ(popup.count, 7);
  mainiPopupFree(&popup);
  EXPECT_EQ(mainiEntityListOpenView(mainiViewFind("Calls"), 1, nullptr), VIEW_TEXT);
  // The list holds only two entities, so position 5 opens nothing.
  EXPECT_EQ(mainiEntityListOpenView(mainiViewFind("Calls"), 5, nullptr), 0);

  // The database's close drops the lists that hold its entities.
  mainiReset();
  EXPECT_EQ(mainiEntityListCount(), 0);
  EXPECT_EQ(mainiAllFilesCount(), 0);
}

TEST_F(Browse, LibrariesLanguageAndPaths) {
  mainiLibrariesLoad();
  EXPECT_EQ(mainiLibraryCount(), 0);
  // library starts as its own address, so the expected null proves the failed get wrote it.
  void *library = &library;
  EXPECT_NE(mainiLibraryGet(1, &library), 0);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(mainiLibraryFind("lib"), 0);
  EXPECT_EQ(mainiGetLibrarySrcDir(), nullptr);
  EXPECT_EQ(mainGetLanguage(), MAIN_LANG_C);
  EXPECT_STREQ(mainiGetLanguageName(), "C");
  // Loading all entities twice gives the same count, so a repeated load does not add to the first.
  EXPECT_EQ(mainiAllEntitiesLoad(nullptr, 0), mainiAllEntitiesLoad(nullptr, 0));

  auto endsWith = [](const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  // The HTML folder is the directory followed by "/", the project and "_html". A trailing slash on
  // the index's directory is not doubled, and a null directory gives null.
  EXPECT_EQ(take(mainiGetHtmlDir("/out/x", "proj")), "/out/x/proj_html");
  EXPECT_EQ(take(mainiGetHtmlIndex("/out/x/")), "/out/x/index.html");
  EXPECT_EQ(mainiGetHtmlIndex(nullptr), nullptr);
  EXPECT_TRUE(endsWith(take(mainiGetManualIndex("varnlok_c")), "/doc/manuals/html/varnlok_c/manual/index.html"));
  EXPECT_TRUE(endsWith(take(mainiGetManualPdf("varnlok_c")), "/doc/manuals/pdf/varnlok_c.pdf"));
  EXPECT_TRUE(endsWith(take(mainiGetQuickstartIndex("varnlok_c")), "/doc/manuals/html/varnlok_c/quickstart/index.html"));
  EXPECT_TRUE(endsWith(take(mainiGetSamplePath("fastgrep", "fastgrep.vdb", "varnlok_c")),
                       "/sample/varnlok_c/fastgrep/fastgrep.vdb"));
  EXPECT_TRUE(endsWith(take(mainiGetSampleHtmlIndex("fastgrep", "varnlok_c")), "/sample/varnlok_c/fastgrep/html/index.html"));
  // Without a sample name, no path is built.
  EXPECT_EQ(mainiGetSamplePath(nullptr, "fastgrep.vdb", "varnlok_c"), nullptr);
  // A long directory is no problem: no fixed-size buffer stands in the way.
  std::string deep = "/out/" + std::string(600, 'd');
  EXPECT_EQ(take(mainiGetHtmlIndex(deep.c_str())), deep + "/index.html");
}

}  // namespace
