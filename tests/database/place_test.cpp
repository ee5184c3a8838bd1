// Where files are: resolving relative paths, finding a recorded source again from the
// database's, the project's and the search folders, and the names that tell files of one
// base name apart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/place.h"
#include "database/vdbr.h"
#include "tests/common/testcommon.h"
#include "tests/database/dbfixture.h"

namespace fs = std::filesystem;

namespace {

// Runs with the current folder set to dir, restoring it afterwards.
struct InFolder {
  fs::path old = fs::current_path();
  explicit InFolder(const fs::path &dir) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(old); }
};

}  // namespace

TEST(Place, ResolveNormalAndRelative) {
  struct Case {
    const char *base, *path, *resolved;
  };
  const Case cases[] = {
      {"/p", "src/a.c", "/p/src/a.c"},
      {"/p/", "./src//a.c", "/p/src/a.c"},
      {"/p/q", "../inc/../b.h", "/p/b.h"},
      {"/p", "/abs/./x/../y.c", "/abs/y.c"},
      {"/", "a", "/a"},
      {"/p", "../../../up", "/up"},
      {"/p", "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.resolved, placeResolve(c.base, c.path)) << c.base << " " << c.path;

  vlktest::TempDir dir("place_");
  std::string here = fs::canonical(dir.dir).string();
  InFolder in(dir.dir);
  EXPECT_EQ(here + "/x.c", placeResolve("", "x.c"));
  EXPECT_EQ(here + "/sub/x.c", placeResolve("sub", "x.c"));  // a relative base starts here
  EXPECT_EQ(here, placeFolderOf("p.vdc"));
  EXPECT_EQ(here + "/out", placeFolderOf("out/db.vdb"));

  struct Normal {
    const char *path, *normal;
  };
  const Normal normals[] = {{"./a//b/../c", "a/c"}, {"../x/./y", "../x/y"}, {"/a/../..", "/"}, {"a/..", "."}, {"", ""}};
  for (const Normal &n : normals)
    EXPECT_EQ(n.normal, placeNormal(n.path)) << n.path;

  struct Rel {
    const char *base, *path, *stored;
  };
  const Rel rels[] = {{"/p", "/p/src/a.c", "src/a.c"}, {"/p", "/p", "."}, {"/p", "/q/a.c", "/q/a.c"}, {"/p", "/pq/a.c", "/pq/a.c"}, {"/p", "b/../a.c", "a.c"}, {"/", "/a/b", "a/b"}};
  for (const Rel &r : rels)
    EXPECT_EQ(r.stored, placeRelative(r.base, r.path)) << r.base << " " << r.path;

  struct Tail {
    const char *recorded, *asked;
    bool matches;
  };
  const Tail tails[] = {{"/g/builtin/commit.c", "builtin/commit.c", true},
                        {"/g/commit.c", "builtin/commit.c", false},
                        {"/g/xbuiltin/commit.c", "builtin/commit.c", false},
                        {"/g/builtin/commit.c", "./builtin//commit.c", true},
                        {"/g/commit.c", "commit.c", false},  // a base name alone is not a tail
                        {"/g/commit.c", "../g/commit.c", false},
                        {"src/a.c", "src/a.c", true},
                        {"/p/commit.c", "/p/x/../commit.c", true}};
  for (const Tail &t : tails)
    EXPECT_EQ(t.matches, placeTailMatches(t.recorded, t.asked)) << t.recorded << " " << t.asked;
}

// A name that can only name a folder, by its last component as written: "x/." is the
// folder x, never a file x.
TEST(Place, NamesThatCanOnlyNameAFolder) {
  struct Case {
    const char *path;
    bool folder;
  };
  const Case cases[] = {
      {"", true},      {"/", true},      {"out/", true},   {".", true},      {"..", true},
      {"a/..", true},  {"x/.", true},    {"x/./", true},   {"/x/.", true},   {"a/b/..", true},
      {"x", false},    {"x/y", false},   {"./x", false},   {"../x", false},  {"x/..y", false},
      {".x", false},   {"a/../x", false}, {"x./", true},   {"x/.y", false},
  };
  for (const Case &c : cases) EXPECT_EQ(placeNamesFolder(c.path), c.folder) << "'" << c.path << "'";
}

// An older database holds paths relative to where its analysis ran; a newer one absolute
// paths, which may have moved with their tree. Of two files with one base name, the one
// whose folders match is found.
TEST(Place, SourceFindFromEveryStart) {
  vlktest::TempDir dir("place_");
  const fs::path root = fs::canonical(dir.dir);
  fs::create_directories(root / "proj/src");
  fs::create_directories(root / "proj/builtin");
  fs::create_directories(root / "out");
  fs::create_directories(root / "moved/builtin");
  fs::create_directories(root / "elsewhere");
  for (const char *f : {"proj/src/a.c", "proj/commit.c", "proj/builtin/commit.c",
                        "out/near.c", "moved/commit.c", "moved/builtin/commit.c",
                        "elsewhere/cwd.c"})
    vlktest::writeFile(root / f, "");
  const std::string db = (root / "out/p.vdb").string(), project = (root / "proj").string();
  InFolder in(root / "elsewhere");
  struct Case {
    const char *recorded;
    std::vector<std::string> search;
    const char *found;  // under root; "" none
  };
  const Case cases[] = {
      {"src/a.c", {}, "proj/src/a.c"},   // from the project's folder
      {"near.c", {}, "out/near.c"},      // from the database's folder first
      {"cwd.c", {}, "elsewhere/cwd.c"},  // from the current folder last
      {"builtin/commit.c", {}, "proj/builtin/commit.c"},
      {"/gone/proj/builtin/commit.c", {(root / "moved").string()}, "moved/builtin/commit.c"},
      {"/gone/proj/commit.c", {(root / "moved").string()}, "moved/commit.c"},
      {"/gone/x/y/z.c", {(root / "moved").string()}, ""},
      {"", {}, ""},
  };
  for (const Case &c : cases) {
    std::string expect = *c.found ? (root / c.found).string() : "";
    EXPECT_EQ(expect, placeSourceFind(c.recorded, db, project, c.search)) << c.recorded;
  }
  std::string absolute = (root / "proj/commit.c").string();
  EXPECT_EQ(absolute, placeSourceFind(absolute, "", "", {}));
}

TEST(Place, ShownNamesTellOneBaseNameApart) {
  struct Case {
    std::vector<std::string> paths;
    std::vector<bool> own;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // Unique base names stay base names; repeated ones are named from the common
      // folder of the analysed files.
      {{"/g/commit.c", "/g/builtin/commit.c", "/g/diff.c", "/g/xdiff/x.h"},
       {},
       {"commit.c", "builtin/commit.c", "diff.c", "x.h"}},
      // A system header of the same name as a project file lies outside that folder.
      {{"/g/compat/unistd.h", "/usr/include/unistd.h", "/g/git.c"},
       {true, false, true},
       {"compat/unistd.h", "/usr/include/unistd.h", "git.c"}},
      // One path twice is one file.
      {{"/g/a.c", "/g/a.c"}, {}, {"a.c", "a.c"}},
      // Relative paths of an older database.
      {{"src/a.h", "include/a.h"}, {}, {"src/a.h", "include/a.h"}},
      // All own files in one folder: the names from there.
      {{"/g/src/a/x.c", "/g/src/b/x.c"}, {}, {"a/x.c", "b/x.c"}},
      // Files whose only common folder is the root keep their whole paths.
      {{"/a/x.c", "/b/x.c"}, {}, {"/a/x.c", "/b/x.c"}},
      {{}, {}, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.shown, placeShownNames(c.paths, c.own)) << (c.paths.empty() ? "" : c.paths[0]);
}

namespace {

// The canonical file entities: shown name -> (kind, long name).
std::map<std::string, std::pair<int, std::string>> placeFiles() {
  std::map<std::string, std::pair<int, std::string>> out;
  for (long i = 1; i <= vdbrEntityCount(nullptr); i++) {
    VdbfEntity *e = vdbrEntity(i);
    if (vdbrKindIsFile(e) || vdbrEntityKind(e) == VDB_KIND_UNRESOLVED_HEADER_FILE)
      out[vdbrEntityName(e)] = {static_cast<int>(vdbrEntityKind(e)), vdbrEntityLongname(e)};
  }
  return out;
}

}  // namespace

// A database whose files are recorded as absolute paths: an include names the file read
// for it, so a system header is not the project's header of the same base name, and files
// of one base name are named apart. An older database's relative paths still meet by base
// name.
TEST(Place, ReaderNamesFilesApartAndIncludesMeetByPath) {
  fx::TempDir dir;
  const std::string db = dir.path("places.vdb");
  const int H = VDB_KIND_UNRESOLVED_HEADER_FILE;
  ASSERT_TRUE(fx::writeDb(db, {
                                  {"/p/git.c",
                                   {{"unistd.h", "/sys/unistd.h", nullptr, H, 0}, {"unistd.h", "/p/compat/unistd.h", nullptr, H, 0}},
                                   {{1, VDB_REF_INCLUDE, 2, 1, 1}, {1, VDB_REF_INCLUDE, 3, 2, 1}}},
                                  {"/p/compat/unistd.h"},
                                  {"/p/commit.c"},
                                  {"/p/builtin/commit.c"},
                              }));
  ASSERT_EQ(VDBR_OK, vdbrSetInput(db.c_str()));
  using Kinds = std::map<std::string, std::pair<int, std::string>>;
  EXPECT_EQ((Kinds{{"git.c", {VDB_KIND_CODE_FILE, "/p/git.c"}},
                   {"compat/unistd.h", {VDB_KIND_HEADER_FILE, "/p/compat/unistd.h"}},
                   {"/sys/unistd.h", {H, "/sys/unistd.h"}},
                   {"commit.c", {VDB_KIND_CODE_FILE, "/p/commit.c"}},
                   {"builtin/commit.c", {VDB_KIND_CODE_FILE, "/p/builtin/commit.c"}}}),
            placeFiles());
  // The two includes of git.c lead to two files.
  VdbfEntity *git = vdbrFileLookup("/p/git.c");
  ASSERT_NE(git, nullptr);
  VdbrRefList *refs = nullptr;
  long count = 0;
  vdbrListReference(git, &refs, &count);
  std::set<std::string> included;
  for (long i = 1; i <= count; i++)
    if (vdbrRefKind(vdbrListItem(refs, i)) == VDB_REF_INCLUDE)
      included.insert(vdbrEntityLongname(vdbrRefEntity(vdbrListItem(refs, i))));
  vdbrFreeReference(refs);
  EXPECT_EQ((std::set<std::string>{"/sys/unistd.h", "/p/compat/unistd.h"}), included);

  struct Lookup {
    const char *asked, *found;
  };
  const Lookup lookups[] = {{"builtin/commit.c", "/p/builtin/commit.c"},
                            {"./builtin//commit.c", "/p/builtin/commit.c"},
                            {"/p/x/../commit.c", "/p/commit.c"},
                            {"commit.c", "/p/commit.c"},
                            {"compat/unistd.h", "/p/compat/unistd.h"}};
  for (const Lookup &l : lookups) {
    VdbfEntity *f = vdbrFileLookup(l.asked);
    EXPECT_STREQ(l.found, f ? vdbrEntityLongname(f) : "(none)") << l.asked;
  }
  EXPECT_STREQ("builtin/commit.c", vdbrFileShownName("/p/builtin/commit.c"));
  EXPECT_STREQ("y.c", vdbrFileShownName("/x/y.c"));
  vdbrReset();

  // Relative paths of an older database, and includes recorded without a folder, meet
  // the analysed file of that base name as before.
  ASSERT_TRUE(fx::writeDb(db, {
                                  {"src/main.c",
                                   {{"config.h", "../include/config.h", nullptr, H, 0}, {"shape.h", "shape.h", nullptr, H, 0}},
                                   {{1, VDB_REF_INCLUDE, 2, 1, 1}, {1, VDB_REF_INCLUDE, 3, 2, 1}}},
                                  {"include/config.h"},
                                  {"/abs/include/shape.h"},
                              }));
  ASSERT_EQ(VDBR_OK, vdbrSetInput(db.c_str()));
  EXPECT_EQ((Kinds{{"main.c", {VDB_KIND_CODE_FILE, "src/main.c"}},
                   {"config.h", {VDB_KIND_HEADER_FILE, "include/config.h"}},
                   {"shape.h", {VDB_KIND_HEADER_FILE, "/abs/include/shape.h"}}}),
            placeFiles());
  vdbrReset();
}
