// Window tests of where the browser finds things, run under Xvfb (xvfb-test), on a project
// of several folders with two files of one base name (commit.c, builtin/commit.c) and a
// header compat/unistd.h while <unistd.h> lies outside the project: started from three
// working folders, View Source File opens the right file without asking, the locator names
// the files apart, opening and closing the project leaves its file as it was; Analyze
// rebuilds the database of a project opened from elsewhere, and a run that reads nothing
// says so and keeps the database; reports of a project opened from elsewhere go beside its
// database; the include drawing shows the two unistd.h.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "guicore/views.h"
#include "guicore/menuplan.h"
#include "gui/runframes.h"
#include "guicore/runplan.h"
#include "gui/shell.h"
#include "guicore/dirhelp.h"
#include "gui/sourceview.h"
#include "guitest.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;
using wintest::grab;
using wintest::settle;
using wintest::waitFor;

struct PlacesWindow : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    fs::path root, proj, elsewhere, oldCwd = fs::current_path();
    MainFrame *main = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        root = fs::canonical(dir.path);
        proj = root / "proj";
        elsewhere = root / "elsewhere";
        for (const char *d : {"proj/builtin", "proj/compat", "sys", "elsewhere"})
            fs::create_directories(root / d);
        const std::pair<const char *, const char *> files[] = {
            {"sys/unistd.h", "int sys_unistd(void);\n"},
            {"proj/git.c", "#include <unistd.h>\n#include \"compat/unistd.h\"\n"
                           "int cmd_main(void) { return cmd_commit() + commit_top(); }\n"},
            {"proj/commit.c", "int commit_top(void) { return 1; }\n"},
            {"proj/builtin/commit.c", "\nint cmd_commit(void) { return 2; }\n"},
            {"proj/compat/unistd.h", "int compat_unistd(void);\n"},
            {"proj/files.lst", "git.c\ncommit.c\nbuiltin/commit.c\ncompat/unistd.h\n"},
            // A project file as a user writes it: relative paths, and none of the keys the
            // browser fills in (its reports, the search list, the file masks).
            {"proj/p.vdc", "SourceListfile:files.lst\nIncludes:../sys\nDbFilename:out/p.vdb\n"
                           "Compiler:GCC Linux x86-64\nVersion:1.2.7\n"},
        };
        for (const auto &f : files)
            guitest::writeFile(root / f.first, f.second);
        ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "../proj/p.vdc"}, elsewhere.string()).code, 0);
        ASSERT_TRUE(fs::is_regular_file(proj / "out/p.vdb"));
    }
    void TearDown() override
    {
        closeMain();
        fs::current_path(oldCwd);
    }
    void openMain(const fs::path &cwd)
    {
        fs::current_path(cwd);
        main = new MainFrame(nullptr, 0, 0, 640, 500, nullptr);
        theReadyMainFrame = main;
        main->Show();
        settle();
    }
    void closeMain()
    {
        for (DrawingFrame *f : drawingFramesOpen())
            f->Close(true);
        if (main)
            main->Close(true);
        main = nullptr;
        wintest::closeAllWindows();
    }
    // The project opened by a browser started in cwd, and Report > Generate's window; null
    // when the database did not open.
    ReportsFrame *openReports(const fs::path &cwd)
    {
        openMain(cwd);
        main->OpenFile((proj / "p.vdc").string());
        if (!main->OpenSession().databaseOpen())
            return nullptr;
        main->RunCommand(CMD_GENERATE);
        return toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    }
    bool closeReports(ReportsFrame *reports)
    {
        reports->CloseWindow();
        return waitFor([] { return !toolWindow(ToolWindow::Reports); });
    }
    // Report > Generate run from a browser started in cwd, its window closed again; whether
    // the run said it was done.
    bool generateFrom(const fs::path &cwd)
    {
        ReportsFrame *reports = openReports(cwd);
        if (!reports)
            return false;
        reports->Generate();
        const bool done = reports->resultLabel->GetLabel() == RUN_REPORTS_DONE;
        return closeReports(reports) && done;
    }
    // The locator lists the functions named `name`; its first row's File cell.
    std::string find(const std::string &name)
    {
        LocatorPanel *panel = main->Locator();
        int n = panel->groupChoice->FindString("Functions");
        panel->groupChoice->SetSelection(n);
        wxCommandEvent group(wxEVT_CHOICE, panel->groupChoice->GetId());
        group.SetEventObject(panel->groupChoice);
        group.SetInt(n);
        panel->groupChoice->ProcessWindowEvent(group);
        panel->searchText->ChangeValue(wxString::FromUTF8(name));
        wxCommandEvent search(wxEVT_BUTTON, panel->searchButton->GetId());
        search.SetEventObject(panel->searchButton);
        panel->searchButton->ProcessWindowEvent(search);
        LocatorGrid *grid = panel->Grid();
        if (grid->GetNumberRows() != 1)
            return "";
        return grid->GetCellValue(0, panel->Model().columns().file).utf8_string();
    }
    // View Source File from the locator's popup on its first row; the file browser's file.
    std::string viewSource()
    {
        int before = viewWindows(ViewFamily::FileBrowser).count();
        locatorPopupChooser = [](const std::vector<MenuItem> &) { return (int)LOC_CMD_SOURCE_FILE; };
        LocatorGrid *grid = main->Locator()->Grid();
        wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, grid, 0, 0);
        grid->GetEventHandler()->ProcessEvent(click);
        locatorPopupChooser = nullptr;
        if (!waitFor([&] { return viewWindows(ViewFamily::FileBrowser).count() > before; }))
            return "";
        FileBrowserFrame *fb = fileBrowserAt(before + 1);
        std::string file = fb->view->fileName();
        fb->Close(true);
        return file;
    }
};

TEST_F(PlacesWindow, EveryWorkingFolderOpensTheRightSourceAndLeavesTheProjectFile)
{
    const std::string project = guitest::readFile(proj / "p.vdc");
    struct Start {
        fs::path cwd;
        std::string opened;  // the project as named from there
    };
    const Start starts[] = {{root, "proj/p.vdc"}, {proj / "builtin", "../p.vdc"}, {elsewhere, (proj / "p.vdc").string()}};
    for (const Start &s : starts) {
        SCOPED_TRACE(s.cwd.string());
        openMain(s.cwd);
        wintest::DialogAnswers answers;
        main->OpenFile(s.opened);
        ASSERT_TRUE(main->ProjectOpen());
        ASSERT_TRUE(main->OpenSession().databaseOpen()) << main->StatusText().utf8_string();
        EXPECT_EQ("builtin/commit.c", find("cmd_commit"));
        EXPECT_EQ((proj / "builtin/commit.c").string(), viewSource());
        EXPECT_EQ("commit.c", find("commit_top"));
        EXPECT_EQ((proj / "commit.c").string(), viewSource());
        EXPECT_TRUE(answers.asked.empty()) << answers.asked.front();
        main->RunCommand(CMD_CLOSE_PROJECT);
        EXPECT_FALSE(main->ProjectOpen());
        closeMain();
        EXPECT_EQ(project, guitest::readFile(proj / "p.vdc")) << "the project file was rewritten";
    }
}

TEST_F(PlacesWindow, AnalyzeFromElsewhereRebuildsAndAFailedRunKeepsTheDatabase)
{
    openMain(elsewhere);
    main->OpenFile((proj / "p.vdc").string());
    ASSERT_TRUE(main->OpenSession().databaseOpen());
    // A new function: the rebuilt database must hold it.
    guitest::writeFile(proj / "commit.c", "int commit_top(void) { return 1; }\nint added(void) { return 0; }\n");
    wintest::DialogAnswers answers;
    main->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    analyze->CloseRun();
    ASSERT_TRUE(waitFor([&] { return main->OpenSession().databaseOpen() != 0; }));
    EXPECT_EQ("commit.c", find("added"));

    // The list names only files that are gone: the run says so, the database stays.
    const std::string good = guitest::readFile(proj / "out/p.vdb");
    guitest::writeFile(proj / "files.lst", "gone.c\n");
    main->RunCommand(CMD_ANALYZE);
    analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_FAILED);
    std::string log = analyze->bar->logWindow->GetValue().utf8_string();
    EXPECT_NE(std::string::npos, log.find("cannot read source '" + (proj / "gone.c").string() +
                                          "': does not exist\nNo source file could be read: "
                                          "the database was not replaced\n"))
        << log;
    EXPECT_TRUE(analyze->bar->runButton->IsEnabled());
    grab(analyze, "places-analyze-failed");
    EXPECT_EQ(good, guitest::readFile(proj / "out/p.vdb"));
    EXPECT_TRUE(answers.asked.empty());
    analyze->CloseRun();
    ASSERT_TRUE(waitFor([&] { return main->OpenSession().databaseOpen() != 0; }));
}

TEST_F(PlacesWindow, ReportsFromElsewhereGoBesideTheDatabaseAndViewHtmlFindsThem)
{
    ASSERT_TRUE(generateFrom(elsewhere));
    const fs::path index = proj / "out/p_reports/html/index.html";
    EXPECT_TRUE(fs::is_regular_file(index));
    EXPECT_EQ(index.string(), main->OpenSession().htmlReportPath());
    EXPECT_TRUE(main->GetMenuBar()->IsEnabled(CMD_VIEW_HTML));
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "an output was written into the working folder";
}

// Report > Generate says one status of the same reports whatever folder the browser was
// started in: relative report names start at the project's folder, as the runs take them.
TEST_F(PlacesWindow, ReportStatusIsTheSameFromEveryWorkingFolder)
{
    ASSERT_TRUE(generateFrom(proj));
    closeMain();
    time_t generated = -1;
    ASSERT_TRUE(fileModTime((proj / "out/p_reports/html/index.html").string(), generated));
    const std::string html = "Generate: HTML    Generated: " + timeText(generated).substr(0, timeText(generated).size() - 1);
    for (const fs::path &cwd : {proj, elsewhere, proj / "builtin"}) {
        SCOPED_TRACE(cwd.string());
        ReportsFrame *reports = openReports(cwd);
        ASSERT_TRUE(reports);
        for (wxStaticText *line : reports->bar->statusLines)
            ASSERT_TRUE(line);
        EXPECT_EQ(reports->bar->statusLines[0]->GetLabel().utf8_string(), html);
        EXPECT_EQ(reports->bar->statusLines[2]->GetLabel(), "All Selected Reports are up to date.");
        if (cwd == elsewhere)
            grab(reports, "places-report-status-elsewhere");
        ASSERT_TRUE(closeReports(reports));
        closeMain();
    }
}

TEST_F(PlacesWindow, IncludeDrawingShowsTheSystemHeaderAndTheProjectHeaderApart)
{
    openMain(elsewhere);
    main->OpenFile((proj / "p.vdc").string());
    ASSERT_TRUE(main->OpenSession().databaseOpen());
    ASSERT_TRUE(mainiHistoryAddByName("git.c", nullptr, 0, 0, 0));
    DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind("Include"), nextHistoryEntry());
    ASSERT_NE(f, nullptr);
    settle();
    // A long name is wrapped over lines in its node.
    std::vector<std::string> names;
    for (const DrawNode &n : f->canvas->model.tree.nodes) {
        std::string name = n.name;
        name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{(root / "sys/unistd.h").string(), "compat/unistd.h", "git.c"}),
              names);
    grab(f, "places-include-drawing");
}

}  // namespace
