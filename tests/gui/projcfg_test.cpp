// Tests of the project configuration frame's models: the folder tree of the Sources page
// with its counts and popup commands, the files grid's cells and clicks, the macro and
// include lists, the Options and File Types checks, and Save over the five pages.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "guicore/dirgrid.h"
#include "guicore/dirhelp.h"
#include "guicore/dirtree.h"
#include "guicore/projcfgcore.h"
#include "guicore/project.h"
#include "guitest.h"
#include "project/cpars.h"
#include "runtime/fil.h"

namespace {

namespace fs = std::filesystem;
using guitest::readFile;
using guitest::TempDir;
using guitest::writeFile;

std::vector<std::string> V(std::initializer_list<std::string> l) { return l; }

// A source tree in a temporary folder: files are made with their folders.
struct Tree {
    // The temporary folder is kept in weakly canonical form, so the expected paths built from root
    // carry no linked or dotted parts of the temporary path and can compare equal with paths read
    // back from the disk.
    TempDir t;
    std::string root = fs::weakly_canonical(t.path).string();
    // Creates the missing parent folders first, then writes the text; the default one-line
    // declaration is enough for a file to count as a C source. The returned full path is what the
    // tests expect to find in the tree.
    std::string make(const std::string &rel, const std::string &text = "int x;\n")
    {
        fs::path p = fs::path(root) / rel;
        fs::create_directories(p.parent_path());
        writeFile(p, text);
        return p.string();
    }
    // Only joins the names and touches nothing on disk, so it serves for folders and for files
    // that must stay missing, such as gone.c.
    std::string at(const std::string &rel) const { return root + "/" + rel; }
};

// The three outputs start at -1, so a Count that leaves one unset fails the check instead of
// passing as zero.
void counts(const ProjectSources &s, int files, int added, int removed)
{
    int f = -1, a = -1, r = -1;
    s.Count(f, a, r);
    EXPECT_EQ(f, files);
    EXPECT_EQ(a, added);
    EXPECT_EQ(r, removed);
}

// ---- file count --------------------------------------------------------------------------------

TEST(ProjectConfig, FileCountForms)
{
    // The text shows the net change, added minus removed, and only when it is not zero: {14,3,1}
    // gives 3-1 = +2, {5,0,7} gives -7, and {12,3,3} nets to 0, so it reads as plain "12 files".
    struct {
        int files, added, removed;
        const char *text;
    } cases[] = {
        {12, 0, 0, "12 files"},
        {12, 3, 3, "12 files"},
        {14, 3, 1, "14 files: ( +2 ) since last project save"},
        {5, 0, 7, "5 files: ( -7 ) since last project save"},
        {0, 0, 0, "0 files"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(projcfgFileCountText(c.files, c.added, c.removed), c.text);
}

// ---- the folder tree -------------------------------------------------------------------------

TEST(DirTree, RootsAreSlashAndFirstFolder)
{
    // An absolute folder's root is "/" joined with its first name, and doubled or trailing slashes
    // collapse. A relative folder's first name is its root, and an empty folder gives ".".
    struct {
        const char *folder, *root;
        std::vector<std::string> rest;
    } cases[] = {
        {"/usr/src/x", "/usr", {"src", "x"}},
        {"/usr", "/usr", {}},
        {"/", "/", {}},  // nothing after the root: the folder's root
        {"", ".", {}},
        {"//usr//src/", "/usr", {"src"}},
        {"src/a", "src", {"a"}},
    };
    for (const auto &c : cases) {
        std::string root;
        std::vector<std::string> rest;
        dirtreeSplit(c.folder, root, rest);
        EXPECT_EQ(root, c.root) << c.folder;
        EXPECT_EQ(rest, c.rest) << c.folder;
    }
    // The files need not exist for their roots to appear. roots[0] is the first file's root
    // although "/" sorts before it byte-wise, so here the roots keep the order in which they were
    // added.
    DirectoryTree tree;
    tree.AddFiles({"/no-such-root-vlk/a.c", "/b-vlk.c"}, 1, 0, 1);
    ASSERT_EQ(tree.roots.size(), 2u);
    EXPECT_EQ(tree.roots[0]->name, "/no-such-root-vlk");
    EXPECT_EQ(tree.roots[1]->name, "/");
    EXPECT_TRUE(tree.roots[1]->projectFiles.count("/b-vlk.c"));
}

TEST(DirTree, ChildrenInByteOrderAndMissingFilesInvalid)
{
    // z.c is added first and the missing gone.c sits between the others, so the checks below
    // cannot pass just because of the input order.
    Tree t;
    std::string a = t.make("src/a.c"), b = t.make("Src/b.c"), z = t.make("z/c.c");
    t.make("src/other.txt");
    std::string gone = t.at("src/gone.c");
    DirectoryTree tree;
    tree.AddFiles({z, a, gone, b}, 1, 0, 1);
    DirectoryNode *top = tree.Find(t.root);
    ASSERT_TRUE(top);
    std::vector<std::string> names;
    for (auto &c : top->children)
        names.push_back(c.first);
    // std::map orders its keys by bytes, and 'S' (0x53) comes before 's' (0x73), so "Src" comes
    // first.
    EXPECT_EQ(names, V({"Src", "src", "z"}));  // byte order: capitals first
    DirectoryNode *src = tree.Find(t.at("src"));
    ASSERT_TRUE(src);
    EXPECT_EQ(src->projectFiles.size(), 2u);
    EXPECT_EQ(src->invalidFiles, std::set<std::string>{gone});
    // The folder's listing joined allFiles, with the missing file.
    EXPECT_EQ(src->allFiles, (std::set<std::string>{a, gone, t.at("src/other.txt")}));

    // Taking files out: the valid one stays known, the invalid one is forgotten.
    tree.AddFiles({a, gone}, 0, 1, 1);
    // The second AddFiles call takes back both files, so both sets in src end up empty. allFiles
    // still keeps a, which exists on disk, but forgets gone.
    EXPECT_TRUE(src->projectFiles.empty());
    EXPECT_TRUE(src->invalidFiles.empty());
    EXPECT_TRUE(src->allFiles.count(a));
    EXPECT_FALSE(src->allFiles.count(gone));
}

TEST(DirTree, DisabledParentOverridesEnabledChild)
{
    Tree t;
    std::string a = t.make("p/a.c"), b = t.make("p/q/b.c"), c = t.make("r/c.c");
    DirectoryTree tree;
    tree.AddFiles({a, b, c}, 1, 0, 1);
    // DisablePath returns 1 for a folder in the tree and 0 for one that is not, as the "nothing"
    // call below shows.
    ASSERT_EQ(tree.DisablePath(t.at("p")), 1);
    // p/q keeps its own enabled flag of 1, yet b under it is listed as disabled: EnabledSources
    // looks past a folder's own flag to its disabled parent.
    EXPECT_EQ(tree.Find(t.at("p/q"))->enabled, 1);
    EXPECT_EQ(tree.EnabledSources(), std::set<std::string>{c});
    EXPECT_EQ(tree.DisabledSources(), (std::set<std::string>{a, b}));
    EXPECT_EQ(tree.DisablePath(t.at("nothing")), 0);
    // A missing folder below an existing one is not opened part of the way: ExpandPath returns 0
    // and p stays closed.
    EXPECT_EQ(tree.ExpandPath(t.at("p/nothing")), 0);
    EXPECT_EQ(tree.Find(t.at("p"))->expanded, 0);
}

TEST(DirTree, FolderAddedTwiceSymlinkLoopAndDotEntries)
{
    Tree t;
    t.make("s/a.c");
    t.make("s/b.h");
    t.make("s/notes.txt");
    t.make("s/.hidden.c");
    t.make("s/.git/x.c");
    t.make("s/deep/d.c");
    // A link back to the folder itself: followed, it would never end.
    ASSERT_EQ(symlink(t.at("s").c_str(), t.at("s/deep/loop").c_str()), 0);
    ProjectSources s;
    s.filterText = "*.c, *.h";
    int folders = 0;
    // The callback is told of each folder entered and keeps the walk going while it returns true,
    // so the count both measures the walk and caps it at 1000 folders.
    s.progress = [&](const std::string &) { return ++folders < 1000; };
    // The trailing slash is dropped: the folder is stored as t.at("s"), which the second add and
    // the Find calls below then meet.
    ASSERT_EQ(s.AddDirectory(t.at("s/")), 1);
    EXPECT_EQ(folders, 2);  // s and s/deep; the link and ".git" are not entered
    std::set<std::string> want{t.at("s/a.c"), t.at("s/b.h"), t.at("s/deep/d.c")};
    EXPECT_EQ(s.tree.EnabledSources(), want);
    // All three matching files are new against the empty saved list, so 3 files and +3. .hidden.c
    // and the files under .git are left out.
    counts(s, 3, 3, 0);
    // Adding the same folder again succeeds and lists it a second time, but it neither duplicates
    // files nor moves the counts.
    ASSERT_EQ(s.AddDirectory(t.at("s")), 1);
    EXPECT_EQ(s.enabledDirs, V({t.at("s"), t.at("s")}));  // listed twice, as added
    EXPECT_EQ(s.tree.EnabledSources(), want);             // the files once
    counts(s, 3, 3, 0);
    EXPECT_EQ(s.tree.Find(t.at("s"))->expanded, 1);
    // A folder that does not exist returns 0 and is not added to enabledDirs.
    EXPECT_EQ(s.AddDirectory(t.at("missing")), 0);
    EXPECT_EQ(s.enabledDirs.size(), 2u);
    // A folder without a matching file is listed and shown all the same.
    t.make("docs/readme.txt");
    // docs holds only a .txt file, so it adds nothing to the counts, yet its node exists and is
    // open.
    ASSERT_EQ(s.AddDirectory(t.at("docs")), 1);
    ASSERT_TRUE(s.tree.Find(t.at("docs")));
    EXPECT_EQ(s.tree.Find(t.at("docs"))->expanded, 1);
    counts(s, 3, 3, 0);
}

TEST(DirTree, FilterPatternsAndDroppedFiles)
{
    struct {
        const char *text;
        std::vector<std::string> patterns;
    } cases[] = {
        {"*.c, *.cpp, *.h", {"*.c", "*.cpp", "*.h"}},
        {"  *.c ,, ,*.h", {"*.c ", "*.h"}},  // trailing blanks stay part of a pattern
        {"   ", {}},
        {"", {}},
    };
    // Patterns split on commas. Leading blanks are trimmed, trailing blanks are kept, and empty or
    // blank pieces are dropped, so "  *.c ,, ,*.h" gives "*.c " and "*.h".
    for (const auto &c : cases) {
        ProjectSources s;
        s.filterText = c.text;
        s.ParseFilter();
        EXPECT_EQ(s.filterPatterns, c.patterns) << c.text;
    }
    Tree t;
    std::string txt = t.make("d/readme.txt");
    t.make("d/sub/x.c");
    ProjectSources s;
    s.filterText = "*.c";
    s.addSubdirs = 0;
    // A dropped file joins the project even though "*.c" does not match readme.txt. A dropped
    // folder is walked through the filter, and with addSubdirs at 0 only its own files are taken.
    s.AddDropped({txt, t.at("d/sub")});
    EXPECT_EQ(s.tree.EnabledSources(), (std::set<std::string>{txt, t.at("d/sub/x.c")}));
    // The dropped file's own folder d is listed as well, before the dropped folder d/sub.
    EXPECT_EQ(s.enabledDirs, V({t.at("d"), t.at("d/sub")}));
}

// The added and removed counts follow the enabled sources, whatever the order of edits.
TEST(DirTree, CountsAreDifferencesAgainstTheSavedSources)
{
    // Build takes the saved sources first, the enabled folders third, the disabled folders fourth
    // and the filter last, as the calls in these tests show. The counts are measured against those
    // saved sources.
    Tree t;
    std::string a = t.make("p/a.c"), b = t.make("p/q/b.c"), c = t.make("p/q/r/c.c");
    std::string gone = t.at("p/gone.c");
    ProjectSources s;
    s.Build({a, b, c}, {}, {}, {}, "*.c");
    // Trace: the saved {a,b,c} all enabled gives 3,0,0. Adding gone gives 4,+1. Disabling r drops
    // c to 3,1,1. Disabling q also drops b, to 2,1,2, with c still counted once. Enabling q brings
    // b back to 3,1,1.
    counts(s, 3, 0, 0);
    // A missing file entered counts once.
    s.SetParsed(gone, true);
    counts(s, 4, 1, 0);
    // Disabling a folder below, then one above it: the files below count once.
    s.Disable(s.tree.Find(t.at("p/q/r")));
    counts(s, 3, 1, 1);
    s.Disable(s.tree.Find(t.at("p/q")));
    counts(s, 2, 1, 2);
    s.Enable(s.tree.Find(t.at("p/q")));
    counts(s, 3, 1, 1);
    // A file toggled off and on again balances.
    s.SetParsed(a, false);
    counts(s, 2, 1, 2);
    s.SetParsed(a, true);
    counts(s, 3, 1, 1);
    // Enabling p/q moved it into enabledDirs, while p/q/r, disabled on its own, stays in
    // disabledDirs.
    EXPECT_EQ(s.disabledDirs, V({t.at("p/q/r")}));
    EXPECT_EQ(s.enabledDirs, V({t.at("p"), t.at("p/q")}));
}

TEST(DirTree, DisableAndEnableMoveTheCountBySeven)
{
    Tree t;
    std::vector<std::string> files;
    for (const char *f : {"d/a.c", "d/b.c", "d/c.c", "d/s/1.c", "d/s/2.c", "d/s/t/3.c", "d/u/4.c"})
        files.push_back(t.make(f));
    ProjectSources s;
    s.Build(files, {}, {}, {}, "*.c");
    counts(s, 7, 0, 0);
    DirectoryNode *d = s.tree.Find(t.at("d"));
    // All seven files, including those two folders down, move to removed, and disabling closes the
    // folder.
    s.Disable(d);
    counts(s, 0, 0, 7);
    EXPECT_EQ(d->expanded, 0);
    s.Enable(d);
    counts(s, 7, 0, 0);
    // Save splits the sources by their enabled state: after Enable, every one of the seven is
    // enabled.
    SourcesSaved saved = s.Save();
    EXPECT_EQ(saved.enabledSources.size(), 7u);
    EXPECT_TRUE(saved.disabledSources.empty());
}

TEST(DirTree, RemoveDirectoryComparesPrefixesNotWildcards)
{
    Tree t;
    std::string x = t.make("w/a[1]/x.c"), y = t.make("w/a1/y.c"), z = t.make("w/a[1]/in/z.c");
    std::string other = t.make("v/o.c");
    ProjectSources s;
    // The third argument lists w/a[1]/in as an enabled folder and the fourth lists w/a1 as a
    // disabled one. Both sit beside the folders of the files in enabledDirs, as the expected list
    // shows.
    s.Build({x, y, z, other}, {}, {t.at("w/a[1]/in")}, {t.at("w/a1")}, "*.c");
    EXPECT_EQ(s.enabledDirs, V({t.at("v"), t.at("w/a1"), t.at("w/a[1]/in"), t.at("w/a[1]")}));
    // As a wildcard, "a[1]/*" would match neither its own sub-folder nor spare "a1".
    s.RemoveDirectory(s.tree.Find(t.at("w/a[1]")));
    EXPECT_EQ(s.enabledDirs, V({t.at("v"), t.at("w/a1")}));
    EXPECT_EQ(s.disabledDirs, V({t.at("w/a1")}));
    EXPECT_FALSE(s.tree.Find(t.at("w/a[1]")));
    EXPECT_TRUE(s.tree.Find(t.at("w/a1")));
    // Of the four saved sources, x and z left with w/a[1] and y is disabled, so only other is
    // counted: 1 file, 3 removed.
    counts(s, 1, 0, 3);  // y sits in the disabled a1
    // A root, then the last root: the tree is empty.
    ASSERT_EQ(s.tree.roots.size(), 1u);
    // Removing the last root drops its folder lists as well, and all four saved sources count as
    // removed.
    s.RemoveDirectory(s.tree.roots[0].get());
    EXPECT_TRUE(s.tree.roots.empty());
    EXPECT_TRUE(s.enabledDirs.empty());
    EXPECT_TRUE(s.disabledDirs.empty());
    counts(s, 0, 0, 4);
}

TEST(DirTree, ShowAllRemoveAllAndInvalidFiles)
{
    Tree t;
    std::string a = t.make("d/a.c");
    t.make("d/b.txt");
    std::string gone = t.at("d/gone.c");
    ProjectSources s;
    // gone.c is a saved source that does not exist, so it lands in the folder's invalidFiles.
    s.Build({a, gone}, {}, {}, {}, "*.c");
    DirectoryNode *d = s.tree.Find(t.at("d"));
    EXPECT_EQ(d->invalidFiles, std::set<std::string>{gone});
    s.RemoveInvalidFile(gone);
    EXPECT_FALSE(d->allFiles.count(gone));
    // The removed missing file was a saved source, so it counts as removed, leaving a alone.
    counts(s, 1, 0, 1);
    // ShowAllFiles and ShowFiltered only switch the folder's showAll flag; neither drops files
    // from allFiles.
    s.ShowAllFiles(d);
    EXPECT_EQ(d->showAll, 1);
    s.ShowFiltered(d);
    EXPECT_EQ(d->showAll, 0);
    EXPECT_TRUE(d->allFiles.count(t.at("d/b.txt")));  // the listed files stay known
    // Both saved sources, a and the already removed gone, now count as removed: 0,0,2.
    s.RemoveAllFiles(d);
    counts(s, 0, 0, 2);
}

// ---- the files grid ----------------------------------------------------------------------------

// The pictures of a grid as letters, one string per row (the table below).
std::string gridPictures(const DirGridModel &g)
{
    // letters.at throws for a picture missing from this table, which fails the calling test
    // instead of printing a wrong letter.
    static const std::map<DirGridPicture, char> letters = {
        {DGP_NONE, '.'}, {DGP_FOLDER_CLOSED, 'F'}, {DGP_FOLDER_DISABLED, 'D'}, {DGP_FOLDER_OPEN, 'O'}, {DGP_TEE, 'T'}, {DGP_TEE_PROJECT, 'P'}, {DGP_TEE_OTHER, 'Q'}, {DGP_TEE_INVALID, 'X'}, {DGP_CORNER, 'L'}, {DGP_CORNER_PROJECT, 'p'}, {DGP_CORNER_OTHER, 'q'}, {DGP_CORNER_INVALID, 'x'}, {DGP_VLINE, '|'}};
    std::string out;
    // Every row of cells gives one line, so the line index matches the row index used by RowOf.
    for (const auto &row : g.cells) {
        for (const auto &cell : row)
            out += letters.at(cell.picture);
        out += "\n";
    }
    return out;
}

TEST(DirGrid, TeesCornersLinesAndColumns)
{
    Tree t;
    std::string a = t.make("r/a.c"), b = t.make("r/b.c"), c = t.make("r/s1/c.c");
    std::string d = t.make("r/s2/d.c"), e = t.make("r/s1/deep/e.c");
    t.make("r/notes.txt");
    ProjectSources s;
    s.Build({a, b, c, d, e, t.at("r/gone.c")}, {}, {}, {}, "*.c");
    ASSERT_EQ(s.tree.ExpandPath(t.at("r/s1")), 1);
    DirGridModel g;
    g.Build(s);
    int depth = 0;
    // Counts the parent links from r up to its root, which is r's row depth in the grid.
    for (DirectoryNode *n = s.tree.Find(t.at("r")); n->parent; n = n->parent)
        depth++;
    int r = g.RowOf(s.tree.Find(t.at("r")));
    ASSERT_GE(r, 0);
    EXPECT_EQ(g.rows[r].depth, depth);
    // Trace: r's picture is at column depth, s1's at depth+1, the closed deep's picture at depth+2
    // and its name at depth+3, so depth+4 columns are needed.
    EXPECT_EQ(g.columns, depth + 4);  // the closed "deep" and its name, two levels below r
    // The three columns from r's picture on, rows from r on; notes.txt is filtered out.
    std::vector<std::string> want = {
        "O..",  // r, open
        "P..",  // a.c
        "P..",  // b.c
        "X..",  // gone.c, missing: a tee, since sub-folders follow
        "TO.",  // s1, open: a tee, since s2 follows
        "|P.",  // c.c: a tee, since the sub-folder deep follows
        "|LF",  // deep, closed
        "LF.",  // s2, closed: the last entry of r
    };
    std::vector<std::string> got;
    std::string all = gridPictures(g);
    size_t line = 0, at = 0;
    // Walks the text one line at a time and, from r's row on, keeps the three characters that
    // begin at r's picture column.
    for (; at < all.size(); line++) {
        size_t nl = all.find('\n', at);
        if ((int)line >= r)
            got.push_back(all.substr(at + depth, 3));
        at = nl + 1;
    }
    EXPECT_EQ(got, want) << all;
    // A file row's picture cell holds the full path and the cell to its right holds the leaf name,
    // as does a folder row for its name.
    EXPECT_EQ(g.Cell(r + 1, depth).text, a);
    EXPECT_EQ(g.Cell(r + 1, depth + 1).text, "a.c");
    EXPECT_EQ(g.Cell(r, depth + 1).text, "r");
    for (const auto &row : g.cells)
        EXPECT_EQ((int)row.size(), g.columns);
}

TEST(DirGrid, ShowAllAgainstPatternsMatchesLeafNames)
{
    Tree t;
    std::string a = t.make("src/a.c");
    t.make("src/b.h");
    t.make("src/srcnotes");
    ProjectSources s;
    // The project holds only a.c. The two patterns are matched against the other files on disk.
    s.Build({a}, {}, {}, {}, "src*, *.h");
    DirectoryNode *src = s.tree.Find(t.at("src"));
    // The folder is opened by setting its flag directly, without going through ExpandPath.
    src->expanded = 1;
    DirGridModel g;
    g.Build(s);
    auto shown = [&] {
        std::vector<std::string> names;
        for (const auto &row : g.rows)
            if (!row.file.empty())
                names.push_back(filLeafPart(row.file));
        return names;
    };
    // "src*" matches the leaf "srcnotes" only, never the folder in the full path.
    EXPECT_EQ(shown(), V({"a.c", "b.h", "srcnotes"}));
    s.filterText = "*.h";
    s.ParseFilter();
    g.Build(s);
    // a.c is shown although "*.h" does not match it, because it is a project file.
    EXPECT_EQ(shown(), V({"a.c", "b.h"}));  // a project file is always shown
    s.filterText = "";
    s.ParseFilter();
    g.Build(s);
    // With no patterns left, the files outside the project are hidden while the folder is not
    // show-all, and so is the project's own a.c.
    EXPECT_TRUE(shown().empty());  // no patterns: only show-all folders show files
    s.ShowAllFiles(src);
    g.Build(s);
    EXPECT_EQ(shown(), V({"a.c", "b.h", "srcnotes"}));
    int row = g.RowOf(src, t.at("src/b.h"));
    // b.h is listed but not in the project, so it gets the "other" tee. A left click on its name
    // column asks to parse it, and a click on the project file a's picture asks to unparse it.
    EXPECT_EQ(g.Cell(row, g.rows[row].depth).picture, DGP_TEE_OTHER);
    EXPECT_EQ(g.LeftClick(row, g.rows[row].depth + 1), DGC_PARSE);
    int arow = g.RowOf(src, a);
    EXPECT_EQ(g.LeftClick(arow, g.rows[arow].depth), DGC_UNPARSE);
}

TEST(DirGrid, AutoOpenStopsAtADisabledFolder)
{
    Tree t;
    std::string a = t.make("x/y/z/a.c"), b = t.make("x/y/z/w/b.c");
    ProjectSources s;
    // x/y is given as a disabled folder, which stops the opening chain at that folder.
    s.Build({a, b}, {}, {}, {t.at("x/y")}, "*.c");
    EXPECT_EQ(s.tree.Find(t.at("x"))->expanded, 1);
    EXPECT_EQ(s.tree.Find(t.at("x/y"))->expanded, 0);  // disabled: the chain stops
    EXPECT_EQ(s.tree.Find(t.at("x/y/z"))->expanded, 0);
    DirGridModel g;
    g.Build(s);
    int row = g.RowOf(s.tree.Find(t.at("x/y")));
    ASSERT_GE(row, 0);
    EXPECT_EQ(g.Cell(row, g.rows[row].depth).picture, DGP_FOLDER_DISABLED);
    // A left click on a disabled folder's picture does nothing, while on an open folder the same
    // click closes it. Its name column does nothing.
    EXPECT_EQ(g.LeftClick(row, g.rows[row].depth), DGC_NONE);  // a disabled folder stays shut
    int open = g.RowOf(s.tree.Find(t.at("x")));
    EXPECT_EQ(g.LeftClick(open, g.rows[open].depth), DGC_CLOSE);
    EXPECT_EQ(g.LeftClick(open, g.rows[open].depth + 1), DGC_NONE);

    // Without the disabled folder the chain opens down to the folder with files.
    ProjectSources e;
    // With no disabled folder, x/y is opened, yet x/y/z, which holds a.c, stays closed.
    e.Build({a, b}, {}, {}, {}, "*.c");
    EXPECT_EQ(e.tree.Find(t.at("x/y"))->expanded, 1);
    EXPECT_EQ(e.tree.Find(t.at("x/y/z"))->expanded, 0);
}

TEST(DirGrid, PopupsAndRightClicks)
{
    Tree t;
    std::string a = t.make("d/a.c"), o = t.make("d/o.c");
    std::string gone = t.at("d/gone.c");
    ProjectSources s;
    s.Build({a, gone}, {}, {}, {}, "*.c");
    DirectoryNode *d = s.tree.Find(t.at("d"));
    d->expanded = 1;
    DirGridModel g;
    g.Build(s);
    int dr = g.RowOf(d), depth = g.rows[dr].depth;
    // Any column from the row's picture rightwards picks the row. A column left of it, or a row
    // outside 0..rows-1, gives -1.
    EXPECT_EQ(g.RightClickRow(dr, depth + 3), dr);
    EXPECT_EQ(g.RightClickRow(dr, depth), dr);
    EXPECT_EQ(g.RightClickRow(dr, depth - 1), -1);  // a connector left of the picture
    EXPECT_EQ(g.RightClickRow(-1, 0), -1);
    EXPECT_EQ(g.RightClickRow((int)g.rows.size(), 0), -1);

    // Encodes each item as its id, then "-" when it is disabled and "s" when it sits in the
    // submenu.
    auto ids = [](const std::vector<DirGridMenuItem> &menu) {
        std::vector<std::string> out;
        for (const auto &m : menu)
            out.push_back(std::to_string(m.id) + (m.enabled ? "" : "-") + (m.inSubmenu ? "s" : ""));
        return out;
    };
    // The folder popup's labels carry the filter text and the folder's leaf name, as the checks on
    // items 0, 3 and 6 show.
    auto menu = g.Popup(dr, "*.c");
    EXPECT_EQ(ids(menu), V({"10-s", "1s", "2s", "3s", "-1s", "4s", "20", "-1", "6"}));
    EXPECT_EQ(menu[0].label, "Show Project Files and All Current \"*.c\" Files");
    EXPECT_EQ(menu[3].label, "Add All \"*.c\" Files to Project");
    EXPECT_EQ(menu[6].label, "In Directory \"d\" ...");
    // Disabling the folder turns items 1 to 3 off and puts id 5 where 4 was. The other items keep
    // their state.
    s.Disable(d);
    s.tree.ExpandPath(t.at("d"));  // a disabled folder can still be open
    g.Build(s);
    dr = g.RowOf(d);
    EXPECT_EQ(g.Cell(dr, depth).picture, DGP_FOLDER_OPEN);
    EXPECT_EQ(ids(g.Popup(dr, "*.c")), V({"10-s", "1-s", "2-s", "3-s", "-1s", "5s", "20", "-1", "6"}));
    // Each file row gets a one-item popup chosen by the file's kind: 8 for the project file a, 9
    // for the other file o, and 7 for the missing gone.
    EXPECT_EQ(ids(g.Popup(g.RowOf(d, a), "")), V({"8"}));
    EXPECT_EQ(ids(g.Popup(g.RowOf(d, o), "")), V({"9"}));
    EXPECT_EQ(ids(g.Popup(g.RowOf(d, gone), "")), V({"7"}));
    int gr = g.RowOf(d, gone);
    EXPECT_EQ(g.LeftClick(gr, depth + 1), DGC_NONE);  // a missing file reacts to its popup only
}

// ---- macros and includes -------------------------------------------------------------------

TEST(MacroList, AddReplaceSortRemoveAndClick)
{
    MacroList m;
    // An empty name is refused. Adding DEBUG again replaces its value instead of adding a second
    // entry.
    EXPECT_FALSE(m.Add("", "1"));
    EXPECT_TRUE(m.Add("DEBUG", "0"));
    EXPECT_TRUE(m.Add("A", "x"));
    EXPECT_TRUE(m.Add("A1", "y"));
    EXPECT_TRUE(m.Add("EMPTY", ""));
    EXPECT_TRUE(m.Add("DEBUG", "1"));
    // Definitions sort as whole "NAME=value" strings: "A1=y" precedes "A=x" because '1' (0x31) is
    // below '=' (0x3d).
    EXPECT_EQ(m.definitions, V({"A1=y", "A=x", "DEBUG=1", "EMPTY="}));  // "1" sorts before "="
    EXPECT_EQ(MacroList::NameOf("EMPTY="), "EMPTY");
    EXPECT_EQ(MacroList::ValueOf("EMPTY="), "");
    EXPECT_EQ(MacroList::ValueOf("NOEQ"), "");
    // ValueOf splits at the first '=', so a value may itself hold '='. Text with no '=' has an
    // empty value.
    EXPECT_EQ(MacroList::ValueOf("X=a=b"), "a=b");

    EXPECT_TRUE(m.Click(2));
    EXPECT_EQ(m.selected, 2);
    // A click below the last entry clears the selection and returns false, so the next Remove does
    // nothing.
    EXPECT_FALSE(m.Click(9));  // below the last definition
    EXPECT_EQ(m.selected, -1);
    m.Remove();  // nothing selected: nothing removed
    EXPECT_EQ(m.definitions.size(), 4u);
    m.Click(0);
    m.Remove();  // the first: the next one becomes selected
    EXPECT_EQ(m.selected, 0);
    EXPECT_EQ(m.definitions[0], "A=x");
    // Trace: after removing the first entry the list is [A=x, DEBUG=1, EMPTY=]. Selecting and
    // removing index 2 leaves two entries with index 1 selected, and two more Removes empty the
    // list and set selected to -1.
    m.Click(2);
    m.Remove();  // a later one: the one before it
    EXPECT_EQ(m.selected, 1);
    m.Remove();
    m.Remove();
    EXPECT_TRUE(m.definitions.empty());
    EXPECT_EQ(m.selected, -1);
}

TEST(MacroList, NamesFitTheirColumn)
{
    struct {
        const char *name;
        int chars;
        const char *shown;
    } cases[] = {
        {"SHORT", 10, "SHORT"},
        {"VERY_LONG_NAME", 10, "VERY_LO.."},
        {"ABCDEF", 3, ".."},
        {"ABCDEF", 1, ".."},  // never fewer than no characters
        {"ABCDEF", 0, ".."},
        {"ABCDEF", -5, ".."},
        {"", -5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(macroFitName(c.name, c.chars), c.shown) << c.name << " " << c.chars;
}

TEST(IncludeList, OrderedUniqueListAndButtonStates)
{
    IncludeList l;
    // Leading blanks are trimmed before the entry is stored, and text that is nothing but blanks
    // is refused.
    EXPECT_FALSE(l.Add("   "));
    EXPECT_TRUE(l.Add("  /a"));
    EXPECT_TRUE(l.Add("/b"));
    EXPECT_TRUE(l.Add("/B"));  // letter case makes another entry
    // An entry already listed is not added again; Add still returns true and selects the existing
    // entry, index 0.
    EXPECT_TRUE(l.Add("/a"));  // listed: only selected
    EXPECT_EQ(l.entries, V({"/a", "/b", "/B"}));
    EXPECT_EQ(l.selected, 0);
    // MoveUp does nothing at the top. MoveDown swaps the entry with the one below and moves the
    // selection along to 1.
    l.MoveUp();  // at the top: nothing
    EXPECT_EQ(l.entries[0], "/a");
    l.MoveDown();
    EXPECT_EQ(l.entries, V({"/b", "/a", "/B"}));
    EXPECT_EQ(l.selected, 1);
    l.selected = -1;
    l.MoveDown();  // no selection: nothing moves
    l.MoveUp();
    EXPECT_EQ(l.entries, V({"/b", "/a", "/B"}));

    struct {
        int n, s;
        bool up, down;
    } table[] = {
        {1, 0, false, false},
        {3, 2, true, false},
        {3, 0, false, true},
        {3, 1, true, true},
        {0, -1, true, false},
        {3, -1, true, true},
    };
    for (const auto &c : table) {
        IncludeList b;
        for (int i = 0; i < c.n; i++)
            b.entries.push_back(std::to_string(i));
        b.selected = c.s;
        bool up = false, down = false;
        b.Buttons(up, down);
        EXPECT_EQ(up, c.up) << c.n << " " << c.s;
        EXPECT_EQ(down, c.down) << c.n << " " << c.s;
    }
    l.selected = 2;
    // Removing the last entry selects the new last one, index 1. Two more Removes empty the list
    // and clear the selection.
    l.Remove();  // the last: the new last becomes selected
    EXPECT_EQ(l.selected, 1);
    l.Remove();
    l.Remove();
    EXPECT_TRUE(l.entries.empty());
    EXPECT_EQ(l.selected, -1);
}

// ---- the Options and File Types checks ------------------------------------------------------

TEST(ProjectConfig, DatabaseNameChecks)
{
    struct {
        const char *typed;
        bool exists, writable, answer, creates;
        bool ok;
        const char *name;
        std::vector<std::string> said;  // questions and messages, in order
    } cases[] = {
        {"/p/x", true, true, true, true, true, "/p/x.vdb", {}},
        {"  /p/x.vdb.old", true, true, true, true, true, "/p/x.vdb.old", {}},
        {"", true, true, true, true, false, "", {"T:" PROJCFG_NEED_DATABASE}},
        {"   ", true, true, true, true, false, "", {"T:" PROJCFG_NEED_DATABASE}},
        {"x.vdb", true, true, true, true, true, "x.vdb", {}},  // in the project's folder, as vlkc takes it
        {"my", true, true, true, true, true, "my.vdb", {}},
        {"/p/", true, true, true, true, false, "", {"T:" PROJCFG_NEED_DATABASE}},
        {"out/x", true, true, true, true, true, "out/x.vdb", {}},
        {"/q/x", false, true, false, true, false, "", {"A:Directory \"/q\" does not exist\nCreate Directory?", "T:" PROJCFG_NEED_DATABASE}},
        {"/q/x", false, true, true, true, true, "/q/x.vdb", {"A:Directory \"/q\" does not exist\nCreate Directory?"}},
        {"/q/x", false, true, true, false, false, "", {"A:Directory \"/q\" does not exist\nCreate Directory?", "T:Could not create Directory \"/q\""}},
        {"/r/x", true, false, false, true, false, "", {"A:Directory \"/r\" is read only.\nSave as directory anyways?"}},
        {"/r/x", true, false, true, true, true, "/r/x.vdb", {"A:Directory \"/r\" is read only.\nSave as directory anyways?"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> said;
        DatabaseCheckHost host;
        host.tell = [&](const std::string &text, const std::string &) { said.push_back("T:" + text); };
        host.askYesNo = [&](const std::string &text, const std::string &) {
            said.push_back("A:" + text);
            return c.answer;
        };
        // A folder counts as existing only when absolute, so the check passes only for names that
        // went through resolve.
        host.folderExists = [&](const std::string &f) { return c.exists && f.size() > 1 && f[0] == '/'; };
        host.createFolder = [&](const std::string &) { return c.creates; };
        host.folderWritable = [&](const std::string &) { return c.writable; };
        // Relative names are placed under "/proj/", so "out/x" and "my" meet a folder that
        // folderExists can accept, while the name kept in the result stays relative.
        host.resolve = [](const std::string &name) { return name[0] == '/' ? name : "/proj/" + name; };
        std::string name;
        EXPECT_EQ(projcfgCheckDatabase(c.typed, host, name), c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(name, c.name) << c.typed;
        }
        EXPECT_EQ(said, c.said) << c.typed;
    }
    // Both extension texts must be non-empty, and a blank counts.
    EXPECT_TRUE(projcfgCheckExtensions(" ", ".cpp"));  // blanks count as content
    EXPECT_FALSE(projcfgCheckExtensions("", ".cpp"));
    EXPECT_FALSE(projcfgCheckExtensions(".c", ""));
    // Compiler index 0 is the "no compiler" entry and stores an empty name. Any other index passes
    // its text through.
    EXPECT_EQ(projcfgCompilerOf(0, PROJCFG_NO_COMPILER), "");
    EXPECT_EQ(projcfgCompilerOf(2, "GCC Linux x86-64"), "GCC Linux x86-64");
}

// ---- Save over the pages ---------------------------------------------------------------------

struct RecordingPage : ProjectConfigPage {
    // Each page logs its checks and commits to the shared log, so the test can see the order of
    // calls across all five pages. accept decides what Check returns.
    std::string name;
    bool accept = true;
    std::vector<std::string> *log;
    RecordingPage(const std::string &n, std::vector<std::string> *l) : name(n), log(l) { }
    bool Check() override
    {
        log->push_back("check " + name);
        return accept;
    }
    void Commit(Project &) override { log->push_back("commit " + name); }
    // Reports no change, so a Save here is driven only by Check and Commit.
    bool Changed(const Project &) const override { return false; }
};

// The five real pages loaded from a project, as the configuration window loads them (the
// options page sees the real folders and takes every folder as writable).
struct LoadedPages {
    OptionsPageModel options;
    FileTypesPageModel types;
    IncludesPageModel includes;
    MacrosPageModel macros;
    SourcesPageModel sources;
    // pages is declared after the five models, so its pointers refer to members already built. Its
    // order differs from the order in which the members are declared.
    ProjectConfigPages pages{&options, &includes, &macros, &types, &sources};
    explicit LoadedPages(Project &project)
    {
        // The database check sees real folders, treats every folder as writable, and resolves
        // names against the loaded project.
        options.host.folderExists = [](const std::string &f) { return fs::is_directory(f); };
        options.host.folderWritable = [](const std::string &) { return true; };
        options.host.resolve = [&project](const std::string &n) { return project.Resolve(n); };
        options.Load(project);
        types.Load(project);
        includes.Load(project);
        macros.Load(project);
        sources.Load(project);
    }
};

struct SaveTest : testing::Test {
    TempDir t;
    // The database time starts at -1, and the hooks report it through this field; the test that
    // sets 1234 stands for an open database.
    time_t databaseTime = -1;
    ProjectHooks hooks;
    std::vector<std::string> messages;
    std::unique_ptr<Project> project;
    void SetUp() override
    {
        // Each test starts project control afresh, then creates and saves a project so its file
        // exists before any page edits. TearDown closes it again.
        cparsInit("1.2.7");
        hooks.databaseTime = &databaseTime;
        hooks.message = [this](const std::string &text, const std::string &) { messages.push_back(text); };
        project = Project::Create(t.path.string(), (t.path / "p.vdc").string(), hooks);
        ASSERT_TRUE(project->Save());
    }
    void TearDown() override { cparsProjectClose(); }
};

TEST_F(SaveTest, ChecksComeFirstAndARefusalCommitsNothing)
{
    std::vector<std::string> log;
    RecordingPage options("options", &log), includes("includes", &log), macros("macros", &log),
        types("types", &log), sources("sources", &log);
    ProjectConfigPages pages{&options, &includes, &macros, &types, &sources};
    int tab = 0;
    std::vector<std::string> busy;
    ProjectConfigSaveHost host{[&](int n) { tab = n; }, [&](bool b) { busy.push_back(b ? "on" : "off"); }};
    // Remembered so the checks below can prove that a refused Save wrote nothing and a passed one
    // wrote once.
    int writes = project->savedWrites;

    options.accept = false;
    // A refused Options check stops at once: no other page is checked and no tab is selected.
    EXPECT_EQ(projcfgSave(*project, pages, host), 0);
    EXPECT_EQ(log, V({"check options"}));
    EXPECT_EQ(tab, 0);  // the selected tab does not change

    log.clear();
    options.accept = true;
    types.accept = false;
    // Check runs on the options page and then the types page, and no other page's Check appears in
    // the log. A types refusal selects tab 4, writes nothing and never turns busy on.
    EXPECT_EQ(projcfgSave(*project, pages, host), 0);
    EXPECT_EQ(log, V({"check options", "check types"}));
    EXPECT_EQ(tab, 4);
    EXPECT_EQ(project->savedWrites, writes);
    EXPECT_TRUE(busy.empty());

    log.clear();
    types.accept = true;
    // Once both checks pass, every page commits in the order options, types, includes, macros,
    // sources, with one write bracketed by busy on and off.
    EXPECT_EQ(projcfgSave(*project, pages, host), 1);
    EXPECT_EQ(log, V({"check options", "check types", "commit options", "commit types",
                      "commit includes", "commit macros", "commit sources"}));
    EXPECT_EQ(project->savedWrites, writes + 1);
    EXPECT_EQ(busy, V({"on", "off"}));
}

// The real pages: a File Types refusal leaves the Options edits (compiler, database name,
// flags) out of the project, project control and the settings.
TEST_F(SaveTest, FileTypesRefusalLeavesTheCompilerSettingUntouched)
{
    fs::create_directories(t.path / "db");
    OptionsPageModel options;
    options.Load(*project);
    ASSERT_GE(options.compilers.size(), 1u);
    EXPECT_EQ(options.compilers[0], PROJCFG_NO_COMPILER);
    std::vector<std::string> lastCompiler;
    options.writeLastCompiler = [&](const std::string &c) { lastCompiler.push_back(c); };
    options.host.folderExists = [](const std::string &f) { return fs::is_directory(f); };
    options.host.folderWritable = [](const std::string &) { return true; };
    options.host.resolve = [&](const std::string &n) { return project->Resolve(n); };
    // These edits, the last compiler, the flag off and a new database name in a real folder, must
    // all stay out of the project while File Types refuses.
    options.databaseText = (t.path / "db" / "new").string();
    options.analyzeParameter = 0;
    options.compilerIndex = (int)options.compilers.size() - 1;
    std::string compilerBefore = project->compiler;
    char *cc = nullptr;
    // The compiler held by project control is read before the Save, so the check after it can
    // prove that nothing reached project control.
    cparsCompilerGet(&cc);
    std::string controlBefore = cc ? cc : "";

    FileTypesPageModel types;
    types.Load(*project);
    types.language = 2;
    // Language 2 with an empty C extension fails the File Types check.
    types.extC = "";
    std::vector<std::string> told;
    types.tell = [&](const std::string &text, const std::string &) { told.push_back(text); };
    MacrosPageModel macros;
    macros.Load(*project);
    macros.list.Add("DEBUG", "1");
    IncludesPageModel includes;
    includes.Load(*project);
    includes.list.Add("/inc");
    // No Sources page is passed here, and the host has no busy callback; projcfgSave takes both.
    ProjectConfigPages pages{&options, &includes, &macros, &types, nullptr};
    int tab = 0;
    ProjectConfigSaveHost host{[&](int n) { tab = n; }, nullptr};
    std::string fileBefore = readFile(project->projectFile);

    EXPECT_EQ(projcfgSave(*project, pages, host), 0);
    EXPECT_EQ(tab, 4);
    // Only the File Types message is told, and nothing of Options reaches the project, project
    // control or the stored file.
    EXPECT_EQ(told, V({PROJCFG_NEED_EXTENSION}));
    EXPECT_TRUE(lastCompiler.empty());
    EXPECT_EQ(project->compiler, compilerBefore);
    EXPECT_EQ(project->analyzeParameter, 1);
    EXPECT_NE(project->databaseFile, options.databaseText + ".vdb");
    cc = nullptr;
    cparsCompilerGet(&cc);
    EXPECT_EQ(cc ? cc : "", controlBefore);
    unsigned parameter = 0;
    cparsAnalyzeParameterGet(&parameter);
    EXPECT_EQ(parameter, 1u);
    EXPECT_TRUE(project->defines.empty());
    EXPECT_EQ(readFile(project->projectFile), fileBefore);

    // Mended, the same edits save whole.
    types.extC = ".c";
    // The same page objects, with only the extension mended, now save every edit, and the last
    // compiler is written once.
    EXPECT_EQ(projcfgSave(*project, pages, host), 1);
    EXPECT_EQ(project->databaseFile, options.databaseText + ".vdb");
    EXPECT_EQ(lastCompiler.size(), 1u);
    EXPECT_EQ(project->defines, V({"DEBUG=1"}));
    std::string written = readFile(project->projectFile);
    EXPECT_NE(written.find("Defines:DEBUG=1"), std::string::npos) << written;
    EXPECT_NE(written.find("Includes:/inc"), std::string::npos) << written;
    EXPECT_NE(written.find("AnalyzeParameter:False"), std::string::npos) << written;
    EXPECT_NE(written.find("Language:2"), std::string::npos) << written;
    // The hook time stays -1 because the database named by the edit has not been built.
    EXPECT_EQ(databaseTime, -1);  // the new database does not exist yet

    // "[ None ]" stores no compiler but is written as the last compiler.
    options.compilerIndex = 0;
    lastCompiler.clear();
    EXPECT_EQ(projcfgSave(*project, pages, host), 1);
    EXPECT_EQ(project->compiler, "");
    EXPECT_EQ(lastCompiler, V({PROJCFG_NO_COMPILER}));
}

TEST_F(SaveTest, SourcesPageSavesSortedListsFoldersAndWildcards)
{
    Tree t2;
    // b is made before a, so the sorted sourceFiles below come from the page, not from the order
    // of creation.
    std::string b = t2.make("s/b.c"), a = t2.make("s/a.c"), c = t2.make("s/off/c.c");
    SourcesPageModel page;
    page.Load(*project);
    page.sources.filterText = "*.c";
    ASSERT_EQ(page.sources.AddDirectory(t2.at("s")), 1);
    page.sources.Disable(page.sources.tree.Find(t2.at("s/off")));
    // Commit keeps the enabled sources only, in sorted order, and the filter text becomes the
    // wildcards. The disabled c and its folder still reach the written file.
    page.Commit(*project);
    EXPECT_EQ(project->sourceFiles, V({a, b}));
    EXPECT_EQ(project->wildCards, "*.c");
    project->Save();
    std::string written = readFile(project->projectFile);
    EXPECT_NE(written.find("Sources:" + a + "\nSources:" + b + "\n"), std::string::npos) << written;
    EXPECT_NE(written.find(c), std::string::npos) << written;  // a disabled source
    EXPECT_NE(written.find(t2.at("s/off")), std::string::npos) << written;

    // Built again from what was saved, nothing counts as changed.
    cparsProjectClose();
    auto again = Project::Load(project->projectFile, hooks);
    ASSERT_TRUE(again);
    SourcesPageModel reread;
    reread.Load(*again);
    // Built from the saved file, the two enabled sources match what was stored, so no change is
    // counted, and c and s/off come back disabled.
    counts(reread.sources, 2, 0, 0);
    EXPECT_EQ(reread.sources.tree.DisabledSources(), std::set<std::string>{c});
    EXPECT_EQ(reread.sources.disabledDirs, V({t2.at("s/off")}));
}

TEST_F(SaveTest, RelativeNamesOfTheProjectFileStayRelative)
{
    writeFile(t.path / "a.c", "int a;\n");
    fs::create_directories(t.path / "sub");
    writeFile(t.path / "sub" / "b.c", "int b;\n");
    writeFile(t.path / "rel.vdc", "Version:1.2.7\nSources:sub/b.c\nSources:a.c\n");
    cparsProjectClose();
    auto p = Project::Load((t.path / "rel.vdc").string(), hooks);
    ASSERT_TRUE(p);
    SourcesPageModel page;
    page.Load(*p);
    // Sources stored relative are found in the tree under their resolved full paths.
    EXPECT_TRUE(page.sources.tree.EnabledSources().count(p->Resolve("a.c")));
    writeFile(t.path / "sub" / "c.c", "int c;\n");
    page.sources.SetParsed(p->Resolve("sub/c.c"), true);
    page.Commit(*p);
    // The stored relative names stay relative, while the newly added file keeps its full path;
    // being absolute, it sorts first.
    EXPECT_EQ(p->sourceFiles, V({p->Resolve("sub/c.c"), "a.c", "sub/b.c"}));
    p->Save();
    std::string written = readFile(t.path / "rel.vdc");
    EXPECT_NE(written.find("DirEnabled:sub\n"), std::string::npos) << written;
}

TEST_F(SaveTest, EveryPageTellsAnEditNotSaved)
{
    LoadedPages loaded(*project);
    // Structured bindings follow the order in which LoadedPages declares its members, so types
    // comes second here although it is fourth in pages.
    auto &[options, types, includes, macros, sources, pages] = loaded;
    EXPECT_FALSE(projcfgChanged(*project, pages));
    // Each edit either departs from the loaded project or restores the project's own value, so
    // every page must report a change and then report none.
    std::vector<std::function<void(bool)>> edits = {
        [&](bool on) { options.analyzeParameter = on ? !project->analyzeParameter : project->analyzeParameter; },
        [&](bool on) { options.databaseText = on ? "elsewhere/x" : project->databaseFile; },
        [&](bool on) { types.extC = on ? ".c .h" : project->languageExtC; },
        [&](bool on) { includes.list.entries = on ? V({"/inc"}) : project->includes; },
        [&](bool on) { macros.list.definitions = on ? V({"DEBUG=1"}) : project->defines; },
        [&](bool on) { sources.sources.filterText = on ? "*.c" : project->wildCards; sources.sources.ParseFilter(); },
    };
    for (size_t i = 0; i < edits.size(); i++) {
        edits[i](true);
        EXPECT_TRUE(projcfgChanged(*project, pages)) << i;
        edits[i](false);
        EXPECT_FALSE(projcfgChanged(*project, pages)) << i;
    }
    // Saved, the edit is no longer one.
    macros.list.Add("DEBUG", "1");
    EXPECT_TRUE(projcfgChanged(*project, pages));
    // After a successful Save the committed project matches the pages again, so the same macro no
    // longer counts as an edit.
    EXPECT_EQ(projcfgSave(*project, pages, ProjectConfigSaveHost{}), 1);
    EXPECT_FALSE(projcfgChanged(*project, pages));
}

// A Save whose file cannot be written (a disk that fills) takes its commit back: the
// project, project control's every setting, the database time and the last compiler are as
// before, and the pages still hold their edits; a later Save writes them.
TEST_F(SaveTest, ASaveThatCannotBeWrittenTakesItsCommitBack)
{
    Tree tree;
    tree.make("s/a.c");
    tree.make("s/off/b.c");
    // A known value, so the check after the failed Save can prove that the time was put back.
    databaseTime = 1234;  // the open database's
    LoadedPages loaded(*project);
    auto &[options, types, includes, macros, sources, pages] = loaded;
    std::vector<std::string> lastCompiler;
    options.writeLastCompiler = [&](const std::string &c) { lastCompiler.push_back(c); };
    options.setDatabaseTime = [&](time_t when) { databaseTime = when; };
    options.analyzeIncludecache = 0;
    // The database name points at a file not built yet, which the second Save turns into a
    // database time of -1.
    options.databaseText = "other.vdb";  // not built yet
    options.compilerIndex = (int)options.compilers.size() - 1;
    types.language = 2;
    includes.list.entries = V({"/inc"});
    macros.list.Add("DEBUG", "1");
    sources.sources.filterText = "*.c";
    ASSERT_EQ(sources.sources.AddDirectory(tree.root + "/s"), 1);
    sources.sources.Disable(sources.sources.tree.Find(tree.root + "/s/off"));
    // The project, the project control settings and the file's bytes are copied before the Save so
    // every part can be compared afterwards.
    const Project before = *project;
    const CparsSettings settings = cparsSettingsGet();
    const std::string file = readFile(project->projectFile);
    messages.clear();
    int saved = -1;
    {
        // The block ends the FileSizeLimit's scope before the checks and the second Save, so only
        // the first Save runs under the limit.
        guitest::FileSizeLimit full(16);
        saved = projcfgSave(*project, pages, ProjectConfigSaveHost{});
    }
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(messages.size(), 1u);
    // The one message starts with the save-failure text. The file's bytes, every project field and
    // every settings group below must equal their copies taken before.
    EXPECT_EQ(messages[0].rfind("Saving project failed:", 0), 0u) << messages[0];
    EXPECT_EQ(readFile(project->projectFile), file);
    EXPECT_EQ(project->analyzeIncludecache, before.analyzeIncludecache);
    EXPECT_EQ(project->databaseFile, before.databaseFile);
    EXPECT_EQ(project->compiler, before.compiler);
    EXPECT_EQ(project->language, before.language);
    EXPECT_EQ(project->includes, before.includes);
    EXPECT_EQ(project->defines, before.defines);
    EXPECT_EQ(project->sourceFiles, before.sourceFiles);
    EXPECT_EQ(project->wildCards, before.wildCards);
    // savedWrites still grows by one for the attempt, although the file was not changed.
    EXPECT_EQ(project->savedWrites, before.savedWrites + 1);
    const CparsSettings after = cparsSettingsGet();
    EXPECT_EQ(after.flags, settings.flags);
    EXPECT_EQ(after.numbers, settings.numbers);
    EXPECT_EQ(after.lists, settings.lists);
    EXPECT_EQ(after.texts, settings.texts);
    EXPECT_EQ(after.reports, settings.reports);
    EXPECT_EQ(databaseTime, 1234);
    EXPECT_TRUE(lastCompiler.empty());
    // The pages keep their edits, so the project still differs from them and the next Save below
    // can write them.
    EXPECT_TRUE(projcfgChanged(*project, pages));

    EXPECT_EQ(projcfgSave(*project, pages, ProjectConfigSaveHost{}), 1);
    EXPECT_EQ(project->analyzeIncludecache, 0);
    EXPECT_EQ(lastCompiler, V({options.compilers.back()}));
    // The second Save commits everything, sets the database time through setDatabaseTime to -1 for
    // the unbuilt database, and writes the disabled folder with its full path.
    EXPECT_EQ(databaseTime, -1);
    const std::string written = readFile(project->projectFile);
    EXPECT_NE(written.find("AnalyzeIncludecache:False"), std::string::npos) << written;
    EXPECT_NE(written.find("DirDisabled:" + tree.root + "/s/off"), std::string::npos) << written;
}

TEST_F(SaveTest, ListFileSourcesAreCountedAndStayInTheirList)
{
    fs::create_directories(t.path / "src");
    for (const char *f : {"src/a.c", "src/b.c", "src/c.h"})
        writeFile(t.path / f, "int x;\n");
    // The list names its sources relative to the project's folder, with a comment and a
    // repeated line, as vlkc reads it.
    writeFile(t.path / "files.lst", "# sources\nsrc/a.c\nsrc/b.c\nsrc/c.h\nsrc/a.c\n");
    writeFile(t.path / "l.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:my\n");
    cparsProjectClose();
    auto p = Project::Load((t.path / "l.vdc").string(), hooks);
    ASSERT_TRUE(p);
    SourcesPageModel page;
    page.Load(*p);
    // The list's comment line is skipped and its repeated src/a.c counted once, giving three
    // sources and no change.
    counts(page.sources, 3, 0, 0);
    EXPECT_TRUE(page.sources.tree.EnabledSources().count(p->Resolve("src/b.c")));
    EXPECT_EQ(projcfgFileCountText(3, 0, 0), "3 files");
    // One more source of the project's own: it alone is stored; the list keeps the rest.
    writeFile(t.path / "src" / "d.c", "int d;\n");
    page.sources.SetParsed(p->Resolve("src/d.c"), true);
    counts(page.sources, 4, 1, 0);
    // Only d.c is stored in sourceFiles, and the list file's sources are not written into the
    // project file.
    page.Commit(*p);
    EXPECT_EQ(p->sourceFiles, V({p->Resolve("src/d.c")}));
    p->Save();
    std::string written = readFile(t.path / "l.vdc");
    EXPECT_NE(written.find("SourceListfile:files.lst"), std::string::npos) << written;
    EXPECT_EQ(written.find("src/a.c"), std::string::npos) << written;
}

// Saved over all five pages, an unchanged project reads the same; an edit adds only the
// folders it needs, relative when inside the project's folder.
TEST_F(SaveTest, AnUnchangedProjectSavesTheSameAndFoldersStayRelative)
{
    for (const char *f : {"src/one/a.c", "src/two/b.c", "include/h.h", "own/c.c"}) {
        fs::create_directories((t.path / f).parent_path());
        writeFile(t.path / f, "int x;\n");
    }
    fs::create_directories(t.path / "lst");
    writeFile(t.path / "lst" / "files.lst", "../src/one/a.c\n../src/two/b.c\n");
    writeFile(t.path / "rel.vdc", "Version:1.2.7\nSourceListfile:lst/files.lst\nIncludes:include\n"
                                  "DbFilename:rel.vdb\nSources:own/c.c\n");
    cparsProjectClose();
    auto p = Project::Load((t.path / "rel.vdc").string(), hooks);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->Save());  // the project file in the form Save writes
    const std::string before = readFile(t.path / "rel.vdc");
    // Each call loads the project afresh from its file, checks the three sources (two from the
    // list plus own/c.c), applies the edit and saves over all five pages.
    auto saveOverPages = [&](const std::function<void(SourcesPageModel &)> &edit) {
        cparsProjectClose();
        p = Project::Load((t.path / "rel.vdc").string(), hooks);
        ASSERT_TRUE(p);
        LoadedPages loaded(*p);
        counts(loaded.sources.sources, 3, 0, 0);
        edit(loaded.sources);
        EXPECT_EQ(projcfgSave(*p, loaded.pages, ProjectConfigSaveHost{}), 1);
    };
    // With no edit, the saved file must match the file's form after Save byte for byte.
    saveOverPages([](SourcesPageModel &) {});
    EXPECT_EQ(readFile(t.path / "rel.vdc"), before);
    writeFile(t.path / "src" / "three" / "d.c", "int d;\n");
    saveOverPages([&](SourcesPageModel &page) { page.sources.SetParsed(p->Resolve("src/three/d.c"), true); });
    std::string written = readFile(t.path / "rel.vdc");
    // The new folder src/three sits inside the project's folder, so none of the folders written
    // carries an absolute path.
    EXPECT_EQ(written.find("DirEnabled:/"), std::string::npos) << written;
    EXPECT_EQ(written.find("DirDisabled:/"), std::string::npos) << written;
    // The list file's folders, new to the project file, are written relative.
    EXPECT_NE(written.find("DirEnabled:own\nDirEnabled:src/one\nDirEnabled:src/two\n"), std::string::npos) << written;
    EXPECT_NE(written.find("SourceListfile:lst/files.lst\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("Sources:src/one"), std::string::npos) << written;
}

TEST_F(SaveTest, FolderNamesWithATrailingSlashMeetTheirFolder)
{
    fs::create_directories(t.path / "off");
    writeFile(t.path / "off" / "x.c", "int x;\n");
    std::string off = (t.path / "off").string();
    // The disabled folder is written with a trailing slash, while the folder it must match has
    // none.
    writeFile(t.path / "s.vdc", "Version:1.2.7\nSourcesDisabled:" + off + "/x.c\nDirDisabled:" + off + "/\n");
    cparsProjectClose();
    auto p = Project::Load((t.path / "s.vdc").string(), hooks);
    ASSERT_TRUE(p);
    SourcesPageModel page;
    page.Load(*p);
    // The trailing slash is dropped, so the list holds the plain folder name.
    EXPECT_EQ(page.sources.disabledDirs, V({off}));
    // x.c was saved disabled and stays so, so nothing counts as changed.
    counts(page.sources, 0, 0, 0);
    page.sources.Enable(page.sources.tree.Find(off));
    EXPECT_TRUE(page.sources.disabledDirs.empty());
    // Enabling the folder takes it out of disabledDirs and turns x.c into one new enabled source:
    // 1 file, +1.
    counts(page.sources, 1, 1, 0);
}

}  // namespace
