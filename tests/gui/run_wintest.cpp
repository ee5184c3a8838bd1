// Window tests of the run windows on a two-file project that vlkc analyses first: an
// analysis to success and one aborted, what is refused during a run, metrics and reports.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "../cli/run.h"
#include "gui/app.h"
#include "client/chanwire.h"
#include "gui/cmdserver.h"
#include "gui/mainframe.h"
#include "guicore/dirhelp.h"
#include "guicore/menuplan.h"
#include "guicore/project.h"
#include "gui/runframes.h"
#include "guicore/runguard.h"
#include "guicore/runplan.h"
#include "project/cpars.h"
#include "project/reportopts.h"
#include "gui/shell.h"
#include "guicore/startup.h"
#include "tests/common/testcommon.h"
#include "guitest.h"
#include "xgrab.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;

using wintest::settle;
using wintest::waitFor;

using RunAnswers = wintest::DialogAnswers;

void runShot(wxWindow *w, const char *name)
{
    std::vector<unsigned char> rgb;
    wxRect r = w->GetScreenRect();
    if (!xgrabScreen(r.x, r.y, r.width, r.height, rgb))
        return;
    wxImage shot(r.width, r.height);
    memcpy(shot.GetData(), rgb.data(), rgb.size());
    fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
    shot.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / name).string(), wxBITMAP_TYPE_PNG);
}

void clickButtonOf(wxButton *button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

struct RunTest : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *frame = nullptr;
    fs::path work;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        work = dir.path / "w";
        fs::create_directories(work);
        guitest::writeFile(work / "a.c", "int a(void) { return 0; }\n");
        guitest::writeFile(work / "b.c", "int b(void) { return a(); }\n");
        guitest::writeFile(work / "p.vdc", "Sources:a.c\nSources:b.c\nDbFilename:p.vdb\n"
                                           "TextFilename:p.txt\nHtmlDirname:p_html\n"
                                           "SepPrefix:p\nVersion:1.2.7\nHtml:True\n");
        vlktest::RunOptions o;
        o.program = std::string(VLK_BIN_DIR) + "/vlkc";
        o.cwd = work.string();
        ASSERT_EQ(vlktest::run({"-q", "-vdc", "p.vdc"}, o).code, 0);
        time_t now = time(nullptr) - 100;
        for (const char *f : {"a.c", "b.c", "p.vdc", "p.vdb"}) {
            struct timespec times[2] = {{now, 0}, {now, 0}};
            utimensat(AT_FDCWD, (work / f).c_str(), times, 0);
        }
        // The browser runs in the project's folder here; places_wintest starts it elsewhere.
        oldCwd = fs::current_path();
        fs::current_path(work);
        frame = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = frame;
        frame->SendSizeEvent();
        frame->Show();
        settle();
        frame->OpenFile((work / "p.vdc").string());
        ASSERT_TRUE(frame->ProjectOpen());
        ASSERT_TRUE(frame->OpenSession().databaseOpen());
    }
    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            settle();
        }
        if (!oldCwd.empty())
            fs::current_path(oldCwd);
    }
    fs::path oldCwd;
};

TEST_F(RunTest, AnalysisToSuccessRefusesWhatWouldDisturbIt)
{
    RunAnswers answers;
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_ANALYZE));
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    EXPECT_TRUE(analyze->IsShown());
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_READY_TO_BUILD);
    settle();
    // During the run's first yield: the window refuses to close, a guarded command and a
    // second run are refused, and the database is closed.
    bool during = false, closed = true, guarded = false, second = false;
    bool databaseClosed = false, runMarked = false, buttons = false, configureOff = false;
    frame->CallAfter([&] {
        during = true;
        runMarked = RunGuard::active();
        configureOff = !frame->GetMenuBar()->IsEnabled(CMD_CONFIGURE);
        closed = analyze->Close(false);
        frame->RunCommand(CMD_OPEN_PROJECT);
        guarded = frame->StatusText() == RUNGUARD_REFUSED;
        frame->RunCommand(CMD_GENERATE);
        second = !toolWindow(ToolWindow::Reports);
        databaseClosed = !frame->OpenSession().databaseOpen();
        buttons = analyze->bar->abortButton->IsEnabled() && !analyze->bar->runButton->IsEnabled() &&
                  !analyze->bar->closeButton->IsEnabled() && !frame->IsEnabled();
        analyze->Refresh();
        analyze->Update();
        wxYieldIfNeeded();
        analyze->bar->Update();
        runShot(analyze, "analyze-running.png");
    });
    analyze->Build();
    EXPECT_TRUE(during);
    EXPECT_TRUE(runMarked);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(guarded);
    EXPECT_TRUE(second);
    EXPECT_TRUE(databaseClosed);
    EXPECT_TRUE(buttons);       // only Abort, and the main frame disabled for the run
    EXPECT_TRUE(configureOff);  // the project's configuration stays closed while it runs
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_CONFIGURE));
    EXPECT_FALSE(RunGuard::active());
    EXPECT_EQ(analyze->LastState(), 0);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    EXPECT_TRUE(analyze->bar->closeButton->IsEnabled());
    EXPECT_TRUE(analyze->bar->logWindow->GetValue().Contains("Analyze a.c\nAnalyze b.c\n"));
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    // The progress reached the whole, and the lines describe the database the run wrote.
    EXPECT_FLOAT_EQ(analyze->bar->fraction, 1.0f);
    for (wxStaticText *line : analyze->bar->statusLines)
        ASSERT_TRUE(line);
    time_t written = -1;
    ASSERT_TRUE(fileModTime((work / "p.vdb").string(), written));
    EXPECT_EQ(analyze->bar->statusLines[0]->GetLabel(), "Database: p.vdb");
    EXPECT_EQ(analyze->bar->statusLines[1]->GetLabel().utf8_string(),
              "Database Updated: " + timeText(written).substr(0, timeText(written).size() - 1));
    EXPECT_TRUE(answers.asked.empty());
    // The run is over: Analyze is offered again, and a second run from the same window works.
    EXPECT_TRUE(analyze->bar->runButton->IsEnabled());
    clickButtonOf(analyze->bar->runButton);
    EXPECT_EQ(analyze->LastState(), 0);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    EXPECT_TRUE(analyze->bar->runButton->IsEnabled());
    EXPECT_TRUE(wxRect(wxGetDisplaySize()).Contains(analyze->GetScreenRect()));
    // Close opens the new database without asking.
    analyze->CloseRun();
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::Analyze));
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_GT(frame->OpenSession().loadedEntities(), 0);
    EXPECT_TRUE(answers.asked.empty());
}

// The editor's "analyze" is answered once the run holds the browser, while it goes on; a
// run that cannot start says why instead of being told done.
TEST_F(RunTest, ClientAnalyzeAnswersWhenTheRunHasBegun)
{
    RunAnswers answers;
    struct Told {
        CommandAnswer answer;
        bool running;
    };
    std::vector<Told> told;
    CommandValues values;
    values.hasAction = true;
    values.action = "analyze";
    CommandAnswer last = cmdDoClientAction(*frame, values, nullptr, [&](const CommandAnswer &a) {
        told.push_back({a, RunGuard::active()});
    });
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].answer.kind, CHAN_DONE);
    EXPECT_TRUE(told[0].running);
    EXPECT_EQ(last.kind, CHAN_DONE);
    EXPECT_EQ(analyze->LastState(), 0);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    // Nobody is at the run window: the new database is open once the run has ended.
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_GT(frame->OpenSession().loadedEntities(), 0);

    // Refusals reach the caller: another run holds the browser, or no project is open.
    std::vector<std::string> reasons;
    auto note = [&reasons](const std::string &why) { reasons.push_back(why); };
    {
        RunGuard other;
        analyze->Build(note);
    }
    analyze->CloseRun();
    settle();
    ASSERT_FALSE(toolWindow(ToolWindow::Analyze));
    frame->CloseProject();
    auto *orphan = new AnalyzeFrame(frame, "p");
    orphan->Build(note);
    orphan->Close(true);
    settle();
    EXPECT_EQ(reasons, (std::vector<std::string>{RUNGUARD_REFUSED, "No project is open in the browser."}));
    EXPECT_TRUE(answers.asked.empty());
}

// Asks Abort (answered by the test's dialog hook) once the analysis has read its first source
// and starts the second: the log then ends with that file's line.
void abortAtSecondSource(AnalyzeFrame *analyze, bool &asked)
{
    analyze->bar->logWindow->Bind(wxEVT_TEXT, [analyze, &asked](wxCommandEvent &event) {
        event.Skip();
        if (!asked && analyze->bar->logWindow->GetValue().EndsWith("Analyze b.c\n")) {
            asked = true;
            analyze->CallAfter([analyze] { analyze->AbortBuild(); });
        }
    });
}

// Abort after a source was analysed undoes the run: the database is the previous one, byte
// for byte, nothing of the run is left beside it, the question and the status say so, and
// Close opens the previous database again without asking.
TEST_F(RunTest, AbortedAnalysisKeepsThePreviousDatabase)
{
    RunAnswers answers;
    const auto before = vlktest::filesUnder(work);
    ASSERT_TRUE(before.count("p.vdb"));
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    settle();
    bool asked = false, duringRun = false;
    abortAtSecondSource(analyze, asked);
    answers.onEnter = [&](wxDialog *) { duringRun = RunGuard::active(); };
    analyze->Build();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(duringRun);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], std::string("Abort Build|") + RUN_ABORT_BUILD_QUESTION);
    EXPECT_EQ(analyze->LastState(), -1);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_ABORTED);
    EXPECT_TRUE(analyze->bar->logWindow->GetValue().EndsWith(
        "The analysis was aborted: the database '" + (work / "p.vdb").string() + "' was not replaced\n"))
        << analyze->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(analyze->AbortRequested(), 0);
    EXPECT_TRUE(analyze->bar->runButton->IsEnabled());
    EXPECT_EQ(vlktest::filesChanged(before, vlktest::filesUnder(work)), "");
    analyze->Refresh();
    analyze->Update();
    settle();
    runShot(analyze, "analyze-aborted.png");
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    analyze->CloseRun();
    settle();
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_FALSE(toolWindow(ToolWindow::Analyze));
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_GT(frame->OpenSession().loadedEntities(), 0);
    EXPECT_EQ(vlktest::filesChanged(before, vlktest::filesUnder(work)), "");
}

// A project whose database is named without its ending, as "vlkc -vdc my.vdc -vdb my"
// writes it: the Analyze window names the database the runs write ("my.vdb") and reads its
// time, opened over that database, after a run, opened again and after an abort that kept it.
TEST_F(RunTest, ADatabaseNamedWithoutItsEndingIsTheOneTheRunWrote)
{
    RunAnswers answers;
    guitest::writeFile(work / "files.lst", "a.c\nb.c\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "my.vdc", "-vdb", "my", "-f", "files.lst"}, work.string()).code, 0);
    ASSERT_NE(guitest::readFile(work / "my.vdc").find("DbFilename:my\n"), std::string::npos);
    ASSERT_TRUE(fs::exists(work / "my.vdb"));
    time_t past = time(nullptr) - 100;
    struct timespec times[2] = {{past, 0}, {past, 0}};
    utimensat(AT_FDCWD, (work / "my.vdc").c_str(), times, 0);
    frame->OpenFile((work / "my.vdc").string());
    ASSERT_TRUE(frame->OpenSession().databaseOpen());
    auto describesTheDatabase = [&](AnalyzeFrame *analyze, const char *when) {
        SCOPED_TRACE(when);
        time_t written = -1;
        ASSERT_TRUE(fileModTime((work / "my.vdb").string(), written));
        for (wxStaticText *line : analyze->bar->statusLines)
            ASSERT_TRUE(line);
        EXPECT_EQ(analyze->bar->statusLines[0]->GetLabel(), "Database: my.vdb");
        EXPECT_EQ(analyze->bar->statusLines[1]->GetLabel().utf8_string(),
                  "Database Updated: " + timeText(written).substr(0, timeText(written).size() - 1));
        EXPECT_EQ(analyze->bar->statusLines[2]->GetLabel().Find("(Modified)"), wxNOT_FOUND)
            << analyze->bar->statusLines[2]->GetLabel();
    };
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    settle();
    describesTheDatabase(analyze, "opened");
    analyze->Build();
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    describesTheDatabase(analyze, "after the run");
    analyze->CloseRun();
    settle();
    ASSERT_TRUE(frame->OpenSession().databaseOpen());
    frame->RunCommand(CMD_ANALYZE);
    analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    settle();
    describesTheDatabase(analyze, "opened again over the database");
    bool asked = false;
    abortAtSecondSource(analyze, asked);
    analyze->Build();
    ASSERT_TRUE(asked);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_ABORTED);
    describesTheDatabase(analyze, "after an abort");
    analyze->Refresh();
    analyze->Update();
    settle();
    runShot(analyze, "analyze-database-without-ending.png");
    analyze->CloseRun();
    settle();
}

// A project without a database: Abort leaves none, and the question and the status say so.
TEST_F(RunTest, AbortedFirstAnalysisLeavesNoDatabase)
{
    RunAnswers answers;
    frame->CloseDatabase();
    fs::remove(work / "p.vdb");
    const auto before = vlktest::filesUnder(work);
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    settle();
    bool asked = false;
    abortAtSecondSource(analyze, asked);
    analyze->Build();
    ASSERT_TRUE(asked);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], std::string("Abort Build|") + RUN_ABORT_FIRST_BUILD_QUESTION);
    EXPECT_EQ(analyze->LastState(), -1);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_ABORTED_NONE);
    EXPECT_TRUE(analyze->bar->logWindow->GetValue().EndsWith("The analysis was aborted: no database was written\n"))
        << analyze->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(vlktest::filesChanged(before, vlktest::filesUnder(work)), "");
    analyze->Refresh();
    analyze->Update();
    settle();
    runShot(analyze, "analyze-aborted-first.png");
    analyze->CloseRun();
    settle();
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_FALSE(toolWindow(ToolWindow::Analyze));
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    EXPECT_FALSE(fs::exists(work / "p.vdb"));
}

// A program of this build started in folder with one more variable in its environment,
// its output dropped; ended by release (or the destructor), which waits for its exit code.
struct Started {
    pid_t pid = -1;
    Started(const std::vector<std::string> &args, const fs::path &folder, const std::string &variable)
    {
        std::vector<std::string> words = args, env;
        for (char **e = environ; *e; e++)
            env.push_back(*e);
        env.push_back(variable);
        std::vector<char *> argv, envp;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, args[0].c_str(), &files, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    int release()
    {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ~Started() { release(); }
};

// An analysis whose database cannot be written (a disk that fills, as a file size limit
// makes it; another run writing the same database, held inside its commit) ends with a log
// that gives the reason vlkc gives on the same project, and says a previous database was
// kept only when there was one; the project's folder is left as it was.
TEST_F(RunTest, AnAnalysisThatCannotWriteItsDatabaseSaysWhyAsVlkcDoes)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held inside its commit";
#else
    RunAnswers answers;
    const fs::path db = work / "p.vdb";
    const std::string database = guitest::readFile(db);
    ASSERT_GT(database.size(), 64u);
    frame->CloseDatabase();
    const fs::path hold = dir.path / "hold";
    struct Case {
        const char *what;
        bool previous;
        long fileLimit;  // > 0: the disk fills past this many bytes of a file
        bool otherRun;   // another run writes the database meanwhile
    };
    const Case cases[] = {
        {"a disk that fills, over a database", true, long(database.size() / 2), false},
        {"a disk that fills, before the first database", false, long(database.size() / 2), false},
        {"another run writing, over a database", true, 0, true},
        {"another run writing, before the first database", false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.previous)
            guitest::writeFile(db, database);
        else
            fs::remove(db);
        std::unique_ptr<Started> other;
        if (c.otherRun) {
            guitest::writeFile(hold, "");
            fs::remove(hold.string() + ".held");
            other = std::make_unique<Started>(
                std::vector<std::string>{std::string(VLK_BIN_DIR) + "/vlkc", "-q", "-vdc", "p.vdc"}, work,
                "VLK_TEST_COMMIT_HOLD=0:" + hold.string());
            ASSERT_TRUE(waitFor([&] { return fs::exists(hold.string() + ".held"); }));
        }
        const auto before = vlktest::filesUnder(work);
        // What vlkc says on the same project meanwhile: "unable to create 'p.vdb': <reason>".
        vlktest::RunOptions o;
        o.program = std::string(VLK_BIN_DIR) + "/vlkc";
        o.cwd = work.string();
        o.captureErr = true;
        o.fileLimit = c.fileLimit;
        const vlktest::Outcome told = vlktest::run({"-q", "-vdc", "p.vdc"}, o);
        EXPECT_EQ(told.code, 1) << told.err;
        const std::string said = "Error: unable to create 'p.vdb': ";
        ASSERT_EQ(told.err.rfind(said, 0), 0u) << told.err;
        const std::string reason = told.err.substr(said.size(), told.err.find('\n') - said.size());
        ASSERT_FALSE(reason.empty());

        frame->RunCommand(CMD_ANALYZE);
        auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
        ASSERT_TRUE(analyze);
        settle();
        {
            std::unique_ptr<guitest::FileSizeLimit> full;
            if (c.fileLimit > 0)
                full = std::make_unique<guitest::FileSizeLimit>(c.fileLimit);
            analyze->Build();
        }
        EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_FAILED);
        const std::string log = analyze->bar->logWindow->GetValue().utf8_string();
        EXPECT_NE(log.find("the database '" + db.string() + "': " + reason), std::string::npos) << log;
        EXPECT_EQ(log.find("the previous one was kept") != std::string::npos, c.previous) << log;
        EXPECT_EQ(vlktest::filesChanged(before, vlktest::filesUnder(work)), "");
        if (c.previous) {
            EXPECT_EQ(analyze->bar->statusLines[0]->GetLabel(), "Database: p.vdb");
        } else {
            EXPECT_NE(analyze->bar->statusLines[1]->GetLabel().Find("Does Not Yet Exist"), wxNOT_FOUND)
                << analyze->bar->statusLines[1]->GetLabel();
        }
        analyze->Refresh();
        analyze->Update();
        settle();
        runShot(analyze, (std::string("analyze-unwritable-") + std::to_string(&c - cases) + ".png").c_str());
        if (other) {
            fs::remove(hold);
            EXPECT_EQ(other->release(), 0);
        }
        analyze->CloseRun();
        settle();
        EXPECT_FALSE(toolWindow(ToolWindow::Analyze));
        frame->CloseDatabase();
    }
    EXPECT_TRUE(answers.asked.empty());
#endif
}

// The Abort question, shown for real: it lies over the Analyze window, not at the screen's
// corner; its Yes aborts the run.
TEST_F(RunTest, AbortQuestionOpensOverItsWindow)
{
    wintest::DialogAnswers answers;
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Move(40, 500);
    settle();
    // The box is let through to the toolkit; once it is mapped its place is read from the X
    // server, and once its text is painted (dark pixels in the grab, or after 100 looks) the
    // screen is kept as a picture and the box is answered Yes. A box never seen is answered
    // after 600 looks (half a minute or more), so the test fails rather than hangs.
    answers.letThrough = true;
    const wxRect over = analyze->GetScreenRect();
    wxRect box;
    bool seen = false, answered = false;
    int looks = 0, painted = 0;
    wxTimer reader;
    reader.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        int x = 0, y = 0, w = 0, h = 0;
        wintest::syncDisplay();
        const bool givenUp = ++looks >= wintest::SCREEN_DEADLINE_MS / 50;
        if (!seen && !givenUp) {
            if (!xgrabTopWindow(x, y, w, h) || wxRect(x, y, w, h) == over || w <= 0)
                return;
            box = wxRect(x, y, w, h);
            seen = true;
        }
        std::vector<unsigned char> rgb;
        bool grabbed = seen && xgrabScreen(box.x, box.y, box.width, box.height, rgb);
        size_t dark = 0;
        for (size_t i = 0; grabbed && i + 2 < rgb.size(); i += 3)
            dark += rgb[i] < 80 && rgb[i + 1] < 80 && rgb[i + 2] < 80;
        if (seen && dark < 50 && ++painted < 100 && !givenUp)
            return;
        answers.letThrough = false;  // a later box is answered at once, never left open
        // Answered only once the toolkit holds the box; until then the timer looks again.
        if (!wintest::answerShownMessageBox(wxID_YES))
            return;
        answered = true;
        reader.Stop();
        if (grabbed) {
            wxImage shot(box.width, box.height);
            memcpy(shot.GetData(), rgb.data(), rgb.size());
            fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
            shot.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "analyze-abort-question.png").string(),
                          wxBITMAP_TYPE_PNG);
        }
    });
    frame->CallAfter([&] {
        reader.Start(50);
        analyze->AbortBuild();
    });
    analyze->Build();
    reader.Stop();
    settle();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(seen) << "the box was not found on the screen after " << looks << " looks";
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], std::string("Abort Build|") + RUN_ABORT_BUILD_QUESTION);
    EXPECT_EQ(analyze->LastState(), -1);
    const wxPoint centre(box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_TRUE(over.Contains(centre)) << "box at " << box.x << "," << box.y << " " << box.width << "x"
                                       << box.height << "; window at " << over.x << "," << over.y << " "
                                       << over.width << "x" << over.height;
    analyze->CloseRun();
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::Analyze));
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
}

TEST_F(RunTest, MetricsWithAndWithoutTitlesAndToAnUnwritablePath)
{
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->bar->fileText->GetValue().utf8_string(), (work / "metrics.txt").string());
    struct Case {
        bool titles;
        const char *name;
    };
    std::string withTitles, without;
    for (const Case &c : {Case{true, "m1.txt"}, Case{false, "m2.txt"}}) {
        metrics->bar->fileText->SetValue((work / c.name).string());
        metrics->bar->titlesCheckBox->SetValue(c.titles);
        metrics->Generate();
        EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_DONE) << c.name;
        ASSERT_TRUE(fs::exists(work / c.name)) << c.name;
        (c.titles ? withTitles : without) = guitest::readFile(work / c.name);
    }
    EXPECT_GT(withTitles.size(), without.size());
    // A missing folder is made; a plain file where the folder should be fails.
    metrics->bar->fileText->SetValue((work / "no" / "such" / "m.txt").string());
    metrics->Generate();
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_DONE);
    EXPECT_TRUE(fs::is_regular_file(work / "no" / "such" / "m.txt"));
    guitest::writeFile(work / "plain", "x");
    metrics->bar->fileText->SetValue((work / "plain" / "m.txt").string());
    metrics->Generate();
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_FAILED);
    EXPECT_TRUE(metrics->bar->logWindow->GetValue().Contains(RUN_METRICS_FAILED));
    metrics->CloseWindow();
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::Metrics));
}

// The metrics and reports windows refuse an output in the place of the database they
// read, with the reason; the database stays as it was.
TEST_F(RunTest, OutputsNamingTheDatabaseAreRefused)
{
    const std::string database = guitest::readFile(work / "p.vdb");
    ASSERT_FALSE(database.empty());
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    metrics->bar->fileText->SetValue((work / "p.vdb").string());
    metrics->Generate();
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_FAILED);
    EXPECT_TRUE(metrics->bar->logWindow->GetValue().Contains("is the database being read"))
        << metrics->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(guitest::readFile(work / "p.vdb"), database);
    metrics->CloseWindow();
    settle();

    cparsReportSet(1);
    cparsSepSet(0);
    cparsTextSet(1);
    cparsTextFilenameSet("p.vdb");
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    reports->Generate();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_FAILED);
    EXPECT_TRUE(reports->bar->logWindow->GetValue().Contains("the text report '" + (work / "p.vdb").string() +
                                                             "' is the database being read"))
        << reports->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(guitest::readFile(work / "p.vdb"), database);
    reports->CloseWindow();
    settle();
}

TEST_F(RunTest, ReportsGeneratedEnableViewHtml)
{
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    EXPECT_TRUE(reports->bar->runButton->IsEnabled());
    reports->Generate();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    reports->CloseWindow();
    settle();
    EXPECT_FALSE(toolWindow(ToolWindow::Reports));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_HTML));
    // Without a database Generate is refused, never run from empty queries.
    frame->RunCommand(CMD_GENERATE);
    reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    frame->CloseDatabase();
    reports->Generate();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_NEEDS_DATABASE);
    reports->CloseWindow();
    settle();
}

// A page that cannot be written (a folder in its place), or a disk that fills mid-write (a
// file-size limit with SIGXFSZ ignored): the window names the file and the system's
// reason, never success, and the previous pages stay whole with nothing of the failed run
// beside them.
TEST_F(RunTest, ReportsThatCannotBeWrittenSayWhichFileAndWhy)
{
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    reports->Generate();
    ASSERT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    const fs::path html = work / "p_html";
    const std::string index = guitest::readFile(html / "index.html");
    const std::string toc = guitest::readFile(html / "table_of_contents.html");
    ASSERT_FALSE(toc.empty());
    const std::string glossary = guitest::readFile(html / "glossary.html");
    struct Case {
        const char *what;
        bool folderInTheWay;
        long fileLimit;
        const char *reason;
        std::string file;
    };
    const Case cases[] = {
        {"a folder where a page goes", true, 0, "Is a directory", (html / "glossary.html").string()},
        {"a disk that fills", false, 256, "File too large", html.string() + "/"},
    };
    for (const Case &c : cases) {
        if (c.folderInTheWay) {
            fs::remove(html / "glossary.html");
            fs::create_directory(html / "glossary.html");
        }
        struct rlimit before { };
        getrlimit(RLIMIT_FSIZE, &before);
        if (c.fileLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = before;
            limit.rlim_cur = static_cast<rlim_t>(c.fileLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        reports->Generate();
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_FAILED) << c.what;
        std::string log = reports->bar->logWindow->GetValue().utf8_string();
        EXPECT_NE(log.find(std::string(RUN_REPORTS_FAILED) + ": unable to "), std::string::npos) << c.what << log;
        EXPECT_NE(log.find("'" + c.file), std::string::npos) << c.what << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.what << log;
        // The failure line is longer than the log is wide: it wraps, its end (the reason)
        // lies below its start and inside the log's width, read without scrolling.
        {
            RunLog *text = reports->bar->logWindow;
            settle();
            const wxString all = text->GetValue();
            const long start = all.Find(RUN_REPORTS_FAILED), end = (long)all.length() - 2;
            ASSERT_GE(start, 0);
            const wxPoint first = text->PointFromPosition(int(start)), last = text->PointFromPosition(int(end));
            EXPECT_GT(last.y, first.y) << c.what;
            EXPECT_LT(last.x, text->GetClientSize().x) << c.what;
        }
        EXPECT_EQ(guitest::readFile(html / "index.html"), index) << c.what;
        EXPECT_EQ(guitest::readFile(html / "table_of_contents.html"), toc) << c.what;
        for (const auto &entry : fs::directory_iterator(html))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << c.what << entry.path();
        if (c.folderInTheWay) {
            fs::remove(html / "glossary.html");
            guitest::writeFile(html / "glossary.html", glossary);
        }
    }
    EXPECT_TRUE(reports->bar->runButton->IsEnabled());
    reports->CloseWindow();
    settle();
}

// Answers message boxes with `answer` (recording "title|message") and lets the report
// options dialog itself show, so a test can work it from inside its modal loop.
struct ConfigAnswers : wxModalDialogHook {
    std::vector<std::string> asked;
    int answer = wxID_NO;
    ConfigAnswers() { Register(); }
    ~ConfigAnswers() override { Unregister(); }
    int Enter(wxDialog *dialog) override
    {
        if (dynamic_cast<ReportConfigDialog *>(dialog))
            return wxID_NONE;
        auto *box = dynamic_cast<wxMessageDialog *>(dialog);
        if (!box)
            return wxID_CANCEL;
        asked.push_back(box->GetTitle().utf8_string() + "|" + box->GetMessage().utf8_string());
        return (box->GetMessageDialogStyle() & wxYES_NO) ? answer : wxID_OK;
    }
    void Exit(wxDialog *) override { }
};

// Sees every folder as present and writable except those named read-only or missing.
struct FakeDirs : DirProbe {
    std::set<std::string> readOnly, missing, created;
    bool Exists(const std::string &dir) override { return !missing.count(dir) || created.count(dir); }
    bool Writable(const std::string &dir) override { return !readOnly.count(dir); }
    bool Create(const std::string &dir) override
    {
        created.insert(dir);
        return true;
    }
};

// "a | b" for every two shown labels of the window that print over each other.
std::vector<std::string> overlappingLabels(wxWindow *window)
{
    std::vector<wxStaticText *> labels;
    for (wxWindow *w : window->GetChildren())
        if (auto *l = dynamic_cast<wxStaticText *>(w); l && l->IsShown() && !l->GetLabel().empty())
            labels.push_back(l);
    std::vector<std::string> out;
    for (size_t i = 0; i < labels.size(); i++)
        for (size_t j = i + 1; j < labels.size(); j++)
            if (labels[i]->GetRect().Intersects(labels[j]->GetRect()))
                out.push_back(labels[i]->GetLabel().utf8_string() + " | " +
                              labels[j]->GetLabel().utf8_string());
    return out;
}

// Each label is at least as wide as its text in its own font, so none is cut off.
void expectLabelsWhole(wxWindow *window)
{
    for (wxWindow *w : window->GetChildren()) {
        if (auto *l = dynamic_cast<wxStaticText *>(w); l && !l->GetLabel().empty()) {
            EXPECT_GE(l->GetSize().x, l->GetTextExtent(l->GetLabel()).x) << l->GetLabel().utf8_string();
        }
    }
}

void clickButton(wxButton *button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// A report run that gives way to another run writing the same outputs (vlkdoc, held inside
// its commit) stops there: the window's headline says so whole, the log says which file and
// why, and nothing of the reports after the one it gave way in is generated (its progress
// never reaches the last step); the other run then puts all of its outputs in place.
TEST_F(RunTest, AReportRunThatGivesWayStopsAndSaysSoWhole)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held inside its commit";
#else
    RunAnswers answers;
    const fs::path html = work / "p_html", hold = dir.path / "hold";
    guitest::writeFile(hold, "");
    Started other({std::string(VLK_BIN_DIR) + "/vlkdoc", "-vdb", "p.vdb", "-q", "-html", "p_html"}, work,
                  "VLK_TEST_COMMIT_HOLD=0:" + hold.string());
    ASSERT_TRUE(waitFor([&] { return fs::exists(hold.string() + ".held"); }));
    const auto before = vlktest::filesUnder(work);
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    settle();
    // Every progress call the run makes, and the last fraction it showed.
    int calls = 0;
    float last = 0;
    reports->bar->logWindow->Bind(wxEVT_TEXT, [&](wxCommandEvent &event) {
        event.Skip();
        calls++;
        last = reports->bar->fraction;
    });
    reports->Generate();
    const std::string log = reports->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_FAILED);
    EXPECT_NE(log.find(std::string(RUN_REPORTS_FAILED) + ": unable to create '" + html.string() + "/"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("': another run writes it\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(RUN_NO_ABORT_NOW), std::string::npos) << log;
    EXPECT_LT(last, 1.0f) << calls << " progress lines: " << log;
    EXPECT_EQ(vlktest::filesChanged(before, vlktest::filesUnder(work)), "");
    // The headline is as wide as its text, on the screen as well.
    settle();
    expectLabelsWhole(reports->bar);
    EXPECT_EQ(overlappingLabels(reports->bar), std::vector<std::string>());
    wintest::grab(reports, "reports-gave-way");
    fs::remove(hold);
    EXPECT_EQ(other.release(), 0);
    EXPECT_TRUE(answers.asked.empty());
    reports->CloseWindow();
    settle();
#endif
}

#ifdef VLK_TEST_HOOKS
// Every removal of the runs fails (EIO) from its making until the test ends, however it ends.
struct RemovalsFail {
    RemovalsFail() { setenv("VLK_TEST_REMOVE_FAIL", (std::to_string(EIO) + ":1000000").c_str(), 1); }
    ~RemovalsFail() { unsetenv("VLK_TEST_REMOVE_FAIL"); }
};
#endif

// What a dead run left beside the outputs and the sweep of a report or metrics run could
// not remove (a failing disk) is named in the window's log as a warning, as vlkdoc names it
// on standard error; the run itself succeeds.
TEST_F(RunTest, LeftoversAReportRunCannotRemoveAreNamedInItsLog)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no removal can be made to fail";
#else
    const std::string left = ".index.html.vlktmp-0123456789abcdef-1.tmp";
    fs::create_directories(work / "p_html");
    guitest::writeFile(work / "p_html" / left, "left\n");
    guitest::writeFile(work / ".metrics.txt.vlktmp-0123456789abcdef-1.tmp", "left\n");
    RemovalsFail failing;
    const std::string because = "': " + std::string(strerror(EIO)) + "\n";

    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    reports->Generate();
    std::string log = reports->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE) << log;
    EXPECT_NE(log.find("Warning: unable to remove '" + (work / "p_html" / left).string() + because), std::string::npos)
        << log;
    wintest::grab(reports, "reports-leftovers");
    reports->CloseWindow();
    settle();

    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    metrics->Generate();
    log = metrics->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_DONE) << log;
    EXPECT_NE(log.find("Warning: unable to remove '" + (work / ".metrics.txt.vlktmp-0123456789abcdef-1.tmp").string() +
                       because),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(work / "p_html" / left));
    metrics->CloseWindow();
    settle();
#endif
}

// What an analysis could not remove is named in its log as vlkc names it on standard error:
// a dead run's temporary its sweep found ("Warning: unable to remove '...': <reason>") and
// the run's own copy of the previous database kept aside while the new one took its place.
// The run itself succeeds.
TEST_F(RunTest, LeftoversAnAnalysisCannotRemoveAreNamedInItsLog)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no removal can be made to fail";
#else
    const std::string left = ".p.vdb.vlktmp-0123456789abcdef-1.tmp.vdb";
    guitest::writeFile(work / left, "left\n");
    RemovalsFail failing;
    const std::string because = "': " + std::string(strerror(EIO)) + "\n";
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    const std::string log = analyze->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE) << log;
    EXPECT_NE(log.find("Warning: unable to remove '" + (work / left).string() + because), std::string::npos) << log;
    // The copy kept aside is the run's own: the one ".old" file beside the database.
    std::string kept;
    for (const auto &entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".p.vdb.vlktmp-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0)
            kept = name;
    }
    ASSERT_NE(kept, "") << log;
    EXPECT_NE(log.find("Warning: unable to remove '" + (work / kept).string() + because), std::string::npos) << log;
    analyze->CloseRun();
    settle();
#endif
}

// Abort of a report or metrics run over complete outputs replaces nothing: the text
// report, every HTML page and the metrics file stay byte for byte, with nothing of the run
// beside them; the question and the log say so.
TEST_F(RunTest, AbortedReportsAndMetricsReplaceNothing)
{
    RunAnswers answers;
    // Enough functions that the metrics export reports progress (every 100 rows).
    std::string many;
    for (int i = 0; i < 300; i++)
        many += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }\n";
    guitest::writeFile(work / "c.c", many);
    ASSERT_EQ(cparsSourcelistAdd((work / "c.c").c_str()), 0);
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    ASSERT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    analyze->CloseRun();
    settle();
    ASSERT_TRUE(frame->OpenSession().databaseOpen());
    cparsReportSet(1);
    cparsSepSet(0);
    cparsTextSet(1);
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    reports->Generate();
    ASSERT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    metrics->bar->fileText->SetValue((work / "m.csv").string());
    metrics->Generate();
    ASSERT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_DONE);
    const auto complete = vlktest::filesUnder(work);
    ASSERT_TRUE(complete.count("p.txt") && complete.count("p_html/index.html") && complete.count("m.csv"));
    ASSERT_TRUE(answers.asked.empty());

    frame->CallAfter([&] { reports->AbortGenerate(); });
    reports->Generate();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], std::string("Abort Build|") + RUN_ABORT_REPORTS_QUESTION);
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_ABORTED);
    EXPECT_TRUE(reports->bar->runButton->IsEnabled());
    EXPECT_TRUE(reports->bar->logWindow->GetValue().EndsWith(RUN_ABORTED_NOTHING_REPLACED "\n"))
        << reports->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(vlktest::filesChanged(complete, vlktest::filesUnder(work)), "");
    reports->Raise();
    reports->Refresh();
    reports->Update();
    settle();
    runShot(reports, "reports-aborted.png");

    frame->CallAfter([&] { metrics->AbortGenerate(); });
    metrics->Generate();
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1], std::string("Abort|") + RUN_ABORT_METRICS_QUESTION);
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_ABORTED);
    EXPECT_TRUE(metrics->bar->logWindow->GetValue().EndsWith(RUN_ABORTED_NOTHING_REPLACED "\n"))
        << metrics->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(vlktest::filesChanged(complete, vlktest::filesUnder(work)), "");
    EXPECT_TRUE(overlappingLabels(metrics->bar).empty());
    metrics->Raise();
    metrics->Refresh();
    metrics->Update();
    settle();
    runShot(metrics, "metrics-aborted.png");
    reports->CloseWindow();
    metrics->CloseWindow();
    settle();
}

// Save Log over a file the user has, on a disk that fills: the file stays as it was,
// nothing is left beside it, and the message names the file and the system's reason; the
// menu's Save Log asks before it replaces the file.
TEST_F(RunTest, SaveLogThatFailsKeepsTheEarlierFile)
{
    RunAnswers answers;
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    ASSERT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    const std::string log = analyze->bar->logWindow->GetValue().utf8_string();
    ASSERT_GT(log.size(), 8u);
    const fs::path kept = dir.path / "kept.log";
    const std::string earlier = "an earlier log\n";
    guitest::writeFile(kept, earlier);
    int saved = -1;
    {
        guitest::FileSizeLimit full(8);
        saved = analyze->SaveLogAs(kept.string());
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(guitest::readFile(kept), earlier);
    EXPECT_EQ(guitest::temporariesIn(dir.path), "");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_NE(answers.asked[0].find("'" + kept.string() + "': File too large"), std::string::npos)
        << answers.asked[0];
    EXPECT_EQ(analyze->SaveLogAs(kept.string()), 1);
    EXPECT_EQ(guitest::readFile(kept), log);
    // Save Log onto that file asks first, as every save does; No keeps it as it is.
    guitest::writeFile(kept, earlier);
    answers.asked.clear();
    answers.onEnter = [&](wxDialog *dialog) {
        answers.answer = wxID_NO;
        if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
            files->SetPath(wxString::FromUTF8(kept.string()));
            answers.answer = wxID_OK;
        }
    };
    analyze->SaveLog();
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1], "File Already Exists|File Already Exists\nOver-write and delete the old file?");
    EXPECT_EQ(guitest::readFile(kept), earlier);
    analyze->CloseRun();
    settle();
}

// Metrics of a database too small for a progress call every 100 rows: the window shows the
// run as begun (no earlier result) and Abort acts before the database is read, replacing
// nothing.
TEST_F(RunTest, MetricsAbortActsBeforeTheFirstRows)
{
    RunAnswers answers;
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    metrics->bar->fileText->SetValue((work / "m.csv").string());
    metrics->Generate();
    ASSERT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_DONE);
    const auto complete = vlktest::filesUnder(work);
    wxString shownWhenAsked, rowsWhenAsked;
    bool progressWhenAsked = false;
    answers.onEnter = [&](wxDialog *) {
        shownWhenAsked = metrics->resultLabel->GetLabel();
        rowsWhenAsked = metrics->lineLine->GetLabel();
        progressWhenAsked = metrics->bar->progressShown;
    };
    frame->CallAfter([&] { metrics->AbortGenerate(); });
    metrics->Generate();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], std::string("Abort|") + RUN_ABORT_METRICS_QUESTION);
    EXPECT_NE(shownWhenAsked, RUN_METRICS_DONE);
    EXPECT_EQ(rowsWhenAsked, "0");  // asked before a row was written
    EXPECT_TRUE(progressWhenAsked);
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_ABORTED);
    EXPECT_TRUE(metrics->bar->logWindow->GetValue().EndsWith(RUN_ABORTED_NOTHING_REPLACED "\n"))
        << metrics->bar->logWindow->GetValue().utf8_string();
    EXPECT_EQ(vlktest::filesChanged(complete, vlktest::filesUnder(work)), "");
    metrics->CloseWindow();
    settle();
}

// A report or metrics run's last step (closing its files and putting them in place) cannot
// be stopped: as it begins, Abort is greyed and the log says so, so no click waits unseen
// until the run has ended.
TEST_F(RunTest, TheLastStepOfAReportOrMetricsRunSaysAbortCanNoLongerAct)
{
    RunAnswers answers;
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    metrics->bar->fileText->SetValue((work / "m.csv").string());
    struct Case {
        const char *what;
        RunFrame *window;
        std::function<void()> run;
        std::function<wxString()> result;
        const char *done;
    };
    const Case cases[] = {
        {"reports", reports, [&] { reports->Generate(); }, [&] { return reports->resultLabel->GetLabel(); },
         RUN_REPORTS_DONE},
        {"metrics", metrics, [&] { metrics->Generate(); }, [&] { return metrics->resultLabel->GetLabel(); },
         RUN_METRICS_DONE},
    };
    for (const Case &c : cases) {
        c.run();
        EXPECT_EQ(c.result(), c.done) << c.what;
        EXPECT_TRUE(c.window->bar->logWindow->GetValue().EndsWith(RUN_NO_ABORT_NOW "\n"))
            << c.what << ": " << c.window->bar->logWindow->GetValue().utf8_string();
        EXPECT_FALSE(c.window->bar->abortButton->IsEnabled()) << c.what;
        EXPECT_TRUE(c.window->bar->runButton->IsEnabled()) << c.what;
    }
    EXPECT_TRUE(answers.asked.empty());
    reports->CloseWindow();
    metrics->CloseWindow();
    settle();
}

// Abort is drawn disabled by the time the log says the run can no longer be aborted: the
// run is held inside its commit, after its last progress call, and the screen is read then
// (from another thread: the window's own waits until the hold ends). Abort must have been
// drawn enabled during the run first, which the test waits for at the run's start.
TEST_F(RunTest, AbortIsDrawnDisabledByTheTimeTheLogSaysItCanNoLongerAct)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held inside its commit";
#else
    RunAnswers answers;
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    wxButton *abort = reports->bar->abortButton;
    ASSERT_FALSE(abort->IsEnabled());
    settle();
    const wxRect r = abort->GetScreenRect();
    auto shot = [r] {
        std::vector<unsigned char> rgb;
        xgrabScreen(r.x, r.y, r.width, r.height, rgb);
        return rgb;
    };
    auto save = [r](const std::vector<unsigned char> &rgb, const char *name) {
        if (rgb.size() != size_t(r.width) * size_t(r.height) * 3)
            return;
        wxImage image(r.width, r.height);
        memcpy(image.GetData(), rgb.data(), rgb.size());
        fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
        image.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / name).string(), wxBITMAP_TYPE_PNG);
    };
    // Abort at rest, disabled: the picture once two reads agree.
    std::vector<unsigned char> disabled = shot(), again;
    ASSERT_TRUE(waitFor(
        [&] {
            wintest::runLoopFor(200);
            again = shot();
            const bool same = again == disabled;
            disabled = again;
            return same;
        },
        wintest::SCREEN_DEADLINE_MS));
    ASSERT_FALSE(disabled.empty());
    save(disabled, "abort-disabled.png");
    // As the run starts (its log emptied), Abort is drawn enabled before the run goes on.
    bool drawnEnabled = false;
    reports->bar->logWindow->Bind(wxEVT_TEXT, [&](wxCommandEvent &event) {
        event.Skip();
        if (!drawnEnabled && abort->IsEnabled())
            drawnEnabled = waitFor([&] { return shot() != disabled; }, wintest::SCREEN_DEADLINE_MS);
    });
    const fs::path hold = dir.path / "hold";
    guitest::writeFile(hold, "");
    fs::remove(hold.string() + ".held");
    guitest::EnvGuard held("VLK_TEST_COMMIT_HOLD", "0:" + hold.string());
    std::vector<unsigned char> atCommit;
    bool reached = false;
    std::thread reader([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wintest::WAIT_DEADLINE_MS);
        while (!fs::exists(hold.string() + ".held") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        reached = fs::exists(hold.string() + ".held");
        if (reached)
            atCommit = shot();
        fs::remove(hold);
    });
    reports->Generate();
    reader.join();
    EXPECT_TRUE(drawnEnabled);
    ASSERT_TRUE(reached);
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    EXPECT_NE(reports->bar->logWindow->GetValue().Find(RUN_NO_ABORT_NOW), wxNOT_FOUND);
    save(atCommit, "abort-at-commit.png");
    EXPECT_TRUE(atCommit == disabled) << "Abort is not drawn disabled as the run puts its files in place "
                                         "(build/gui-shots/abort-at-commit.png, abort-disabled.png)";
    EXPECT_TRUE(answers.asked.empty());
    reports->CloseWindow();
    settle();
#endif
}

TEST_F(RunTest, ReportGenerationOptionsListTheProjectsReports)
{
    CparsReportOption *items = nullptr;
    int count = 0;
    cparsReportListGet(&items, &count);
    ASSERT_GT(count, 1);
    std::vector<std::string> titles;
    std::vector<int> before;
    for (int i = 0; i < count; i++) {
        titles.push_back(items[i].title);
        before.push_back(items[i].value);
    }
    {
        OptionListDialog list(frame, "Report Generation Options");
        ASSERT_EQ(list.checks.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; i++) {
            EXPECT_EQ(list.checks[i]->GetLabel().utf8_string(), titles[i]) << i;
            EXPECT_EQ(list.checks[i]->GetValue(), before[i] != 0) << i;
        }
        // Flip the first and the last; the others keep their values.
        list.checks[0]->SetValue(!before[0]);
        list.checks[13]->SetValue(!before[13]);
        list.Apply();
    }
    cparsReportListGet(&items, &count);
    for (int i = 0; i < count; i++)
        EXPECT_EQ(items[i].value != 0, (i == 0 || i == 13) ? before[i] == 0 : before[i] != 0) << i;
    // Cancel leaves the flags alone: the caller applies only on Okay.
    for (int i = 0; i < count; i++)
        items[i].value = before[i];
    cparsReportListSet(items);
}

TEST_F(RunTest, ReportOptionsRefuseBadFoldersAndSplitSizes)
{
    ConfigAnswers answers;
    const std::string project = guitest::readFile(work / "p.vdc");
    const std::string html = (work / "h").string();
    struct Case {
        const char *name;
        int split;
        const char *n;
        std::string htmlDir;
        bool readOnly, missing;
        int answer;
        int saved;
        std::string asked;  // the question the user is asked ("" for none)
    };
    const std::string splitRefused =
        "Warning|The number of entities per file must be at least 1";
    const std::vector<Case> cases = {
        {"split 0", REPORT_SPLIT_EVERY_N, "0", html, false, false, wxID_YES, 0, splitRefused},
        {"split -3", REPORT_SPLIT_EVERY_N, "-3", html, false, false, wxID_YES, 0, splitRefused},
        {"split text", REPORT_SPLIT_EVERY_N, "many", html, false, false, wxID_YES, 0, splitRefused},
        {"read-only refused", REPORT_SPLIT_SINGLE, "0", html, true, false, wxID_NO, 0,
         "Warning|Directory \"" + html + "\" is read only.\nSave as directory anyways?"},
        {"missing refused", REPORT_SPLIT_SINGLE, "0", html, false, true, wxID_NO, 0,
         "Create Directory|Directory \"" + html + "\" does not exist\nCreate Directory?"},
        {"read-only accepted", REPORT_SPLIT_ALPHABETIC, "0", html, true, false, wxID_YES, 1,
         "Warning|Directory \"" + html + "\" is read only.\nSave as directory anyways?"},
        {"missing created", REPORT_SPLIT_EVERY_N, "7", html, false, true, wxID_YES, 1,
         "Create Directory|Directory \"" + html + "\" does not exist\nCreate Directory?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDirs dirs;
        if (c.readOnly)
            dirs.readOnly.insert(c.htmlDir);
        if (c.missing)
            dirs.missing.insert(c.htmlDir);
        ReportConfigDialog dialog(frame);
        dialog.dirProbe = &dirs;
        dialog.htmlCheck->SetValue(true);
        dialog.htmlDirText->SetValue(wxString::FromUTF8(c.htmlDir));
        dialog.htmlSplitRadio->SetSelection(c.split);
        dialog.splitText->SetValue(c.n);
        answers.asked.clear();
        answers.answer = c.answer;
        EXPECT_EQ(dialog.Save(), c.saved);
        if (c.asked.empty())
            EXPECT_TRUE(answers.asked.empty());
        else
            EXPECT_EQ(answers.asked, std::vector<std::string>{c.asked});
        EXPECT_EQ(dirs.created.count(c.htmlDir), c.missing && c.saved ? 1u : 0u);
        if (!c.saved) {
            // Nothing is stored or written when a check refuses.
            EXPECT_EQ(frame->OpenSession().project()->htmlDir, "p_html");
            EXPECT_EQ(guitest::readFile(work / "p.vdc"), project);
        } else {
            EXPECT_EQ(frame->OpenSession().project()->htmlDir, c.htmlDir);
            EXPECT_EQ(frame->OpenSession().project()->htmlOption, c.split);
        }
    }
    EXPECT_EQ(frame->OpenSession().project()->htmlOptionSplitsize, 7);
}

// Okay asks only about the folders of the outputs switched on, each once: not the text
// report's when Generate Text is off, and a folder with its html folder inside in one
// question (making the inner one makes both).
TEST_F(RunTest, ReportOptionsAskOnceForTheFoldersInUse)
{
    ConfigAnswers answers;
    answers.answer = wxID_YES;
    const std::string r = (work / "r").string(), t = (work / "t").string();
    auto create = [](const std::string &dir) {
        return "Create Directory|Directory \"" + dir + "\" does not exist\nCreate Directory?";
    };
    struct Case {
        const char *name;
        bool text, separate, html;
        std::string textFile, prefix, htmlDir;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"text off: its folder is not asked about", false, false, true, t + "/p.txt", t + "/p", r + "/html", {create(r + "/html")}},
        {"a folder and its html folder: one question", true, false, true, r + "/p.txt", t + "/p", r + "/html", {create(r + "/html")}},
        {"separate text files: the prefix's folder", true, true, false, r + "/p.txt", t + "/p", r + "/html", {create(t)}},
        {"nothing switched on asks nothing", false, false, false, t + "/p.txt", t + "/p", r + "/html", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDirs dirs;
        dirs.missing = {r, r + "/html", t};
        ReportConfigDialog dialog(frame);
        dialog.dirProbe = &dirs;
        dialog.textCheck->SetValue(c.text);
        dialog.textModeRadio->SetSelection(c.separate ? 1 : 0);
        dialog.htmlCheck->SetValue(c.html);
        dialog.textFileText->SetValue(wxString::FromUTF8(c.textFile));
        dialog.prefixText->SetValue(wxString::FromUTF8(c.prefix));
        dialog.htmlDirText->SetValue(wxString::FromUTF8(c.htmlDir));
        answers.asked.clear();
        EXPECT_EQ(dialog.Save(), 1);
        EXPECT_EQ(answers.asked, c.asked);
        EXPECT_EQ(dirs.created.size(), c.asked.size());
    }
}

// Relative report folders are the project's, wherever the browser runs: the folder made
// on the user's Yes is made there, and only there.
TEST_F(RunTest, ReportOptionsMakeRelativeFoldersInTheProjectsFolder)
{
    ConfigAnswers answers;
    answers.answer = wxID_YES;
    const fs::path elsewhere = work / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere);
    {
        ReportConfigDialog dialog(frame);
        dialog.textCheck->SetValue(true);
        dialog.textModeRadio->SetSelection(0);
        dialog.textFileText->SetValue("out/p.txt");
        dialog.htmlCheck->SetValue(true);
        dialog.htmlDirText->SetValue("out/html");
        EXPECT_EQ(dialog.Save(), 1);
    }
    fs::current_path(before);
    EXPECT_EQ(answers.asked, std::vector<std::string>{"Create Directory|Directory \"" + (work / "out" / "html").string() +
                                                      "\" does not exist\nCreate Directory?"});
    EXPECT_TRUE(fs::is_directory(work / "out" / "html"));
    EXPECT_FALSE(fs::exists(elsewhere / "out"));
    EXPECT_EQ(frame->OpenSession().project()->htmlDir, "out/html");  // stored as typed
}

TEST_F(RunTest, ReportOptionsOnTheRealFileSystem)
{
    ConfigAnswers answers;
    const fs::path missing = work / "new" / "html";
    {
        // A missing folder answered No is not made; answered Yes it is.
        ReportConfigDialog dialog(frame);
        dialog.htmlDirText->SetValue(wxString::FromUTF8(missing.string()));
        answers.answer = wxID_NO;
        EXPECT_EQ(dialog.Save(), 0);
        EXPECT_FALSE(fs::exists(work / "new"));
        answers.answer = wxID_YES;
        EXPECT_EQ(dialog.Save(), 1);
        EXPECT_TRUE(fs::is_directory(missing));
        ASSERT_EQ(answers.asked.size(), 2u);
    }
    if (geteuid() != 0) {
        // Root writes everywhere; as another user a folder without write permission is
        // read-only and the check asks before it is used.
        fs::create_directories(work / "ro");
        fs::permissions(work / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        ReportConfigDialog dialog(frame);
        dialog.htmlDirText->SetValue(wxString::FromUTF8((work / "ro").string()));
        answers.asked.clear();
        answers.answer = wxID_NO;
        EXPECT_EQ(dialog.Save(), 0);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].substr(0, 8), "Warning|");
        fs::permissions(work / "ro", fs::perms::owner_all);
    }
}

TEST_F(RunTest, ReportOptionsOkayStoresTheProjectAndRefreshesTheReportsWindow)
{
    ConfigAnswers answers;
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    reports->Generate();
    ASSERT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    // As the options dialog does on closing: the status replaces the run's result line.
    reports->resultLabel->Destroy();
    reports->resultLabel = nullptr;
    reports->bar->ClearStatus();
    reports->bar->ShowReportStatus();
    reports->Refresh();
    reports->Update();
    settle();
    runShot(reports, "reports-window.png");
    ASSERT_TRUE(reports->bar->statusLines[0]);
    expectLabelsWhole(reports->bar);
    EXPECT_TRUE(reports->bar->statusLines[0]->GetLabel().StartsWith("Generate: HTML    Generated: "));
    fs::create_directories(work / "out");
    const std::string outHtml = (work / "out" / "html").string();
    bool seen = false, refusedStaysOpen = false;
    std::vector<std::string> asked;
    // A safety net: the dialog never outlives the test.
    wxTimer bail;
    bail.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *d = dynamic_cast<ReportConfigDialog *>(w); d && d->IsModal())
                d->EndModal(wxID_CANCEL);
    });
    bail.StartOnce(20000);
    frame->CallAfter([&] {
        ReportConfigDialog *dialog = nullptr;
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *d = dynamic_cast<ReportConfigDialog *>(w); d && d->IsModal())
                dialog = d;
        if (!dialog)
            return;
        seen = true;
        dialog->Refresh();
        dialog->Update();
        wxYieldIfNeeded();
        runShot(dialog, "report-options.png");
        // A split size below 1 keeps the dialog open.
        dialog->htmlSplitRadio->SetSelection(REPORT_SPLIT_EVERY_N);
        dialog->splitText->SetValue("0");
        clickButton(dialog->okayButton);
        refusedStaysOpen = dialog->IsModal();
        asked = answers.asked;
        // Then a missing folder made on Yes, ten entities a file, a text report in a file.
        answers.answer = wxID_YES;
        dialog->htmlDirText->SetValue(wxString::FromUTF8(outHtml));
        dialog->splitText->SetValue("10");
        dialog->textCheck->SetValue(true);
        dialog->textModeRadio->SetSelection(0);
        dialog->textFileText->SetValue("summary");
        clickButton(dialog->okayButton);
    });
    clickButton(reports->bar->configButton);
    bail.Stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_EQ(asked, std::vector<std::string>{"Warning|The number of entities per file must be at least 1"});
    EXPECT_TRUE(fs::is_directory(outHtml));
    const Project &p = *frame->OpenSession().project();
    EXPECT_EQ(p.htmlDir, outHtml);
    EXPECT_EQ(p.htmlOption, REPORT_SPLIT_EVERY_N);
    EXPECT_EQ(p.htmlOptionSplitsize, 10);
    EXPECT_EQ(p.textReportFile, "summary.txt");
    EXPECT_TRUE(p.report);
    EXPECT_TRUE(p.text);
    EXPECT_FALSE(p.sep);
    const std::string saved = guitest::readFile(work / "p.vdc");
    EXPECT_NE(saved.find("HtmlDirname:" + outHtml), std::string::npos) << saved;
    EXPECT_NE(saved.find("HtmlOptionSplitsize:10"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TextFilename:summary.txt"), std::string::npos) << saved;
    // The reports window shows the new settings: nothing generated into the new folder yet.
    ASSERT_TRUE(toolWindow(ToolWindow::Reports) == reports);
    ASSERT_TRUE(reports->bar->statusLines[0] && reports->bar->statusLines[1]);
    EXPECT_EQ(reports->bar->statusLines[0]->GetLabel(), "Generate: HTML    Generated: Has Not Been Generated");
    EXPECT_EQ(reports->bar->statusLines[1]->GetLabel(),
              "Generate: Report File    Generated: Has Not Been Generated");
    EXPECT_TRUE(reports->bar->statusLines[2]->GetLabel().StartsWith("Html Files, Report File, "));
    // The last run's result gives way to the new status instead of printing over it.
    EXPECT_EQ(overlappingLabels(reports->bar), std::vector<std::string>{});
    expectLabelsWhole(reports->bar);
    // A refused Generate shows its reason in the status lines' place, not over them.
    frame->CloseDatabase();
    reports->Generate();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_NEEDS_DATABASE);
    EXPECT_EQ(overlappingLabels(reports->bar), std::vector<std::string>{});
    reports->CloseWindow();
    settle();
}

// The reports window lies on the screen and its run labels ("Report:", "Line:") show whole
// while the reports are written; View Html after the reports were deleted says the file is
// missing and is no longer offered.
TEST_F(RunTest, ReportsRunLabelsAndViewHtmlOfDeletedReports)
{
    wintest::DialogAnswers answers;
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    settle();
    EXPECT_TRUE(wxRect(wxGetDisplaySize()).Contains(reports->GetScreenRect()));
    bool during = false;
    std::vector<std::string> cut;
    frame->CallAfter([&] {
        during = RunGuard::active();
        for (wxWindow *w : reports->bar->GetChildren())
            if (auto *l = dynamic_cast<wxStaticText *>(w); l && !l->GetLabel().empty() &&
                                                           l->GetSize().x < l->GetTextExtent(l->GetLabel()).x)
                cut.push_back(l->GetLabel().utf8_string());
        reports->Refresh();
        reports->Update();
        wxYieldIfNeeded();
        runShot(reports, "reports-running.png");
    });
    reports->Generate();
    EXPECT_TRUE(during);
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    expectLabelsWhole(reports->bar);
    reports->CloseWindow();
    settle();
    ASSERT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_HTML));
    // The reports go behind the browser's back.
    fs::remove_all(work / "p_html");
    fs::remove(work / "p.txt");
    // A click on the item offered before says the file is missing, and the item goes.
    frame->RunCommand(CMD_VIEW_HTML);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].rfind("View Html|The HTML report file is missing:\n", 0), 0u) << answers.asked[0];
    EXPECT_NE(answers.asked[0].find("p_html"), std::string::npos) << answers.asked[0];
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_HTML));
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_TEXT));
    // Opening a menu offers only the reports present.
    guitest::writeFile(work / "p.txt", "report\n");
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, frame->GetMenuBar()->GetMenu(0));
    frame->ProcessWindowEvent(open);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_TEXT));
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_HTML));
}

// Every button of the run windows is at least as wide as the toolkit makes a button that
// just fits its label ("Generate" included), so no label touches its button's edges.
TEST_F(RunTest, RunButtonsKeepTheMarginsOfTheirLabels)
{
    auto expectMargins = [](ButtonBarPanel *bar, const char *window) {
        std::vector<wxButton *> buttons;
        for (wxWindow *w : bar->GetChildren())
            if (auto *b = dynamic_cast<wxButton *>(w); b && b->IsShown())
                buttons.push_back(b);
        for (wxButton *b : buttons) {
            wxButton fit(bar, wxID_ANY, b->GetLabel(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            fit.SetFont(b->GetFont());
            EXPECT_GE(b->GetSize().x, fit.GetBestSize().x) << window << ": " << b->GetLabel().utf8_string();
            fit.Hide();
        }
        // Side by side, none over another.
        std::vector<wxRect> placed;
        for (wxWindow *w : bar->GetChildren())
            if (dynamic_cast<wxButton *>(w) && w->IsShown()) {
                for (const wxRect &r : placed)
                    EXPECT_FALSE(r.Intersects(w->GetRect())) << window << ": " << w->GetLabel().utf8_string();
                placed.push_back(w->GetRect());
            }
    };
    frame->RunCommand(CMD_GENERATE);
    auto *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    ASSERT_TRUE(reports);
    settle();
    expectMargins(reports->bar, "reports");
    runShot(reports, "reports-buttons.png");
    reports->CloseWindow();
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    settle();
    expectMargins(metrics->bar, "metrics");
    metrics->CloseWindow();
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    settle();
    expectMargins(analyze->bar, "analysis");
    EXPECT_TRUE(wxRect(wxGetDisplaySize()).Contains(analyze->GetScreenRect()));
    analyze->CloseRun();
    settle();
}

// The Report Configuration's path fields show a typical path of a project's reports whole,
// and the dialog stays on the screen.
TEST_F(RunTest, ReportOptionsPathFieldsFitATypicalPath)
{
    ConfigAnswers answers;
    ReportConfigDialog dialog(frame);
    dialog.Show();
    settle();
    const wxString path = "/home/someone/src/libgit2/build/reports/text/summary.txt";
    for (wxTextCtrl *field : {dialog.htmlDirText, dialog.textFileText, dialog.prefixText}) {
        const int needed = field->GetSizeFromTextSize(field->GetTextExtent(path).x).x;
        EXPECT_GE(field->GetSize().x, needed) << field->GetValue().utf8_string();
        for (wxWindow *w : field->GetParent()->GetChildren())
            if (w != field && w->IsShown()) {
                EXPECT_FALSE(w->GetRect().Intersects(field->GetRect())) << w->GetLabel().utf8_string();
            }
    }
    EXPECT_TRUE(wxRect(wxGetDisplaySize()).Contains(dialog.GetScreenRect()));
    dialog.textFileText->SetValue(path);
    settle();
    runShot(&dialog, "report-options.png");
    dialog.Hide();
}

// Every report option that the browser sets has its control, labelled as its row says, in
// the Report Configuration dialog or the Metrics window: a row whose box no window shows
// fails here.
TEST_F(RunTest, EveryReportOptionsBoxIsShown)
{
    std::set<std::string> labels;
    std::function<void(wxWindow *)> collect = [&](wxWindow *w) {
        labels.insert(w->GetLabel().utf8_string());
        if (auto *radio = dynamic_cast<wxRadioBox *>(w))
            for (unsigned i = 0; i < radio->GetCount(); i++)
                labels.insert(radio->GetString(i).utf8_string());
        for (wxWindow *child : w->GetChildren())
            collect(child);
    };
    {
        ConfigAnswers answers;
        ReportConfigDialog dialog(frame);
        collect(&dialog);
    }
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    collect(metrics);
    metrics->CloseWindow();
    settle();
    int boxes = 0;
    for (const Repopt &row : repoptRows) {
        if (!row.box)
            continue;
        boxes++;
        EXPECT_EQ(1u, labels.count(row.box)) << row.flag << ": no control labelled '" << row.box << "'";
    }
    EXPECT_GT(boxes, 0);
}

// Every report option the browser sets is kept in the project: changing a row's control and
// pressing Okay (for the metrics file: generating it) changes each of the row's keys in the
// saved project file. Each row with a box has a case, run in this order from the state the
// one before left.
TEST_F(RunTest, EveryReportOptionsBoxKeepsItsKeys)
{
    auto saved = [&] {
        std::map<std::string, std::string> keys;
        std::istringstream lines(guitest::readFile(work / "p.vdc"));
        for (std::string line; std::getline(lines, line);)
            keys[line.substr(0, line.find(':'))] = line.substr(line.find(':') + 1);
        return keys;
    };
    struct Case {
        RepoptId id;
        std::function<void(ReportConfigDialog &)> set;  // null: the Metrics window's row
    };
    const Case cases[] = {
        {REPOPT_HTML, [](ReportConfigDialog &d) { d.htmlCheck->SetValue(false); d.htmlDirText->SetValue("q_html"); }},
        {REPOPT_HTMLALL, [](ReportConfigDialog &d) { d.htmlSplitRadio->SetSelection(REPORT_SPLIT_SINGLE); }},
        {REPOPT_HTMLALPHA, [](ReportConfigDialog &d) { d.htmlSplitRadio->SetSelection(REPORT_SPLIT_ALPHABETIC); }},
        {REPOPT_HTMLSPLIT, [](ReportConfigDialog &d) {
             d.htmlSplitRadio->SetSelection(REPORT_SPLIT_EVERY_N);
             d.splitText->SetValue("9");
         }},
        {REPOPT_PREFIX, [](ReportConfigDialog &d) {
             d.textCheck->SetValue(true);
             d.textModeRadio->SetSelection(1);
             d.prefixText->SetValue("q");
         }},
        {REPOPT_TEXT, [](ReportConfigDialog &d) {
             d.textCheck->SetValue(false);
             d.textModeRadio->SetSelection(0);
             d.textFileText->SetValue("q.txt");
         }},
        {REPOPT_METRIC, nullptr},
    };
    ConfigAnswers answers;
    FakeDirs dirs;
    {
        // Every key of the project stands in the file before the first case.
        ReportConfigDialog dialog(frame);
        dialog.dirProbe = &dirs;
        ASSERT_EQ(1, dialog.Save());
    }
    std::set<int> covered;
    for (const Case &c : cases) {
        const Repopt &row = repoptRows[c.id];
        SCOPED_TRACE(row.flag);
        covered.insert(c.id);
        const std::map<std::string, std::string> before = saved();
        if (c.set) {
            ReportConfigDialog dialog(frame);
            dialog.dirProbe = &dirs;
            c.set(dialog);
            EXPECT_EQ(1, dialog.Save());
        } else {
            frame->RunCommand(CMD_EXPORT_METRICS);
            auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
            ASSERT_TRUE(metrics);
            metrics->bar->fileText->SetValue((work / "q.csv").string());
            metrics->Generate();
            metrics->CloseWindow();
            settle();
            ASSERT_TRUE(frame->OpenSession().project()->Save());
        }
        const std::map<std::string, std::string> after = saved();
        for (const std::string &key : vlktest::wordsOf(row.keys)) {
            // A text not set yet has no line: the metrics file before the window names it.
            auto was = before.find(key), is = after.find(key);
            ASSERT_TRUE(is != after.end()) << key;
            EXPECT_NE(was != before.end() ? was->second : "<none>", is->second) << key;
        }
    }
    for (const Repopt &row : repoptRows)
        if (row.box) {
            EXPECT_EQ(1u, covered.count(row.id)) << row.flag << " has no case";
        }
}

// The analysis window's title line names the file analysed: a path longer than the line is
// shortened in the middle (GTK draws the ellipsis; read here: the line's style, its whole
// text and its tip; seen in analyze-long-path.png).
TEST_F(RunTest, TheTitleLineShortensALongPathInTheMiddle)
{
    const fs::path deep = work / "a_folder_with_a_rather_long_name_for_its_sources" /
                          "and_below_it_another_long_folder_name" / "deeper_still";
    const std::string file = (deep / "the_source_file_of_a_long_name.c").string();
    fs::create_directories(deep);
    guitest::writeFile(file, "int deep(void) { return 1; }\n");
    guitest::writeFile(work / "long.vdc", "Sources:" + file + "\nDbFilename:long.vdb\nVersion:1.2.7\n");
    vlktest::RunOptions o;
    o.program = std::string(VLK_BIN_DIR) + "/vlkc";
    o.cwd = work.string();
    ASSERT_EQ(vlktest::run({"-q", "-vdc", "long.vdc"}, o).code, 0);
    RunAnswers answers;
    frame->OpenFile((work / "long.vdc").string());
    ASSERT_TRUE(frame->ProjectOpen());
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    settle();
    wxString seen, tip;
    std::function<void()> look = [&] {
        if (analyze->titleLine->GetLabel().empty()) {
            if (analyze->Running())
                frame->CallAfter(look);
            return;
        }
        seen = analyze->titleLine->GetLabel();
        if (wxToolTip *t = analyze->titleLine->GetToolTip())
            tip = t->GetTip();
        analyze->Refresh();
        analyze->Update();
        wxYieldIfNeeded();
        runShot(analyze, "analyze-long-path.png");
    };
    frame->CallAfter(look);
    analyze->Build();
    EXPECT_EQ(seen.utf8_string(), file);
    EXPECT_EQ(tip.utf8_string(), file);
    EXPECT_TRUE(analyze->titleLine->HasFlag(wxST_ELLIPSIZE_MIDDLE));
    EXPECT_LT(analyze->titleLine->GetSize().x, analyze->titleLine->GetTextExtent(file).x);  // it is cut
    EXPECT_TRUE(wxRect(analyze->bar->GetClientSize()).Contains(analyze->titleLine->GetRect()));
    // Done: the line is empty and has no tip.
    EXPECT_EQ(analyze->titleLine->GetLabel(), "");
    EXPECT_FALSE(analyze->titleLine->GetToolTip());
    analyze->CloseRun();
    settle();
}

// While an analysis reads hundreds of files a second, the title line's tip (its whole path)
// still shows once the pointer rests on the shortened line: the line changes no faster
// than the toolkit lets a tip appear. The run is aborted once the tip has been seen.
TEST_F(RunTest, TheTitleLinesTipShowsWhileTheRunGoesOn)
{
    const fs::path deep = work / "a_folder_with_a_rather_long_name_for_its_sources" /
                          "and_below_it_another_long_folder_name" / "deeper_still";
    fs::create_directories(deep);
    // Each source reads 300 small headers: the title changes with every file read.
    const int sources = 2000, headers = 300;
    for (int h = 0; h < headers; h++)
        guitest::writeFile(deep / ("h" + std::to_string(h) + ".h"),
                           "#ifndef H" + std::to_string(h) + "\n#define H" + std::to_string(h) + "\nint g" +
                               std::to_string(h) + ";\n#endif\n");
    std::string vdc;
    for (int i = 0; i < sources; i++) {
        const fs::path file = deep / ("the_source_file_of_a_long_name_" + std::to_string(i) + ".c");
        std::string text;
        for (int h = 0; h < headers; h++)
            text += "#include \"h" + std::to_string((h + i) % headers) + ".h\"\n";
        guitest::writeFile(file, text + "int f" + std::to_string(i) + "(void) { return 0; }\n");
        vdc += "Sources:" + file.string() + "\n";
    }
    guitest::writeFile(work / "many.vdc", vdc + "DbFilename:many.vdb\nVersion:1.2.7\n");
    RunAnswers answers;
    frame->OpenFile((work / "many.vdc").string());
    ASSERT_TRUE(frame->ProjectOpen());
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    settle();
    // A timer looks during the run's yields: it rests the pointer on the title line, then
    // waits for a window over the line that is neither of the browser's frames.
    bool pointed = false, looking = false, aborted = false;
    wxString tipSeen, labelThen;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (looking || aborted || !analyze->Running() || analyze->titleLine->GetLabel().empty())
            return;
        looking = true;
        const wxRect line = analyze->titleLine->GetScreenRect();
        if (!pointed) {
            pointed = true;
            wxUIActionSimulator pointer;
            pointer.MouseMove(line.x + line.width / 2, line.y + line.height / 2);
        } else {
            int x = 0, y = 0, w = 0, h = 0;
            if (xgrabTopWindow(x, y, w, h) && wxRect(x, y, w, h) != analyze->GetScreenRect() &&
                wxRect(x, y, w, h) != frame->GetScreenRect() && wxRect(x, y, w, h).Intersects(line.Inflate(0, 40))) {
                labelThen = analyze->titleLine->GetLabel();
                if (wxToolTip *tip = analyze->titleLine->GetToolTip())
                    tipSeen = tip->GetTip();
                runShot(analyze, "analyze-title-tip.png");
                aborted = true;
                analyze->AbortBuild();
            }
        }
        looking = false;
    });
    timer.Start(100);
    analyze->Build();
    timer.Stop();
    EXPECT_TRUE(aborted) << "no tip was seen over the title line while the run went on";
    EXPECT_EQ(tipSeen, labelThen);
    EXPECT_NE(tipSeen.Find("the_source_file_of_a_long_name_"), wxNOT_FOUND) << tipSeen;
    EXPECT_EQ(analyze->statusLine->GetLabel(), aborted ? RUN_BUILD_ABORTED_NONE : RUN_BUILD_DONE);
    analyze->CloseRun();
    settle();
}

// The analysis log wraps a line longer than it is wide, as the report logs do: its end lies
// below its start and inside the log's width, read without scrolling sideways.
// A failure naming a long path wraps in the log, and nothing is drawn where a line of the
// path breaks: a '-' there would read as part of the path.
TEST_F(RunTest, TheAnalysisLogWrapsLongLines)
{
    const fs::path deep = work / "a_folder_with_a_rather_long_name_for_its_sources" /
                          "and_below_it_a_folder_whose_name_is_so_long_that_no_line_of_the_log_holds_it_whole" /
                          "deeper_still";
    fs::create_directories(deep);
    const std::string missing = (deep / "a_source_file_that_is_not_there_any_more.c").string();
    guitest::writeFile(work / "gone.vdc", "Sources:" + missing + "\nDbFilename:gone.vdb\nVersion:1.2.7\n");
    RunAnswers answers;
    frame->OpenFile((work / "gone.vdc").string());
    ASSERT_TRUE(frame->ProjectOpen());
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    ASSERT_TRUE(analyze);
    analyze->Build();
    settle();
    RunLog *text = analyze->bar->logWindow;
    const wxString all = text->GetValue();
    const long start = all.Find(wxString::FromUTF8(missing));
    ASSERT_GE(start, 0) << all.utf8_string();
    const long end = start + static_cast<long>(missing.size()) - 1;
    const wxPoint first = text->PointFromPosition(int(start)), last = text->PointFromPosition(int(end));
    EXPECT_GT(last.y, first.y);
    EXPECT_LT(last.x, text->GetClientSize().x);
    text->Refresh();
    text->Update();
    settle();
    // Past the last character of each line the path breaks, the log's background only.
    const int lineHeight = text->TextHeight(0);
    int breaks = 0;
    for (long i = start + 1; i <= end; i++) {
        const wxPoint before = text->PointFromPosition(int(i - 1));
        if (text->PointFromPosition(int(i)).y <= before.y)
            continue;
        breaks++;
        const int x = before.x + text->TextWidth(wxSTC_STYLE_DEFAULT, wxString(all[size_t(i - 1)])) + 1;
        const int width = std::min(12, text->GetClientSize().x - x);
        if (width <= 0)
            continue;
        const wxPoint at = text->ClientToScreen(wxPoint(x, before.y));
        std::vector<unsigned char> rgb;
        ASSERT_TRUE(xgrabScreen(at.x, at.y, width, lineHeight, rgb));
        int ink = 0;
        for (size_t p = 0; p + 2 < rgb.size(); p += 3)
            ink += rgb[p] + rgb[p + 1] + rgb[p + 2] < 384;
        EXPECT_EQ(ink, 0) << "something drawn after \"" << all.Mid(size_t(start), size_t(i - start)).utf8_string()
                          << "\"";
    }
    EXPECT_GE(breaks, 2);
    runShot(analyze, "analyze-log-wraps.png");
    analyze->CloseRun();
    settle();
}

TEST_F(RunTest, MetricsWindowPicture)
{
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    ASSERT_TRUE(metrics);
    metrics->bar->fileText->SetValue((work / "m.txt").string());
    metrics->Generate();
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_DONE);
    metrics->Refresh();
    metrics->Update();
    settle();
    runShot(metrics, "metrics-window.png");
    expectLabelsWhole(metrics->bar);
    EXPECT_EQ(overlappingLabels(metrics->bar), std::vector<std::string>{});
    // Every control of the bar lies inside the window.
    wxRect client(metrics->GetClientSize());
    for (wxWindow *w : {(wxWindow *)metrics->bar->runButton, (wxWindow *)metrics->bar->closeButton,
                        (wxWindow *)metrics->bar->abortButton, (wxWindow *)metrics->bar->fileText})
        EXPECT_TRUE(client.Contains(w->GetRect())) << w->GetLabel().utf8_string();
    metrics->CloseWindow();
    settle();
}

}  // namespace
