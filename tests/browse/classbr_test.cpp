// The class browser services on a small C++ project analysed by vlkc: displaying a class
// and its inherited members, member codes, declarations and definitions, parameters,
// bases and friends, and indexes out of range.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "browse/view.h"
#include "runtime/mem.h"
#include "zoofixture.h"

namespace {

using Names = std::vector<std::string>;

// Sizes the buffer by the display count of position p and copies the names out as strings.
Names memberNames(int p) {
  std::vector<const char *> names(static_cast<size_t>(mainiClassDisplayMemberCount(p)));
  EXPECT_TRUE(mainiClassMemberNames(p, names.data()));
  return Names(names.begin(), names.end());
}

// Index of the first member of list p with that name (-1 when none).
int member(int p, const char *name) {
  // Linear search, so a name listed twice, such as an inherited one, gives its first index.
  Names names = memberNames(p);
  for (size_t i = 0; i < names.size(); i++)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Reduces a path to its file name; null becomes "(none)" so a failed comparison prints something
// readable.
std::string leaf(const char *path) { return path ? std::filesystem::path(path).filename().string() : "(none)"; }

// Dog and Animal are history entry numbers: each is the history count right after its entry was
// appended.
class ClassBrowser : public zoo::Project {
 protected:
  int dog = 0, animal = 0;  // history entries
  int p = 0;                // Dog's displayed position
  void SetUp() override {
    zoo::Project::SetUp();
    // Stops when the zoo project's SetUp skipped or failed, before touching a database that may
    // not be open.
    if (IsSkipped() || HasFatalFailure()) return;
    mainiClassListLoad();
    int n = mainiClassFind("dog");  // found without regard to case
    ASSERT_GE(n, 0);
    ASSERT_TRUE(mainiClassToHistory(n));
    dog = mainiHistoryCount();
    int count = 0;
    // Dog gets a display position p whose list holds its own members.
    mainiClassDisplayAdd(dog, &p, &count);
    ASSERT_GT(p, 0);
    // Bases must be loaded before mainiClassSuperGet, which appends base 0, Animal, to history.
    ASSERT_EQ(mainiClassSupersLoad(dog), 1);
    ASSERT_TRUE(mainiClassSuperGet(0, nullptr, nullptr));
    animal = mainiHistoryCount();
  }
};

TEST_F(ClassBrowser, ClassListAndTests) {
  ASSERT_EQ(mainiClassListCount(), 3);
  Names list;
  for (int n = 0; n < 3; n++) {
    const char *name = nullptr;
    ASSERT_TRUE(mainiClassName(n, &name));
    list.push_back(name);
    EXPECT_TRUE(mainiClassListIsBrowsable(n)) << name;
  }
  // The three classes of the zoo project in list order.
  EXPECT_EQ(list, (Names{"Animal", "Dog", "Puppy"}));
  // The class search ignores case and gives the index in this list, -1 for no class.
  EXPECT_EQ(mainiClassFind("PUPPY"), 2);
  EXPECT_EQ(mainiClassFind("Cat"), -1);

  EXPECT_TRUE(mainiIsClass(dog));
  EXPECT_TRUE(mainiIsBrowsableClass(dog));
  EXPECT_FALSE(mainiIsClassMember(dog));
  EXPECT_FALSE(mainiHasParentClass(dog));
  EXPECT_TRUE(mainiClassIsAbstract(animal));
  EXPECT_FALSE(mainiClassIsAbstract(dog));
  EXPECT_EQ(mainiClassMemberCount(dog), 5);

  // History entries for members lead back to their class through mainiClassParentToHistory.
  ASSERT_TRUE(mainiClassMemberToHistory(p, member(p, "fetch")));
  int fetch = mainiHistoryCount();
  EXPECT_TRUE(mainiIsClassMember(fetch));
  EXPECT_FALSE(mainiIsClass(fetch));
  EXPECT_TRUE(mainiHasParentClass(fetch));
  ASSERT_TRUE(mainiClassParentToHistory(fetch));
  EXPECT_STREQ(mainiHistoryShortName(mainiHistoryCount()), "Dog");

  EXPECT_EQ(mainiClassOpenView(mainiViewFind("Base Classes"), dog), VIEW_TREE);

  struct Flag {
    int code;
    const char *text;
  };
  // Codes without a name give an empty string, from 0 through -1 and past the last named code, 20.
  const Flag flags[] = {{0, ""}, {1, "Abstract"}, {2, ""}, {3, "Const"}, {4, ""}, {5, "Private"}, {7, "Public"}, {9, ""}, {10, "Virtual"}, {11, ""}, {12, "Pure"}, {15, "Enumerator"}, {20, "Union"}, {21, ""}, {-1, ""}};
  for (const Flag &f : flags) EXPECT_STREQ(mainiClassFlagName(f.code), f.text) << f.code;
}

// The first browse appends the base's public members; the second finds the class displayed
// and splits its list at the same place, so the GUI shows the same own and inherited
// members both times.
TEST_F(ClassBrowser, SecondBrowseSplitsLikeTheFirst) {
  int history = mainiHistoryCount();
  int own = mainiClassDisplayMemberCount(p);
  ASSERT_EQ(own, 5);
  EXPECT_EQ(memberNames(p), (Names{"tricks", "count", "legs", "fetch", "wag"}));
  // The final 1 appends to position p; only Animal's legs is added, its private weight never.
  int inherited = mainiClassMembersLoad(animal, p, 1);
  EXPECT_EQ(inherited, 1);  // Animal's private weight is never listed
  EXPECT_EQ(memberNames(p), (Names{"tricks", "count", "legs", "fetch", "wag", "legs"}));

  int again = 0, ownAgain = 0;
  // Displaying Dog again returns false, with the same position and own count, and loading with 0
  // reports the inherited count without appending again.
  EXPECT_FALSE(mainiClassDisplayAdd(dog, &again, &ownAgain));
  EXPECT_EQ(again, p);
  EXPECT_EQ(ownAgain, own);
  EXPECT_EQ(mainiClassMembersLoad(animal, p, 0), inherited);
  EXPECT_EQ(mainiClassDisplayMemberCount(p), own + inherited);  // unchanged
  EXPECT_EQ(mainiHistoryCount(), history);                      // neither appends

  // Another class takes the next position; a derived class lists only what it may use.
  ASSERT_TRUE(mainiHistoryAddByName("Puppy", nullptr, 0, 0, 0));
  int puppy = mainiHistoryCount();
  int q = 0, puppyOwn = -1;
  // Puppy is new, so it takes the next position p + 1, with no members of its own.
  EXPECT_TRUE(mainiClassDisplayAdd(puppy, &q, &puppyOwn));
  EXPECT_EQ(q, p + 1);
  EXPECT_EQ(puppyOwn, 0);
  // From Dog only count, legs and fetch come; tricks and wag carry access code 5, which
  // mainiClassFlagName names Private, in MemberCodes.
  EXPECT_EQ(mainiClassMembersLoad(dog, q, 1), 3);
  EXPECT_EQ(mainiClassMembersLoad(animal, q, 1), 1);
  EXPECT_EQ(memberNames(q), (Names{"count", "legs", "fetch", "legs"}));
}

TEST_F(ClassBrowser, MemberCodes) {
  mainiClassMembersLoad(animal, p, 1);
  struct Case {
    int m;  // index in Dog's list
    int access, kind, isVirtual, isConst;
    const char *type;
  };
  // The codes are those mainiClassFlagName names: access 5 Private and 7 Public, virtual 12 Pure
  // and 11 unnamed, const 3 Const and 4 unnamed.
  const Case cases[] = {
      {0, 5, 17, 11, 0, "int"},   // tricks
      {2, 7, 16, 11, 3, "int"},   // legs
      {3, 7, 16, 11, 4, "void"},  // fetch
      {4, 5, 16, 11, 4, "void"},  // wag
      {5, 7, 16, 12, 3, "int"},   // Animal's pure virtual legs, "virtual" left out of its type
  };
  for (const Case &c : cases) {
    int access = -1, kind = -1, isStatic = -1, isVirtual = -1, isConst = -1;
    const char *type = nullptr;
    ASSERT_TRUE(mainiClassMemberInfo(dog, p, c.m, &access, &kind, &isStatic, &isVirtual, &isConst, &type));
    EXPECT_EQ(access, c.access) << c.m;
    EXPECT_EQ(kind, c.kind) << c.m;
    // Every member here gets static code 9, which has no name.
    EXPECT_EQ(isStatic, 9) << c.m;
    EXPECT_EQ(isVirtual, c.isVirtual) << c.m;
    EXPECT_EQ(isConst, c.isConst) << c.m;
    EXPECT_STREQ(type, c.type) << c.m;
  }
  // Every output may be left out.
  EXPECT_TRUE(mainiClassMemberInfo(dog, p, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ClassBrowser, DeclarationDefinitionAndParameters) {
  mainiClassMembersLoad(animal, p, 1);
  int fetch = member(p, "fetch");
  int pure = 5;  // Animal's legs: declared, never defined

  int history = mainiHistoryCount();
  const char *file = nullptr;
  // Asking for a definition or declaration gives its line and file and appends that file to
  // history.
  EXPECT_EQ(mainiClassMemberDefinition(p, fetch, &file), 12);
  EXPECT_EQ(leaf(file), "zoo.cpp");
  EXPECT_EQ(mainiHistoryCount(), history + 1);
  EXPECT_STREQ(mainiHistoryShortName(mainiHistoryCount()), "zoo.cpp");
  EXPECT_EQ(mainiClassMemberDeclaration(p, fetch, &file), 15);
  EXPECT_EQ(leaf(file), "zoo.h");
  EXPECT_EQ(mainiHistoryCount(), history + 2);
  EXPECT_STREQ(mainiHistoryShortName(mainiHistoryCount()), "zoo.h");
  EXPECT_TRUE(mainiClassMemberHasDefinition(p, fetch));

  history = mainiHistoryCount();
  EXPECT_EQ(mainiClassMemberDefinition(p, pure, &file), 0);
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(mainiClassMemberHasDefinition(p, pure));
  EXPECT_EQ(mainiClassMemberDeclaration(p, pure, &file), 7);
  EXPECT_EQ(leaf(file), "zoo.h");
  EXPECT_EQ(mainiHistoryCount(), history + 1);

  const char *args = nullptr;
  // A data member gives true with no argument text.
  EXPECT_TRUE(mainiClassMemberArgs(dog, p, fetch, &args));
  EXPECT_STREQ(args, "(int,const char *)");
  EXPECT_TRUE(mainiClassMemberArgs(dog, p, member(p, "tricks"), &args));
  EXPECT_EQ(args, nullptr);
  char *name = nullptr;
  // The file name returned here is allocated and freed with memFree.
  EXPECT_EQ(mainiClassMemberFilename(p, fetch, &name), 12);
  EXPECT_EQ(leaf(name), "zoo.cpp");
  memFree(name, "test");
  EXPECT_FALSE(mainiClassMemberTypeToHistory(p, fetch));

  // Parameters are loaded first; their names and types are then filled in order into arrays of
  // that count.
  ASSERT_EQ(mainiClassParametersLoad(dog, p, fetch), 2);
  const char *names[2] = {}, *types[2] = {};
  mainiClassParameterNames(names, types);
  EXPECT_STREQ(names[0], "times");
  EXPECT_STREQ(types[0], "int");
  EXPECT_STREQ(names[1], "what");
  EXPECT_STREQ(types[1], "const char *");
  history = mainiHistoryCount();
  EXPECT_TRUE(mainiClassParameterToHistory(1));
  EXPECT_STREQ(mainiHistoryShortName(mainiHistoryCount()), "what");
  // Only the parameter itself was appended; its type adds no entry.
  EXPECT_FALSE(mainiClassParameterTypeToHistory(1));
  EXPECT_EQ(mainiHistoryCount(), history + 1);
}

TEST_F(ClassBrowser, BasesAndFriends) {
  ASSERT_EQ(mainiClassSupersLoad(dog), 1);
  int access = 0, isVirtual = 0;
  int history = mainiHistoryCount();
  // Reading a base appends it to history and gives its access and virtual codes.
  ASSERT_TRUE(mainiClassSuperGet(0, &access, &isVirtual));
  EXPECT_EQ(mainiHistoryCount(), history + 1);
  EXPECT_STREQ(mainiHistoryShortName(mainiHistoryCount()), "Animal");
  EXPECT_EQ(access, 7);
  EXPECT_EQ(isVirtual, 11);
  EXPECT_TRUE(mainiClassSuperIsAbstract(0));
  EXPECT_EQ(mainiClassSupersLoad(animal), 0);

  ASSERT_EQ(mainiClassFriendCount(dog), 1);
  const char *names[1] = {};
  int kinds[1] = {};
  mainiClassFriendNames(dog, names, kinds);
  EXPECT_STREQ(names[0], "groom");
  EXPECT_EQ(kinds[0], 16);
  ASSERT_TRUE(mainiClassFriendToHistory(dog, 0));
  EXPECT_STREQ(mainiHistoryShortName(mainiHistoryCount()), "groom");
  EXPECT_EQ(mainiClassFriendCount(animal), 0);
}

// Every number out of range gives 0 or false and appends nothing.
TEST_F(ClassBrowser, IndexesOutOfRange) {
  mainiClassSupersLoad(dog);
  int members = mainiClassDisplayMemberCount(p);
  int classes = mainiClassListCount();
  // bad is one past the last history entry; nowhere is far past any display position.
  int bad = mainiHistoryCount() + 1;
  int nowhere = p + 1000;
  int history = mainiHistoryCount();
  // Reset to a non-null text before each call, so a case ending in "|| text" passes only when the
  // call writes null into it.
  const char *text = "untouched";
  struct Case {
    const char *what;
    std::function<long()> call;
  };
  const Case cases[] = {
      {"class -1 to history", [&] { return long(mainiClassToHistory(-1)); }},
      {"class count to history", [&] { return long(mainiClassToHistory(classes)); }},
      {"class count name", [&] { return long(mainiClassName(classes, &text) || text); }},
      {"class count browsable", [&] { return long(mainiClassListIsBrowsable(classes)); }},
      {"display bad entry", [&] {
         // Both start at -1, so the case passes only when the call writes 0 to each.
         int q = -1, c = -1;
         return long(mainiClassDisplayAdd(bad, &q, &c) || q || c);
       }},
      {"display entry 0", [&] { return long(mainiClassDisplayAdd(0, nullptr, nullptr)); }},
      {"members into no position", [&] { return long(mainiClassMembersLoad(animal, nowhere, 1)); }},
      {"members into position 0", [&] { return long(mainiClassMembersLoad(animal, 0, 1)); }},
      {"members of bad entry", [&] { return long(mainiClassMembersLoad(bad, p, 1)); }},
      {"count of position 0", [&] { return long(mainiClassDisplayMemberCount(0)); }},
      {"names of no position", [&] { return long(mainiClassMemberNames(nowhere, nullptr)); }},
      {"info of member count", [&] {
         return long(mainiClassMemberInfo(dog, p, members, nullptr, nullptr, nullptr, nullptr, nullptr, &text) ||
                     text);
       }},
      {"info of member -1", [&] {
         return long(mainiClassMemberInfo(dog, p, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
       }},
      {"info with bad entry", [&] {
         return long(mainiClassMemberInfo(bad, p, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
       }},
      {"member count to history", [&] { return long(mainiClassMemberToHistory(p, members)); }},
      {"member of no position to history", [&] { return long(mainiClassMemberToHistory(nowhere, 0)); }},
      {"definition of member count", [&] { return mainiClassMemberDefinition(p, members, &text) + (text != nullptr); }},
      {"declaration of member -1", [&] { return mainiClassMemberDeclaration(p, -1, &text) + (text != nullptr); }},
      {"has definition of member count", [&] { return long(mainiClassMemberHasDefinition(p, members)); }},
      {"args of member count", [&] { return long(mainiClassMemberArgs(dog, p, members, &text) || text); }},
      {"filename of member count", [&] {
         char *name = nullptr;
         long line = mainiClassMemberFilename(p, members, &name);
         return line + (name != nullptr);
       }},
      {"member count of bad entry", [&] { return long(mainiClassMemberCount(bad)); }},
      {"parameters of member count", [&] { return long(mainiClassParametersLoad(dog, p, members)); }},
      {"parameter 0 when none loaded", [&] { return long(mainiClassParameterToHistory(0)); }},
      {"base 1 of one", [&] { return long(mainiClassSuperGet(1, nullptr, nullptr)); }},
      {"base -1", [&] { return long(mainiClassSuperGet(-1, nullptr, nullptr)); }},
      {"base 1 abstract", [&] { return long(mainiClassSuperIsAbstract(1)); }},
      {"friend 1 of one", [&] { return long(mainiClassFriendToHistory(dog, 1)); }},
      {"friend of bad entry", [&] { return long(mainiClassFriendToHistory(bad, 0)); }},
      {"friends of bad entry", [&] { return long(mainiClassFriendCount(bad)); }},
      {"bases of bad entry", [&] { return long(mainiClassSupersLoad(bad)); }},
      {"base 0 after a failed load", [&] { return long(mainiClassSuperGet(0, nullptr, nullptr)); }},
      {"is class, bad entry", [&] { return long(mainiIsClass(bad) || mainiIsBrowsableClass(bad)); }},
      {"parent of a class", [&] { return long(mainiClassParentToHistory(dog)); }},
      {"parent of bad entry", [&] { return long(mainiHasParentClass(bad) || mainiClassParentToHistory(bad)); }},
      {"abstract, bad entry", [&] { return long(mainiClassIsAbstract(bad)); }},
      {"view 0", [&] { return long(mainiClassOpenView(0, dog)); }},
      {"view of bad entry", [&] { return long(mainiClassOpenView(mainiViewFind("Base Classes"), bad)); }},
  };
  for (const Case &c : cases) {
    text = "untouched";
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(mainiHistoryCount(), history) << c.what;
  }
  // The failed member loads appended nothing to Dog's list.
  EXPECT_EQ(mainiClassDisplayMemberCount(p), members);  // nothing was appended to the list
}

// Positions filled while a database was open stay taken but empty once it is closed, so a
// later database's classes never see another database's members.
TEST_F(ClassBrowser, ReopenKeepsPositionsApart) {
  // Reset empties Dog's old position, the class list and the loaded bases.
  mainiReset();
  EXPECT_EQ(mainiClassDisplayMemberCount(p), 0);
  EXPECT_EQ(mainiClassListCount(), 0);
  EXPECT_FALSE(mainiClassSuperGet(0, nullptr, nullptr));
  const char *error = nullptr;
  // The same zoo database is opened again; 1 is the success result here.
  ASSERT_EQ(OpentheDatabase(zoo::database().c_str(), &error), 1);
  mainiClassListLoad();
  ASSERT_TRUE(mainiClassToHistory(mainiClassFind("Dog")));
  int q = 0, count = 0;
  EXPECT_TRUE(mainiClassDisplayAdd(mainiHistoryCount(), &q, &count));
  // Dog gets a new position after p, with its 5 own members, and p stays empty.
  EXPECT_GT(q, p);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(mainiClassDisplayMemberCount(p), 0);
}

}  // namespace
