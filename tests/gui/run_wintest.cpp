// Window tests of the run windows on a two-file project that vlkc analyses first: an
// analysis to success and one aborted, what is refused during a run, metrics and reports.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "../cli/run.h"
#include "gui/app.h"
#include "gui/mainframe.h"
#include "gui/menuplan.h"
#include "gui/project.h"
#include "gui/runframes.h"
#include "gui/runguard.h"
#include "gui/shell.h"
#include "gui/startup.h"
#include "guitest.h"
#include "xgrab.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;

void runPump(int ms)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { loop.Exit(); });
    timer.StartOnce(ms);
    loop.Run();
}

// Answers every modal dialog with Yes (or OK) without showing it, recording the question.
struct RunAnswers : wxModalDialogHook {
    std::vector<std::string> asked;
    int answer = wxID_YES;
    RunAnswers() { Register(); }
    ~RunAnswers() override { Unregister(); }
    int Enter(wxDialog *dialog) override
    {
        std::string message;
        long style = dialog->GetWindowStyle();
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            message = box->GetMessage().utf8_string();
            style = box->GetMessageDialogStyle();
        }
        asked.push_back(dialog->GetTitle().utf8_string() + "|" + message);
        if ((style & wxYES_NO) == 0)
            return wxID_OK;
        return answer;
    }
    void Exit(wxDialog *) override { }
};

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
        // Project control reads the project's relative source names from the working
        // directory, as vlkc does.
        oldCwd = fs::current_path();
        fs::current_path(work);
        frame = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = frame;
        frame->SendSizeEvent();
        frame->Show();
        runPump(200);
        frame->OpenFile((work / "p.vdc").string());
        ASSERT_TRUE(frame->ProjectOpen());
        ASSERT_TRUE(frame->databaseOpen);
    }
    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            runPump(100);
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
    auto *analyze = dynamic_cast<AnalyzeFrame *>(theAnalyzeFrame);
    ASSERT_TRUE(analyze);
    EXPECT_TRUE(analyze->IsShown());
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_READY_TO_BUILD);
    runPump(200);
    // During the run's first yield: the window refuses to close, a guarded command and a
    // second run are refused, and the database is closed.
    bool during = false, closed = true, guarded = false, second = false;
    bool databaseClosed = false, runMarked = false, buttons = false;
    frame->CallAfter([&] {
        during = true;
        runMarked = RunGuard::active();
        closed = analyze->Close(false);
        frame->RunCommand(CMD_OPEN_PROJECT);
        guarded = frame->StatusText() == RUNGUARD_REFUSED;
        frame->RunCommand(CMD_GENERATE);
        second = !theReportsFrame;
        databaseClosed = !frame->databaseOpen;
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
    EXPECT_TRUE(buttons);  // only Abort, and the main frame disabled for the run
    EXPECT_FALSE(RunGuard::active());
    EXPECT_EQ(analyze->LastState(), 0);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_DONE);
    EXPECT_FALSE(analyze->bar->runButton->IsEnabled());
    EXPECT_TRUE(analyze->bar->closeButton->IsEnabled());
    EXPECT_TRUE(analyze->bar->logWindow->GetValue().Contains("Analyze a.c\nAnalyze b.c\n"));
    EXPECT_FALSE(frame->databaseOpen);
    EXPECT_TRUE(answers.asked.empty());
    // Close opens the new database without asking.
    analyze->CloseRun();
    runPump(200);
    EXPECT_FALSE(theAnalyzeFrame);
    EXPECT_TRUE(frame->databaseOpen);
    EXPECT_GT(frame->loadedEntities, 0);
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(RunTest, AbortedAnalysisAsksBeforeLoading)
{
    RunAnswers answers;
    frame->RunCommand(CMD_ANALYZE);
    auto *analyze = dynamic_cast<AnalyzeFrame *>(theAnalyzeFrame);
    ASSERT_TRUE(analyze);
    runPump(200);
    bool duringRun = false;
    frame->CallAfter([&] {
        duringRun = RunGuard::active();
        analyze->AbortBuild();
    });
    analyze->Build();
    EXPECT_TRUE(duringRun);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0],
              "Abort Build|Abort Current Build?\nDatabase Will Be Left Only Partially Updated.");
    EXPECT_EQ(analyze->LastState(), -1);
    EXPECT_EQ(analyze->statusLine->GetLabel(), RUN_BUILD_ABORTED);
    EXPECT_EQ(analyze->AbortRequested(), 0);
    EXPECT_TRUE(analyze->bar->runButton->IsEnabled());
    answers.answer = wxID_NO;
    analyze->CloseRun();
    runPump(200);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1], "Warning|Current Database is Only Partially Updated\nLoad Anyways?");
    EXPECT_FALSE(theAnalyzeFrame);
    EXPECT_FALSE(frame->databaseOpen);
}

TEST_F(RunTest, MetricsWithAndWithoutTitlesAndToAnUnwritablePath)
{
    frame->RunCommand(CMD_EXPORT_METRICS);
    auto *metrics = dynamic_cast<MetricsFrame *>(theMetricsFrame);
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
    metrics->bar->fileText->SetValue((work / "no" / "such" / "m.txt").string());
    metrics->Generate();
    EXPECT_EQ(metrics->resultLabel->GetLabel(), RUN_METRICS_FAILED);
    EXPECT_TRUE(metrics->bar->logWindow->GetValue().Contains(RUN_METRICS_FAILED));
    metrics->CloseWindow();
    runPump(100);
    EXPECT_FALSE(theMetricsFrame);
}

TEST_F(RunTest, ReportsGeneratedEnableViewHtml)
{
    frame->RunCommand(CMD_GENERATE);
    auto *reports = dynamic_cast<ReportsFrame *>(theReportsFrame);
    ASSERT_TRUE(reports);
    EXPECT_TRUE(reports->bar->runButton->IsEnabled());
    reports->Generate();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_REPORTS_DONE);
    reports->CloseWindow();
    runPump(100);
    EXPECT_FALSE(theReportsFrame);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_VIEW_HTML));
    // Without a database Generate is refused, never run from empty queries.
    frame->RunCommand(CMD_GENERATE);
    reports = dynamic_cast<ReportsFrame *>(theReportsFrame);
    ASSERT_TRUE(reports);
    frame->databaseOpen = 0;
    reports->Generate();
    EXPECT_EQ(reports->resultLabel->GetLabel(), RUN_NEEDS_DATABASE);
    frame->databaseOpen = 1;
    reports->CloseWindow();
    runPump(100);
}

}  // namespace
