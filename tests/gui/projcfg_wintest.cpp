// Window tests of the project configuration frame, run under Xvfb (xvfb-test): a new
// project configured on a small source tree through the five pages, saved, analysed and
// browsed; the frame opened again keeps the edits; clicks in the files grid; refusals.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "gui/app.h"
#include "client/chanwire.h"
#include "gui/cmdserver.h"
#include "guicore/inifile.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "guicore/menuplan.h"
#include "gui/projcfg.h"
#include "guicore/project.h"
#include "gui/runframes.h"
#include "guicore/runguard.h"
#include "gui/shell.h"
#include "guicore/startup.h"
#include "gui/updframe.h"
#include "guitest.h"
#include "project/cpars.h"
#include "wintest.h"
#include "xgrab.h"

namespace {

namespace fs = std::filesystem;
using guitest::readFile;
using guitest::TempDir;
using guitest::writeFile;
using wintest::grab;
using wintest::settle;
using wintest::waitFor;

using Answers = wintest::DialogAnswers;

struct ConfigTest : testing::Test {
    TempDir dir;
    std::string root = fs::weakly_canonical(dir.path).string();
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *frame = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", root + "/cfg");
        shellStartServices();
        writeFile(make("src/main.c"), "#include \"util.h\"\nint main(void) { return twice(DEBUG); }\n");
        writeFile(make("src/util/util.c"), "int twice(int x) { return 2 * x; }\n");
        writeFile(make("src/util/extra.c"), "int extra(void) { return 1; }\n");
        writeFile(make("include/util.h"), "int twice(int x);\n");
        writeFile(make("src/notes.txt"), "not a source\n");
        frame = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = frame;
        frame->SendSizeEvent();
        frame->Show();
        settle();
    }
    void TearDown() override
    {
        if (wxFrame *config = toolWindow(ToolWindow::ProjectConfig))
            config->Close(true);
        settle();
        if (frame) {
            frame->Close(true);
            settle();
        }
    }
    std::string make(const std::string &rel)
    {
        fs::path p = fs::path(root) / rel;
        fs::create_directories(p.parent_path());
        return p.string();
    }
    // A new project as File > New Project makes it, without the file selector.
    void newProject(const std::string &file)
    {
        frame->CloseWhatIsOpen();
        frame->OpenSession().setProject(Project::Create(root, file, frame->MakeProjectHooks()), file);
        frame->OpenSession().project()->Save();
        frame->UpdateMenusAndStatus();
    }
    ProjectConfigFrame *configure()
    {
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_CONFIGURE));
        frame->RunCommand(CMD_CONFIGURE);
        settle();
        return toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig);
    }
    void press(wxButton *button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->ProcessWindowEvent(e);
    }
    void gridClick(ProjectFilesGrid *grid, int row, int col, wxEventType type = wxEVT_GRID_CELL_LEFT_CLICK)
    {
        wxGridEvent e(grid->GetId(), type, grid, row, col);
        grid->ProcessWindowEvent(e);
    }
    std::string status(wxFrame *f) { return f->GetStatusBar()->GetStatusText(0).utf8_string(); }
};

TEST_F(ConfigTest, NewProjectConfiguredSavedAnalysedBrowsedAndReopened)
{
    Answers answers;
    newProject(root + "/fix.vdc");
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->SelectedTab(), 5);
    EXPECT_EQ(cfg->GetTitle().utf8_string(), "Project Configuration for \"" + root + "/fix.vdc\"");
    ProjectFilesPanel *files = cfg->filesPage;
    EXPECT_EQ(files->directoryText->GetValue().utf8_string(), root);  // a new project's folder
    EXPECT_EQ(status(cfg), "0 files");
    // Opening it again only shows the same frame.
    EXPECT_EQ(configure(), cfg);

    // Sources: the src folder with its sub-folders, C files and headers only.
    files->filterText->SetValue("*.c, *.h");
    files->directoryText->SetValue(wxString::FromUTF8(root + "/src/"));
    press(files->addButton);
    settle();
    EXPECT_EQ(status(cfg), "3 files: ( +3 ) since last project save");
    DirGridModel &cells = files->cells;
    DirectoryNode *util = files->model.sources.tree.Find(root + "/src/util");
    ASSERT_TRUE(util);
    int row = cells.RowOf(util);
    ASSERT_GE(row, 0);
    int depth = cells.rows[row].depth;
    EXPECT_EQ(cells.Cell(row, depth).picture, DGP_FOLDER_CLOSED);
    size_t before = cells.rows.size();
    gridClick(files->grid, row, depth);  // a folder click opens it
    EXPECT_EQ(cells.Cell(row, depth).picture, DGP_FOLDER_OPEN);
    EXPECT_EQ(cells.rows.size(), before + 2);
    int extra = cells.RowOf(util, root + "/src/util/extra.c");
    ASSERT_GE(extra, 0);
    EXPECT_EQ(cells.Cell(extra, depth).picture, DGP_TEE_PROJECT);
    gridClick(files->grid, extra, depth + 1);  // a file click flips its mark
    EXPECT_EQ(cells.Cell(extra, depth).picture, DGP_TEE_OTHER);
    EXPECT_EQ(status(cfg), "2 files: ( +2 ) since last project save");
    gridClick(files->grid, extra, depth);
    EXPECT_EQ(cells.Cell(extra, depth).picture, DGP_TEE_PROJECT);
    gridClick(files->grid, extra, depth + 1);  // and off again: extra.c is not analysed
    EXPECT_EQ(status(cfg), "2 files: ( +2 ) since last project save");
    settle();
    grab(cfg, "projcfg-sources");

    // Includes, Macros, File Types, Options.
    cfg->SelectTab(2);
    cfg->includesPage->includeText->SetValue(wxString::FromUTF8(root + "/include"));
    press(cfg->includesPage->addButton);
    cfg->includesPage->includeText->SetValue("/usr/include");
    press(cfg->includesPage->addButton);
    EXPECT_EQ(cfg->includesPage->listBox->GetCount(), 2u);
    EXPECT_TRUE(cfg->includesPage->upButton->IsEnabled());
    EXPECT_FALSE(cfg->includesPage->downButton->IsEnabled());
    settle();
    grab(cfg, "projcfg-includes");

    cfg->SelectTab(3);
    MacrosPanel *macros = cfg->macrosPage;
    const char *defs[][2] = {{"DEBUG", "0"}, {"A_RATHER_LONG_MACRO_NAME_INDEED", "x"}, {"DEBUG", "1"}};
    for (auto &def : defs) {
        const char *name = def[0], *value = def[1];
        macros->nameText->SetValue(name);
        macros->valueText->SetValue(value);
        press(macros->addButton);
    }
    EXPECT_EQ(macros->model.list.definitions,
              (std::vector<std::string>{"A_RATHER_LONG_MACRO_NAME_INDEED=x", "DEBUG=1"}));
    macros->ClickLine(1);
    EXPECT_EQ(macros->nameText->GetValue(), "DEBUG");
    EXPECT_EQ(macros->valueText->GetValue(), "1");
    // The selected line is drawn navy across both columns, the others white: grabbed until
    // the painting has reached the screen.
    wxWindow *canvas = macros->ListWindow();
    wxRect area = canvas->GetScreenRect();
    int line = canvas->GetCharHeight() + 2, head = line + 2;
    std::vector<unsigned char> rgb;
    auto at = [&](int x, int y) {
        size_t i = ((size_t)y * (size_t)area.width + (size_t)x) * 3;
        return i + 2 < rgb.size() ? wxColour(rgb[i], rgb[i + 1], rgb[i + 2]) : wxColour();
    };
    waitFor([&] {
        return xgrabScreen(area.x, area.y, area.width, area.height, rgb) &&
               at(area.width - 20, head + 1 + line + line / 2) == wxColour(0, 0, 0x80) &&
               at(area.width - 20, head + 1 + line / 2) == *wxWHITE;
    });
    grab(cfg, "projcfg-macros");
    EXPECT_EQ(at(area.width - 20, head + 1 + line + line / 2), wxColour(0, 0, 0x80));
    EXPECT_EQ(at(area.width - 20, head + 1 + line / 2), *wxWHITE);

    cfg->SelectTab(4);
    cfg->fileTypesPage->languageBox->SetSelection(2);
    cfg->fileTypesPage->EnableTexts();
    EXPECT_TRUE(cfg->fileTypesPage->extCText->IsEnabled());
    cfg->fileTypesPage->extCText->SetValue(".c .h");
    settle();
    grab(cfg, "projcfg-filetypes");

    cfg->SelectTab(1);
    DatabaseOptionsPanel *options = cfg->databasePage;
    EXPECT_EQ(options->databaseText->GetValue().utf8_string(), root + "/fix.vdb");
    options->databaseText->SetValue(wxString::FromUTF8(root + "/out/fix"));
    options->parameterBox->SetValue(false);
    int gcc = options->compilerChoice->FindString("GCC Linux x86-64");
    ASSERT_GT(gcc, 0);
    options->compilerChoice->SetSelection(gcc);
    settle();
    grab(cfg, "projcfg-options");

    // Save: the missing database folder is created on request; with no database yet the
    // analysis window opens.
    wxWeakRef<ProjectConfigFrame> ref(cfg);
    press(cfg->saveButton);
    settle();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    EXPECT_EQ(answers.asked, (std::vector<std::string>{
                                 "Create Directory|Directory \"" + root + "/out\" does not exist\nCreate Directory?"}));
    EXPECT_TRUE(fs::is_directory(root + "/out"));
    std::string written = readFile(root + "/fix.vdc");
    for (const std::string &line : std::vector<std::string>{"Sources:" + root + "/src/main.c\nSources:" + root + "/src/util/util.c\n",
                                                            "Defines:DEBUG=1", "Includes:" + root + "/include\nIncludes:/usr/include",
                                                            "Compiler:GCC Linux x86-64", "DbFilename:" + root + "/out/fix.vdb",
                                                            "AnalyzeParameter:False", "Language:2", "LanguageExtC:.c .h",
                                                            "WildCards:*.c, *.h"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n"
                                                         << written;
    EXPECT_EQ(written.find("notes.txt"), std::string::npos);
    std::string compiler;
    frame->Settings()->ReadString("LAST_COMPILER", "compiler", compiler);
    EXPECT_EQ(compiler, "GCC Linux x86-64");

    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    EXPECT_EQ(analyze->LastState(), 0);
    EXPECT_TRUE(analyze->bar->logWindow->GetValue().Contains("Analyze main.c"));
    EXPECT_FALSE(analyze->bar->logWindow->GetValue().Contains("extra.c"));
    analyze->CloseRun();
    settle();
    ASSERT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_GT(frame->OpenSession().loadedEntities(), 0);
    std::vector<std::string> analysed;
    frame->CollectDatabaseFiles(analysed);
    std::set<std::string> names;
    for (const std::string &f : analysed)
        names.insert(fs::path(f).filename().string());
    EXPECT_TRUE(names.count("main.c"));
    EXPECT_TRUE(names.count("util.c"));
    EXPECT_FALSE(names.count("extra.c"));
    // Doroz Evur's default files: the project's sources in its order, not the headers they include.
    std::vector<std::string> searched;
    frame->OpenSession().collectAnalyzedFiles(searched);
    EXPECT_EQ(searched, (std::vector<std::string>{root + "/src/main.c", root + "/src/util/util.c"}));
    grab(frame, "projcfg-browsed");

    // Opened again, the frame shows what was saved.
    cfg = configure();
    ASSERT_TRUE(cfg);
    EXPECT_EQ(status(cfg), "2 files");
    EXPECT_EQ(cfg->includesPage->listBox->GetCount(), 2u);
    EXPECT_EQ(cfg->macrosPage->model.list.definitions.size(), 2u);
    EXPECT_EQ(cfg->fileTypesPage->languageBox->GetSelection(), 2);
    EXPECT_EQ(cfg->databasePage->databaseText->GetValue().utf8_string(), root + "/out/fix.vdb");
    EXPECT_EQ(cfg->databasePage->compilerChoice->GetStringSelection(), "GCC Linux x86-64");
    EXPECT_FALSE(cfg->databasePage->parameterBox->GetValue());
    DirectoryNode *util2 = cfg->filesPage->model.sources.tree.Find(root + "/src/util");
    ASSERT_TRUE(util2);
    EXPECT_TRUE(util2->allFiles.count(root + "/src/util/extra.c"));
    EXPECT_FALSE(util2->projectFiles.count(root + "/src/util/extra.c"));
    settle();
    grab(cfg, "projcfg-reopened");
    wxWeakRef<ProjectConfigFrame> again(cfg);
    press(cfg->cancelButton);
    waitFor([&] { return !again; });
    EXPECT_FALSE(again);
}

TEST_F(ConfigTest, RefusalsKeepTheFrameOpenAndWriteNothing)
{
    Answers answers;
    newProject(root + "/r.vdc");
    std::string before = readFile(root + "/r.vdc");
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    // File Types refuses: tab 4, nothing written, not even the Options page's compiler.
    cfg->databasePage->compilerChoice->SetSelection((int)cfg->databasePage->compilerChoice->GetCount() - 1);
    cfg->fileTypesPage->extCppText->SetValue("");
    press(cfg->saveButton);
    settle();
    EXPECT_EQ(cfg->SelectedTab(), 4);
    EXPECT_EQ(answers.asked, (std::vector<std::string>{"Warning|" PROJCFG_NEED_EXTENSION}));
    EXPECT_EQ(readFile(root + "/r.vdc"), before);
    std::string compiler;
    EXPECT_FALSE(frame->Settings()->ReadString("LAST_COMPILER", "compiler", compiler));
    // An empty database name is refused at once.
    cfg->fileTypesPage->extCppText->SetValue(".cpp");
    cfg->databasePage->databaseText->SetValue("   ");
    cfg->SelectTab(2);
    answers.asked.clear();
    press(cfg->saveButton);
    settle();
    EXPECT_EQ(answers.asked, (std::vector<std::string>{"Warning|" PROJCFG_NEED_DATABASE}));
    EXPECT_EQ(cfg->SelectedTab(), 2);
    EXPECT_EQ(readFile(root + "/r.vdc"), before);
    // While a run is in progress Save and closing are refused.
    {
        RunGuard run;
        cfg->databasePage->databaseText->SetValue(wxString::FromUTF8(root + "/r.vdb"));
        EXPECT_EQ(cfg->Save(), 0);
        EXPECT_EQ(status(cfg), RUNGUARD_REFUSED);
        EXPECT_FALSE(cfg->Close(false));
        EXPECT_TRUE(toolWindow(ToolWindow::ProjectConfig));
    }
    // The popup commands on the project's folder: Remove Directory empties the tree.
    cfg->filesPage->directoryText->SetValue(wxString::FromUTF8(root + "/src"));
    press(cfg->filesPage->addButton);
    DirGridModel &cells = cfg->filesPage->cells;
    ASSERT_FALSE(cells.rows.empty());
    std::vector<DirGridMenuItem> menu = cells.Popup(0, "*.c");
    ASSERT_FALSE(menu.empty());
    cfg->filesPage->grid->RunCommand(0, DGM_REMOVE_DIRECTORY);
    EXPECT_TRUE(cells.rows.empty());
    EXPECT_EQ(status(cfg), "0 files");
    EXPECT_TRUE(cfg->filesPage->model.sources.enabledDirs.empty());
}

// A Save that cannot be written (a disk that fills: a file-size limit with SIGXFSZ
// ignored) leaves the project file byte for byte as it was, names the file and the
// system's reason, leaves nothing beside it and keeps the frame open; a later Save writes.
TEST_F(ConfigTest, ASaveThatFailsLeavesTheProjectFileAsItWasAndSaysWhy)
{
    Answers answers;
    const std::string project = root + "/full.vdc";
    newProject(project);
    const std::string before = readFile(project);
    ASSERT_GT(before.size(), 16u);
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    ASSERT_TRUE(cfg->filesPage->AddDirectory(root + "/src"));
    settle();
    answers.asked.clear();
    int saved = -1;
    {
        guitest::FileSizeLimit full(16);
        saved = cfg->Save();
    }
    settle();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(readFile(project), before);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_NE(answers.asked[0].find("Saving project failed"), std::string::npos) << answers.asked[0];
    EXPECT_NE(answers.asked[0].find("'" + project + "'"), std::string::npos) << answers.asked[0];
    EXPECT_NE(answers.asked[0].find("File too large"), std::string::npos) << answers.asked[0];
    EXPECT_EQ(guitest::temporariesIn(root), "");
    ASSERT_EQ(toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig), cfg);
    EXPECT_EQ(cfg->Save(), 1);
    EXPECT_NE(readFile(project), before);
    EXPECT_NE(readFile(project).find("src"), std::string::npos);
}

// An edit whose Save failed (a full disk) is still an edit not saved: the close box and
// File > Exit ask about it as about any other, Cancel keeps it, and Discard leaves the
// project in the browser as the file on disk holds it.
TEST_F(ConfigTest, AnEditWhoseSaveFailedIsStillAskedAbout)
{
    Answers answers;
    const std::string project = root + "/full.vdc";
    newProject(project);
    const std::string before = readFile(project);
    ASSERT_NE(before.find("AnalyzeIncludecache:True"), std::string::npos) << before;
    const std::string closeQuestion = "Unsaved Project Configuration|The project configuration has changes that "
                                      "are not saved.\nSave them before the window is closed?";
    const std::string exitQuestion = "Unsaved Project Configuration|The project configuration has changes that "
                                     "are not saved.\nSave them before the project is closed?";
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    cfg->databasePage->cacheBox->SetValue(false);
    answers.asked.clear();
    {
        guitest::FileSizeLimit full(16);
        press(cfg->saveButton);
    }
    settle();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_NE(answers.asked[0].find("Saving project failed"), std::string::npos) << answers.asked[0];
    ASSERT_EQ(toolWindow(ToolWindow::ProjectConfig), cfg);
    EXPECT_EQ(readFile(project), before);
    // The browser's project is the file's: the edit is the window's alone.
    EXPECT_EQ(frame->OpenSession().project()->analyzeIncludecache, 1);
    unsigned cache = 0;
    cparsAnalyzeIncludecacheGet(&cache);
    EXPECT_EQ(cache, 1u);
    EXPECT_TRUE(cfg->HasUnsavedEdits());
    auto closeBox = [&] {
        wxCloseEvent e(wxEVT_CLOSE_WINDOW, cfg->GetId());
        e.SetEventObject(cfg);
        e.SetCanVeto(true);
        cfg->ProcessWindowEvent(e);
    };
    auto exitBrowser = [&] { frame->RunCommand(CMD_EXIT); };
    const struct {
        const char *name;
        std::function<void()> leave;
        const std::string &question;
    } ways[] = {{"close box", closeBox, closeQuestion}, {"File > Exit", exitBrowser, exitQuestion}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        answers.asked.clear();
        answers.answer = wxID_CANCEL;
        w.leave();
        settle();
        EXPECT_EQ(answers.asked, std::vector<std::string>{w.question});
        ASSERT_EQ(toolWindow(ToolWindow::ProjectConfig), cfg);
        ASSERT_TRUE(frame->ProjectOpen());
        EXPECT_FALSE(cfg->databasePage->cacheBox->GetValue());
        EXPECT_TRUE(cfg->HasUnsavedEdits());
    }
    // Discarded: nothing of the edit stays, in the browser or on disk.
    answers.asked.clear();
    answers.answer = wxID_NO;
    closeBox();
    settle();
    EXPECT_EQ(answers.asked, std::vector<std::string>{closeQuestion});
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    EXPECT_EQ(frame->OpenSession().project()->analyzeIncludecache, 1);
    cparsAnalyzeIncludecacheGet(&cache);
    EXPECT_EQ(cache, 1u);
    EXPECT_EQ(readFile(project), before);
    // Opened again, the window shows the project as saved and asks nothing on leaving.
    cfg = configure();
    ASSERT_TRUE(cfg);
    EXPECT_TRUE(cfg->databasePage->cacheBox->GetValue());
    EXPECT_FALSE(cfg->HasUnsavedEdits());
}

// A Save that fails says why in a box over the main window, which a window manager raises
// with its box: the configuration window, whose edits are still to be saved, comes back in
// front of the main window once the box is answered.
TEST_F(ConfigTest, AFailedSaveLeavesTheConfigurationInFront)
{
    Answers answers;
    newProject(root + "/front.vdc");
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    cfg->databasePage->cacheBox->SetValue(false);
    const std::string title = cfg->GetTitle().utf8_string(), mainTitle = frame->GetTitle().utf8_string();
    std::vector<XgrabRect> configs, mains;
    auto inFront = [&] {
        configs = xgrabWindowsTitled(title.c_str());
        mains = xgrabWindowsTitled(mainTitle.c_str());
        return configs.size() == 1 && mains.size() == 1 && configs[0].stack > mains[0].stack;
    };
    ASSERT_TRUE(waitFor(inFront, wintest::SCREEN_DEADLINE_MS));
    // The box is shown for real and answered once it is on the screen (or once the screen's
    // deadline has passed, so that the test fails rather than hangs).
    answers.letThrough = true;
    bool answered = false;
    int looks = 0;
    wxTimer reader;
    reader.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (xgrabWindowsTitled("Warning").empty() && ++looks < wintest::SCREEN_DEADLINE_MS / 50)
            return;
        if (!wintest::answerShownMessageBox(wxID_OK))
            return;
        answered = true;
        reader.Stop();
    });
    reader.Start(50);
    {
        guitest::FileSizeLimit full(16);
        press(cfg->saveButton);
    }
    reader.Stop();
    answers.letThrough = false;
    ASSERT_TRUE(answered);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].rfind("Warning|Saving project failed", 0), 0u) << answers.asked[0];
    EXPECT_TRUE(waitFor(inFront, wintest::SCREEN_DEADLINE_MS)) << configs.size() << " configuration windows, " << mains.size() << " main windows"
                                  << (configs.size() == 1 && mains.size() == 1
                                          ? ": stacked " + std::to_string(configs[0].stack) + " and " +
                                                std::to_string(mains[0].stack)
                                          : std::string());
    // And stays there once everything the box set going has run.
    settle();
    EXPECT_TRUE(inFront());
    EXPECT_TRUE(cfg->HasUnsavedEdits());
}

// The question File > Exit, Close Project and Open Database ask about edits not saved is a
// box over the main window, which a window manager raises with its box: answered Cancel,
// the configuration window, whose edits are kept, comes back in front and active.
TEST_F(ConfigTest, CancelOnTheQuestionOfAMainCommandLeavesTheConfigurationInFront)
{
    Answers answers;
    newProject(root + "/cancel.vdc");
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    cfg->databasePage->cacheBox->SetValue(false);
    ASSERT_TRUE(cfg->HasUnsavedEdits());
    const std::string title = cfg->GetTitle().utf8_string(), mainTitle = frame->GetTitle().utf8_string();
    std::vector<XgrabRect> configs, mains;
    std::string active;
    auto inFront = [&] {
        configs = xgrabWindowsTitled(title.c_str());
        mains = xgrabWindowsTitled(mainTitle.c_str());
        active = xgrabActiveTitle();
        return configs.size() == 1 && mains.size() == 1 && configs[0].stack > mains[0].stack &&
               (!xgrabWindowManaged() || active == title);
    };
    auto where = [&] {
        return std::to_string(configs.size()) + " configuration windows, " + std::to_string(mains.size()) +
               " main windows" +
               (configs.size() == 1 && mains.size() == 1
                    ? ": stacked " + std::to_string(configs[0].stack) + " and " + std::to_string(mains[0].stack)
                    : std::string()) +
               "; active \"" + active + "\"";
    };
    const struct {
        const char *name;
        int command;
    } commands[] = {{"File > Exit", CMD_EXIT}, {"Close Project", CMD_CLOSE_PROJECT}, {"Open Database", CMD_OPEN_DATABASE}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        // Each command starts from the window in front, whatever the one before left.
        cfg->Raise();
        ASSERT_TRUE(waitFor(inFront, wintest::SCREEN_DEADLINE_MS)) << where();
        // The box is shown for real and answered once it is on the screen (or once the
        // screen's deadline has passed, so that the test fails rather than hangs).
        answers.asked.clear();
        answers.letThrough = true;
        bool answered = false;
        int looks = 0;
        wxTimer reader;
        reader.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            if (xgrabWindowsTitled("Unsaved Project Configuration").empty() && ++looks < wintest::SCREEN_DEADLINE_MS / 50)
                return;
            if (!wintest::answerShownMessageBox(wxID_CANCEL))
                return;
            answered = true;
            reader.Stop();
        });
        reader.Start(50);
        frame->RunCommand(c.command);
        reader.Stop();
        answers.letThrough = false;
        ASSERT_TRUE(answered);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].rfind("Unsaved Project Configuration|", 0), 0u) << answers.asked[0];
        EXPECT_TRUE(waitFor(inFront, wintest::SCREEN_DEADLINE_MS)) << where();
        // And stays there once everything the box set going has run.
        settle();
        EXPECT_TRUE(inFront()) << where();
        ASSERT_TRUE(frame->ProjectOpen());
        ASSERT_EQ(toolWindow(ToolWindow::ProjectConfig), cfg);
        EXPECT_FALSE(cfg->databasePage->cacheBox->GetValue());
        EXPECT_TRUE(cfg->HasUnsavedEdits());
    }
}

TEST_F(ConfigTest, TheFrameIsTheToolWindowOnceBuiltAndLeavesOnClose)
{
    Answers answers;
    newProject(root + "/g.vdc");
    writeFile(root + "/g.vdc", readFile(root + "/g.vdc") + "Sources:" + root + "/src/main.c\n");
    frame->CloseWhatIsOpen();
    frame->OpenProject(root + "/g.vdc");
    ASSERT_TRUE(frame->ProjectOpen());
    // The frame takes its place once its pages are built, and leaves it when destroyed.
    ProjectConfigFrame *made = new ProjectConfigFrame(frame, 3);
    EXPECT_EQ(toolWindow(ToolWindow::ProjectConfig), made);
    EXPECT_EQ(made->SelectedTab(), 3);
    EXPECT_EQ(status(made), "1 files");
    made->Destroy();
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    // The analysis window's Configuration button opens it; Close All closes it.
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    press(analyze->bar->configButton);
    settle();
    ASSERT_TRUE(toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig));
    EXPECT_EQ(toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig)->SelectedTab(), 5);
    // Its Files Status button opens the check of changed files, which ends on its own.
    press(analyze->bar->filesStatusButton);
    auto *check = toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles);
    ASSERT_TRUE(check);
    ASSERT_TRUE(waitFor([check] { return !check->IsChecking(); }));
    check->Close(false);
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::UpdatedFiles));
    frame->RunCommand(CMD_CLOSE_ALL);
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    EXPECT_FALSE(toolWindow(ToolWindow::Analyze));
}

// A project whose sources are in a list file and whose database has no folder, as
// "vlkc -vdc lst.vdc -vdb lst" writes it: the Sources page counts the list, Save takes the
// name, and an analysis started over edits not saved asks first.
TEST_F(ConfigTest, ListFileProjectAndEditsNotSavedBeforeAnAnalysis)
{
    Answers answers;
    writeFile(root + "/files.lst", "src/main.c\nsrc/util/util.c\ninclude/util.h\n");
    writeFile(root + "/lst.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:lst\nIncludes:include\n");
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    frame->OpenProject(root + "/lst.vdc");
    ASSERT_TRUE(frame->ProjectOpen());
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    EXPECT_EQ(status(cfg), "3 files");
    EXPECT_FALSE(cfg->HasUnsavedEdits());
    settle();
    grab(cfg, "projcfg-listfile");

    auto addMacro = [&](const char *name) {
        cfg->SelectTab(3);
        cfg->macrosPage->nameText->SetValue(name);
        cfg->macrosPage->valueText->SetValue("1");
        press(cfg->macrosPage->addButton);
        EXPECT_TRUE(cfg->HasUnsavedEdits());
    };
    auto analyze = [&](int answer) {
        answers.asked.clear();
        answers.answer = answer;
        frame->RunCommand(CMD_ANALYZE);
        auto *run = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
        EXPECT_TRUE(run);
        if (!run)
            return;
        run->Build();
        EXPECT_EQ(answers.asked.size(), 1u);
        if (!answers.asked.empty()) {
            EXPECT_EQ(answers.asked[0].rfind("Unsaved Project Configuration|", 0), 0u) << answers.asked[0];
        }
    };
    // Cancel: no run, the edit stays on its page.
    addMacro("KEPT");
    analyze(wxID_CANCEL);
    EXPECT_FALSE(fs::exists(root + "/lst.vdb"));
    ASSERT_EQ(toolWindow(ToolWindow::ProjectConfig), cfg);
    EXPECT_TRUE(cfg->HasUnsavedEdits());
    // Save: the edit is in the project file, and the run goes on into lst.vdb beside it.
    analyze(wxID_YES);
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    std::string written = readFile(root + "/lst.vdc");
    EXPECT_NE(written.find("Defines:KEPT=1"), std::string::npos) << written;
    EXPECT_NE(written.find("DbFilename:lst.vdb"), std::string::npos) << written;
    EXPECT_NE(written.find("SourceListfile:files.lst"), std::string::npos) << written;
    EXPECT_EQ(written.find("Sources:"), std::string::npos) << written;  // the list keeps them
    EXPECT_TRUE(fs::exists(root + "/lst.vdb"));
    auto *run = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->LastState(), 0);
    run->CloseRun();
    waitFor([] { return !toolWindow(ToolWindow::Analyze); });
    // Discard: the run goes on without the edit.
    cfg = configure();
    ASSERT_TRUE(cfg);
    addMacro("DROPPED");
    analyze(wxID_NO);
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    EXPECT_EQ(readFile(root + "/lst.vdc").find("DROPPED"), std::string::npos);
    EXPECT_EQ(frame->OpenSession().project()->defines, (std::vector<std::string>{"KEPT=1"}));
    if (auto *done = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze))
        done->CloseRun();
    waitFor([] { return !toolWindow(ToolWindow::Analyze); });
}

// The editor's "analyze" over edits not saved is refused with the reason, and the edits are
// kept; the refused run leaves no Analyze window of its own behind, and one the user had
// open stays open.
TEST_F(ConfigTest, ClientAnalyzeRefusedForEditsNotSavedLeavesNoAnalyzeWindow)
{
    Answers answers;
    answers.answer = wxID_CANCEL;
    writeFile(root + "/files.lst", "src/main.c\n");
    writeFile(root + "/lst.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:lst.vdb\n");
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    frame->OpenProject(root + "/lst.vdc");
    ASSERT_TRUE(frame->ProjectOpen());
    const std::string project = readFile(root + "/lst.vdc");
    for (bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore ? "Analyze window open before" : "no Analyze window before");
        ProjectConfigFrame *cfg = configure();
        ASSERT_TRUE(cfg);
        cfg->SelectTab(3);
        cfg->macrosPage->nameText->SetValue(openBefore ? "SECOND" : "FIRST");
        cfg->macrosPage->valueText->SetValue("1");
        press(cfg->macrosPage->addButton);
        ASSERT_TRUE(cfg->HasUnsavedEdits());
        if (openBefore) {
            frame->ShowAnalyzeFrame();
            settle();
        }
        wxFrame *before = toolWindow(ToolWindow::Analyze);
        ASSERT_EQ(before != nullptr, openBefore);
        CommandValues values;
        values.hasAction = true;
        values.action = "analyze";
        const CommandAnswer answer = cmdDoClientAction(*frame, values);
        settle();
        EXPECT_EQ(answer.kind, CHAN_REFUSED);
        EXPECT_NE(answer.text.find("not settled"), std::string::npos) << answer.text;
        EXPECT_EQ(toolWindow(ToolWindow::Analyze), before);
        EXPECT_FALSE(fs::exists(root + "/lst.vdb"));
        ASSERT_EQ(toolWindow(ToolWindow::ProjectConfig), cfg);
        EXPECT_TRUE(cfg->HasUnsavedEdits());
        EXPECT_EQ(readFile(root + "/lst.vdc"), project);
    }
}

// Edits not saved are settled on every path that closes or replaces the project, with the
// question Analyze asks: Cancel keeps all, Save writes the edit, Discard drops it. Meanwhile
// the client's requests that would close or replace the project are refused with the reason.
TEST_F(ConfigTest, EditsNotSavedBeforeTheProjectClosesOrIsReplaced)
{
    Answers answers;
    writeFile(root + "/files.lst", "src/main.c\n");
    writeFile(root + "/a.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:a.vdb\n");
    writeFile(root + "/b.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:b.vdb\n");
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    const std::string question = "Unsaved Project Configuration|The project configuration has changes that are "
                                 "not saved.\nSave them before the project is closed?";
    ProjectConfigFrame *cfg = nullptr;
    auto edit = [&](const std::string &project, const char *macro) {
        if (!frame->ProjectOpen() || frame->OpenSession().project()->projectFile != project)
            frame->OpenProject(project);
        ASSERT_TRUE(frame->ProjectOpen());
        cfg = configure();
        ASSERT_TRUE(cfg);
        cfg->SelectTab(3);
        cfg->macrosPage->nameText->SetValue(macro);
        cfg->macrosPage->valueText->SetValue("1");
        press(cfg->macrosPage->addButton);
        ASSERT_TRUE(cfg->HasUnsavedEdits());
    };
    auto closeProject = [&] { frame->RunCommand(CMD_CLOSE_PROJECT); };
    auto dropOther = [&] {
        wxString *files = new wxString[1];  // the event owns the array
        files[0] = wxString::FromUTF8(root + "/b.vdc");
        wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, files);
        frame->ProcessWindowEvent(drop);
    };
    auto exitBrowser = [&] { frame->RunCommand(CMD_EXIT); };
    auto ask = [&](const std::function<void()> &path, int answer) {
        answers.asked.clear();
        answers.answer = answer;
        path();
        settle();
        // The one question: answered, it stands for the general close question.
        EXPECT_EQ(answers.asked, std::vector<std::string>{question});
    };
    const struct {
        const char *name;
        std::function<void()> path;
        const char *project;  // the project open after Save or Discard, "" none
    } paths[] = {{"Close Project", closeProject, ""}, {"open another project", dropOther, "/b.vdc"}, {"Exit", exitBrowser, nullptr}};
    int macro = 0;
    for (const auto &p : paths) {
        SCOPED_TRACE(p.name);
        for (int answer : {wxID_CANCEL, wxID_YES, wxID_NO}) {
            if (answer == wxID_NO && !p.project)
                continue;  // Exit is left once, with Save
            std::string name = "M" + std::to_string(++macro);
            edit(root + "/a.vdc", name.c_str());
            if (answer == wxID_CANCEL) {
                // The client is refused what would close or replace the project.
                const struct {
                    const char *action, *project;
                    bool refused;
                } requests[] = {{"close", nullptr, true}, {"OPEN", nullptr, true}, {"exit", nullptr, true}, {"findclass", nullptr, false}, {"findclass", "/b.vdc", true}, {"findclass", "/a.vdc", false}};
                for (const auto &r : requests) {
                    CommandValues v;
                    v.hasAction = true;
                    v.action = r.action;
                    if (r.project) {
                        v.hasProject = true;
                        v.project = root + r.project;
                    }
                    EXPECT_EQ(cmdRefusal(cmdRefusalWord(v)), r.refused ? PROJCFG_EDITS_REFUSED : "") << r.action;
                }
                ask(p.path, wxID_CANCEL);
                ASSERT_TRUE(frame->ProjectOpen());
                EXPECT_EQ(frame->OpenSession().project()->projectFile, root + "/a.vdc");
                ASSERT_EQ(toolWindow(ToolWindow::ProjectConfig), cfg);
                EXPECT_TRUE(cfg->HasUnsavedEdits());
                // Settled by hand, so that the next answer meets a fresh edit.
                EXPECT_EQ(cfg->Save(), 1);
                cfg->Close(true);
                settle();
                continue;
            }
            wxWeakRef<MainFrame> alive(frame);
            ask(p.path, answer);
            std::string written = readFile(root + "/a.vdc");
            EXPECT_EQ(written.find("Defines:" + name + "=1") != std::string::npos, answer == wxID_YES) << written;
            EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
            if (!p.project) {
                EXPECT_TRUE(waitFor([&] { return !alive; }));
                frame = nullptr;
                return;
            }
            EXPECT_EQ(frame->ProjectOpen(), *p.project != 0);
            if (*p.project) {
                EXPECT_EQ(frame->OpenSession().project()->projectFile, root + p.project);
            }
            EXPECT_EQ(cmdRefusal("close"), "");
        }
    }
}

// Cancel drops the edits, and the main window's status line stops saying there are some;
// a new project given up with Cancel before its first Save leaves no file behind, is not
// listed among the recent files and is closed; one saved is written and listed.
TEST_F(ConfigTest, CancelTellsTheTruthAndLeavesNoNewProjectBehind)
{
    Answers answers;
    newProject(root + "/kept.vdc");  // written, as an existing project is
    const std::string saved = readFile(root + "/kept.vdc");
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    cfg->filesPage->filterText->SetValue("*.c, *.h");
    ASSERT_TRUE(cfg->filesPage->AddDirectory(root + "/src"));
    settle();
    ASSERT_TRUE(cfg->HasUnsavedEdits());
    // A client's request refused for the edits, said in the status line as the server says it.
    ASSERT_EQ(cmdRefusal("close"), PROJCFG_EDITS_REFUSED);
    frame->SetStatusText(PROJCFG_EDITS_REFUSED);
    press(cfg->cancelButton);
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    EXPECT_TRUE(waitFor([&] { return frame->StatusText() != PROJCFG_EDITS_REFUSED; })) << frame->StatusText();
    EXPECT_EQ(cmdRefusal("close"), "");
    EXPECT_TRUE(frame->ProjectOpen());  // an existing project stays open
    EXPECT_EQ(readFile(root + "/kept.vdc"), saved);

    // New Project (as File > New Project does once its dialog gave the file), then Cancel.
    std::string chosen = root + "/fresh.vdc";
    frame->CloseWhatIsOpen();
    ASSERT_EQ(frame->NewProjectAt(chosen, 1), 1);
    settle();
    ProjectConfigFrame *made = toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig);
    ASSERT_TRUE(made);
    ASSERT_TRUE(frame->ProjectOpen());
    EXPECT_EQ(frame->OpenSession().project()->projectFile, chosen);
    EXPECT_FALSE(fs::exists(chosen));  // nothing written before Save
    ASSERT_TRUE(made->filesPage->AddDirectory(root + "/src"));
    settle();
    grab(made, "projcfg-new-project-before-cancel");
    press(made->cancelButton);
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_FALSE(frame->ProjectOpen());
    const std::vector<std::string> &recent = frame->RecentList();
    EXPECT_EQ(std::find(recent.begin(), recent.end(), chosen), recent.end());
    grab(frame, "projcfg-new-project-cancelled");

    // Over an existing file: the old one stays as it was until the new project is saved.
    answers.answer = wxID_YES;  // "Over-write and delete the old Project?"
    ASSERT_EQ(frame->NewProjectAt(root + "/kept.vdc", 1), 1);
    settle();
    made = toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig);
    ASSERT_TRUE(made);
    press(made->cancelButton);
    settle();
    EXPECT_EQ(readFile(root + "/kept.vdc"), saved);
    EXPECT_FALSE(frame->ProjectOpen());

    // New Project, then Save: the file is written and listed; Cancel after it keeps it.
    chosen = root + "/made.vdc";
    ASSERT_EQ(frame->NewProjectAt(chosen, 1), 1);
    settle();
    made = toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig);
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->filesPage->AddDirectory(root + "/src"));
    EXPECT_EQ(made->Save(), 1);
    EXPECT_TRUE(fs::exists(chosen));
    ASSERT_FALSE(frame->RecentList().empty());
    EXPECT_EQ(frame->RecentList().front(), chosen);
    press(made->cancelButton);
    settle();
    EXPECT_TRUE(frame->ProjectOpen());
    EXPECT_TRUE(fs::exists(chosen));
}

// A project whose database is not built yet (or cannot be read) is named in the locator's
// header, with what is the matter with its database.
TEST_F(ConfigTest, HeaderNamesAProjectWithoutItsDatabase)
{
    Answers answers;
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    writeFile(root + "/files.lst", "src/main.c\n");
    writeFile(root + "/fresh.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:fresh.vdb\n");
    writeFile(root + "/bad.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:bad.vdb\n");
    writeFile(root + "/bad.vdb", "not a database\n");
    const struct {
        const char *project, *title, *project_label;
    } cases[] = {{"/fresh.vdc", "Database: fresh (not built yet)", "Project: fresh"},
                 {"/bad.vdc", "Database: bad (not readable)", "Project: bad"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        frame->OpenProject(root + c.project);
        settle();
        ASSERT_TRUE(frame->ProjectOpen());
        ASSERT_FALSE(frame->OpenSession().databaseOpen());
        ASSERT_TRUE(frame->Locator());
        EXPECT_EQ(frame->Locator()->titleLabel->GetLabel().utf8_string(), c.title);
        EXPECT_EQ(frame->Locator()->projectLabel->GetLabel().utf8_string(), c.project_label);
    }
    grab(frame, "projcfg-header-without-database");
    // Closed, the header is empty again.
    frame->RunCommand(CMD_CLOSE_PROJECT);
    settle();
    EXPECT_EQ(frame->Locator()->titleLabel->GetLabel(), "");
    EXPECT_EQ(frame->Locator()->projectLabel->GetLabel(), "");
}

// The title bar's close box with an edit not saved asks what the other ways of leaving
// ask: Cancel keeps the frame and the edit, Save writes it, Discard drops it. Without an
// edit, and after the Cancel button, the frame closes without a question.
TEST_F(ConfigTest, CloseBoxAsksAboutEditsNotSaved)
{
    Answers answers;
    newProject(root + "/box.vdc");
    const std::string question = "Unsaved Project Configuration|The project configuration has changes that are "
                                 "not saved.\nSave them before the window is closed?";
    // The close box sends a close request that may be refused.
    auto closeBox = [&](wxFrame *f) {
        wxCloseEvent e(wxEVT_CLOSE_WINDOW, f->GetId());
        e.SetEventObject(f);
        e.SetCanVeto(true);
        f->ProcessWindowEvent(e);
        settle();
    };
    auto edit = [&](const char *macro) {
        ProjectConfigFrame *cfg = configure();
        EXPECT_TRUE(cfg);
        if (!cfg)
            return cfg;
        cfg->SelectTab(3);
        cfg->macrosPage->nameText->SetValue(macro);
        cfg->macrosPage->valueText->SetValue("1");
        press(cfg->macrosPage->addButton);
        EXPECT_TRUE(cfg->HasUnsavedEdits());
        return cfg;
    };
    const struct {
        int answer;
        bool stays, written;
    } cases[] = {{wxID_CANCEL, true, false}, {wxID_YES, false, true}, {wxID_NO, false, false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string macro = "BOX" + std::to_string(++n);
        ProjectConfigFrame *cfg = edit(macro.c_str());
        ASSERT_TRUE(cfg);
        answers.asked.clear();
        answers.answer = c.answer;
        closeBox(cfg);
        EXPECT_EQ(answers.asked, std::vector<std::string>{question});
        EXPECT_EQ(toolWindow(ToolWindow::ProjectConfig) == cfg, c.stays);
        EXPECT_EQ(readFile(root + "/box.vdc").find("Defines:" + macro + "=1") != std::string::npos, c.written);
        if (c.stays) {
            EXPECT_TRUE(cfg->HasUnsavedEdits());
            // The Cancel button drops the edit without a question.
            answers.asked.clear();
            press(cfg->cancelButton);
            settle();
            EXPECT_TRUE(answers.asked.empty());
            EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
        }
    }
    // Nothing to ask.
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    answers.asked.clear();
    closeBox(cfg);
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
}

// A saved project with a missing source and a disabled folder: the grid's marks, Show All
// Files, and enabling the folder again.
TEST_F(ConfigTest, GridMarksOfASavedProject)
{
    Answers answers;
    writeFile(root + "/m.vdc", "Version:1.2.7\nDbFilename:" + root + "/m.vdb\nWildCards:*.c\n" +
                                   "Sources:" + root + "/src/main.c\nSources:" + root + "/src/gone.c\n" +
                                   "SourcesDisabled:" + root + "/src/util/util.c\n" +
                                   "DirDisabled:" + root + "/src/util\n");
    frame->OpenProject(root + "/m.vdc");
    ASSERT_TRUE(frame->ProjectOpen());
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    EXPECT_EQ(status(cfg), "2 files");
    ProjectFilesPanel *files = cfg->filesPage;
    DirGridModel &cells = files->cells;
    DirectoryNode *src = files->model.sources.tree.Find(root + "/src");
    ASSERT_TRUE(src);
    int row = cells.RowOf(src);
    ASSERT_GE(row, 0);
    int depth = cells.rows[row].depth;
    EXPECT_EQ(cells.Cell(row, depth).picture, DGP_FOLDER_CLOSED);  // the chain stops at files
    gridClick(files->grid, row, depth);
    files->grid->RunCommand(row, DGM_SHOW_ALL);
    auto picture = [&](const std::string &rel) {
        int r = cells.RowOf(src, root + "/" + rel);
        return r < 0 ? DGP_NONE : cells.Cell(r, depth).picture;
    };
    EXPECT_EQ(picture("src/gone.c"), DGP_TEE_INVALID);
    EXPECT_EQ(picture("src/main.c"), DGP_TEE_PROJECT);
    EXPECT_EQ(picture("src/notes.txt"), DGP_TEE_OTHER);  // the last file, but a sub-folder follows
    DirectoryNode *util = files->model.sources.tree.Find(root + "/src/util");
    int urow = cells.RowOf(util);
    ASSERT_GE(urow, 0);
    EXPECT_EQ(cells.Cell(urow, depth + 1).picture, DGP_FOLDER_DISABLED);
    settle();
    // The marks' centres: green for an analysed file, red for another, red for a missing one.
    auto markColour = [&](const std::string &rel) {
        int r = cells.RowOf(src, root + "/" + rel);
        wxRect cell = files->grid->CellToRect(r, depth);
        wxPoint centre = files->grid->GetGridWindow()->ClientToScreen(
            files->grid->CalcScrolledPosition(wxPoint(cell.x + cell.width - 6, cell.y + cell.height / 2)));
        std::vector<unsigned char> rgb;
        if (!xgrabScreen(centre.x, centre.y, 1, 1, rgb))
            return wxColour();
        return wxColour(rgb[0], rgb[1], rgb[2]);
    };
    waitFor([&] { return markColour("src/main.c") == wxColour(0, 0xd0, 0); });
    grab(cfg, "projcfg-marks");
    EXPECT_EQ(markColour("src/main.c"), wxColour(0, 0xd0, 0));
    EXPECT_EQ(markColour("src/notes.txt"), wxColour(0xff, 0, 0));
    EXPECT_EQ(markColour("src/gone.c"), wxColour(0xff, 0, 0));
    // The popup of the disabled folder, and none past the end of its name.
    int target = -1;
    wxRect name = files->grid->CellToRect(urow, depth + 2);
    std::unique_ptr<wxMenu> menu(files->grid->PopupAt(urow, depth + 2, name.GetTopLeft() + wxPoint(3, 3), target));
    ASSERT_TRUE(menu);
    EXPECT_EQ(target, urow);
    ASSERT_TRUE(menu->FindItem(DGM_IN_DIRECTORY));
    EXPECT_EQ(menu->FindItem(DGM_IN_DIRECTORY)->GetItemLabelText(), "In Directory \"util\" ...");
    wxMenu *sub = menu->FindItem(DGM_IN_DIRECTORY)->GetSubMenu();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->FindItem(DGM_ENABLE) && sub->IsEnabled(DGM_ENABLE));
    EXPECT_FALSE(sub->IsEnabled(DGM_SHOW_ALL));
    EXPECT_TRUE(menu->IsEnabled(DGM_REMOVE_DIRECTORY));
    int lastColumn = files->grid->GetNumberCols() - 1;
    wxRect far = files->grid->CellToRect(urow, lastColumn);
    std::unique_ptr<wxMenu> none(files->grid->PopupAt(urow, lastColumn, far.GetBottomRight() - wxPoint(2, 2), target));
    EXPECT_FALSE(none);
    files->grid->RunCommand(cells.RowOf(util), DGM_ENABLE);
    EXPECT_EQ(status(cfg), "3 files: ( +1 ) since last project save");
    files->grid->RunCommand(cells.RowOf(src, root + "/src/gone.c"), DGM_REMOVE_INVALID);
    EXPECT_EQ(status(cfg), "2 files");

    // Dropped: a file is entered whatever the patterns, a folder with its matching files.
    wxString *dropped = new wxString[2];  // the event owns the array
    dropped[0] = wxString::FromUTF8(root + "/src/notes.txt");
    dropped[1] = wxString::FromUTF8(root + "/include");
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, dropped);
    files->ProcessWindowEvent(drop);
    EXPECT_TRUE(files->model.sources.tree.EnabledSources().count(root + "/src/notes.txt"));
    EXPECT_EQ(status(cfg), "3 files: ( +1 ) since last project save");  // util.h is no "*.c"
    EXPECT_TRUE(files->model.sources.tree.Find(root + "/include"));
}

// A user's own project on a real tree, walked when VLK_JOURNEY_TREE names one (a folder
// with src/ and include/, such as libgit2): a new project, its five pages, Save, the
// analysis, the database browsed, the project file the same after close and reopen, and an
// edit not saved met by the question. Pictures: build/gui-shots/journey2-*.png.
TEST_F(ConfigTest, MyOwnProjectOnARealTree)
{
    const char *tree = std::getenv("VLK_JOURNEY_TREE");
    if (!tree || !fs::is_directory(fs::path(tree) / "src"))
        GTEST_SKIP() << "VLK_JOURNEY_TREE names no source tree";
    Answers answers;
    const std::string copy = root + "/tree";
    fs::create_directories(copy);
    for (const char *part : {"src", "include", "deps"})
        if (fs::is_directory(fs::path(tree) / part))
            fs::copy(fs::path(tree) / part, copy + "/" + part, fs::copy_options::recursive);
    newProject(root + "/mine.vdc");
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    cfg->SetSize(900, 700);
    cfg->filesPage->filterText->SetValue("*.c, *.h");
    ASSERT_TRUE(cfg->filesPage->AddDirectory(copy + "/src"));
    settle();
    grab(cfg, "journey2-sources");
    cfg->SelectTab(2);
    for (const char *inc : {"/include", "/src", "/deps/http-parser", "/deps/zlib", "/deps/regex"}) {
        cfg->includesPage->includeText->SetValue(wxString::FromUTF8(copy + inc));
        press(cfg->includesPage->addButton);
    }
    settle();
    grab(cfg, "journey2-includes");
    cfg->SelectTab(3);
    cfg->macrosPage->nameText->SetValue("GIT_THREADS");
    cfg->macrosPage->valueText->SetValue("1");
    press(cfg->macrosPage->addButton);
    settle();
    grab(cfg, "journey2-macros");
    cfg->SelectTab(4);
    settle();
    grab(cfg, "journey2-filetypes");
    cfg->SelectTab(1);
    int gcc = cfg->databasePage->compilerChoice->FindString("GCC Linux x86-64");
    ASSERT_GT(gcc, 0);
    cfg->databasePage->compilerChoice->SetSelection(gcc);
    settle();
    grab(cfg, "journey2-options");
    press(cfg->saveButton);
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::ProjectConfig));
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    EXPECT_EQ(analyze->LastState(), 0);
    settle();
    grab(analyze, "journey2-analysed");
    analyze->CloseRun();
    settle();
    ASSERT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_GT(frame->OpenSession().loadedEntities(), 1000);
    settle();
    grab(frame, "journey2-browsed");
    // Reports and metrics of the project; View Html is offered once they are there.
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    reports->Generate();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    settle();
    grab(reports, "journey2-reports");
    reports->CloseWindow();
    settle();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_HTML));
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    metrics->bar->fileText->SetValue(wxString::FromUTF8(root + "/mine-metrics.csv"));
    metrics->Generate();
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_DONE);
    EXPECT_GT(fs::file_size(root + "/mine-metrics.csv"), 1000u);
    settle();
    grab(metrics, "journey2-metrics");
    metrics->CloseWindow();
    settle();

    // The project file reads the same after close and reopen; the configuration saved
    // again unchanged adds nothing.
    const std::string saved = readFile(root + "/mine.vdc");
    EXPECT_EQ(saved.find("DirEnabled:/"), std::string::npos) << saved;
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    frame->RunCommand(CMD_CLOSE_PROJECT);
    settle();
    EXPECT_FALSE(frame->ProjectOpen());
    frame->OpenProject(root + "/mine.vdc");
    ASSERT_TRUE(frame->ProjectOpen());
    cfg = configure();
    ASSERT_TRUE(cfg);
    EXPECT_FALSE(cfg->HasUnsavedEdits());
    EXPECT_EQ(cfg->Save(), 1);
    EXPECT_EQ(readFile(root + "/mine.vdc"), saved);

    // An edit not saved: Close Project asks; Cancel keeps it.
    cfg->SelectTab(3);
    cfg->macrosPage->nameText->SetValue("NOT_SAVED");
    cfg->macrosPage->valueText->SetValue("1");
    press(cfg->macrosPage->addButton);
    answers.asked.clear();
    answers.answer = wxID_CANCEL;
    frame->RunCommand(CMD_CLOSE_PROJECT);
    settle();
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(frame->ProjectOpen());
    EXPECT_TRUE(cfg->HasUnsavedEdits());
    grab(cfg, "journey2-unsaved-kept");
    answers.answer = wxID_NO;
    frame->RunCommand(CMD_CLOSE_PROJECT);
    settle();
    EXPECT_FALSE(frame->ProjectOpen());
    EXPECT_EQ(readFile(root + "/mine.vdc"), saved);
}

// The sources of this program's own analyzer as a real tree.
TEST_F(ConfigTest, RealSourceTree)
{
    Answers answers;
    newProject(root + "/real.vdc");
    ProjectConfigFrame *cfg = configure();
    ASSERT_TRUE(cfg);
    cfg->SetSize(800, 700);
    cfg->filesPage->filterText->SetValue("*.c, *.cpp, *.h");
    ASSERT_TRUE(cfg->filesPage->AddDirectory(std::string(VLK_SOURCE_DIR) + "/runtime"));
    ASSERT_TRUE(cfg->filesPage->AddDirectory(std::string(VLK_SOURCE_DIR) + "/tests/runtime"));
    int files = 0, added = 0, removed = 0;
    cfg->filesPage->model.sources.Count(files, added, removed);
    EXPECT_GT(files, 10);
    EXPECT_EQ(added, files);
    settle();
    grab(cfg, "projcfg-real-tree");
}

}  // namespace
