// Window tests of opening, replacing and closing projects and databases in the main frame,
// the updated-files window and the project summary, on a database and a project that vlkc
// writes from small sources. Run under Xvfb with the other window tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "tests/common/testcommon.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "guicore/inifile.h"
#include "gui/mainframe.h"
#include "guicore/menuplan.h"
#include "guicore/project.h"
#include "gui/services.h"
#include "gui/shell.h"
#include "guicore/startup.h"
#include "gui/statuspanel.h"
#include "gui/updframe.h"
#include "guitest.h"
#include "xgrab.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;

using wintest::settle;
using wintest::waitFor;

// Sets both the access and the modification time of p to t whole seconds. A failed ASSERT here
// returns from this helper only, and the calling test carries on.
void setTime(const fs::path &p, time_t t)
{
    // Entry 0 is the access time and entry 1 the modification time, both with zero nanoseconds.
    // AT_FDCWD resolves a relative path against the working directory, and flags 0 follows
    // symlinks.
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

// Answers every modal dialog (message boxes included) without showing it, and records
// what it was asked.
struct DialogAnswers : wxModalDialogHook {
    // Each entry is the dialog title, a bar, then the text of a message box; other dialogs leave
    // it empty after the bar. For example, the drop test records "|Can Open only 1 File at Once"
    // from a box with no title.
    std::vector<std::string> asked;  // "title|message"
    int answer = wxID_OK;
    // The hook works only while the object lives, so each test creates one just before the calls
    // whose questions it counts.
    DialogAnswers() { Register(); }
    ~DialogAnswers() override { Unregister(); }
    // Any return other than wxID_NONE keeps the dialog from showing and becomes its modal result.
    // An OK answer becomes wxID_YES for wxYES_NO boxes, because those return Yes rather than OK,
    // so "OK" means "accept" for both kinds.
    int Enter(wxDialog *dialog) override
    {
        std::string message;
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            message = box->GetMessage().utf8_string();
        asked.push_back(dialog->GetTitle().utf8_string() + "|" + message);
        if (answer == wxID_OK && (dialog->GetWindowStyle() & wxYES_NO) != 0)
            return wxID_YES;
        return answer;
    }
    void Exit(wxDialog *) override { }
};

struct OpenTest : testing::Test {
    TempDir dir;
    // Points XDG_CONFIG_HOME into the temporary directory while the test runs, so the settings
    // file lands under dir/cfg, where the recent-list test reads it back.
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *frame = nullptr;
    fs::path work;

    void SetUp() override
    {
        // The variable is set before the services start, so they run with the temporary
        // configuration folder.
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        work = dir.path / "w";
        fs::create_directories(work);
    }
    void TearDown() override
    {
        if (frame) {
            // The forced close followed by settle lets the pending events run before the temporary
            // directory and the environment guard go away.
            frame->Close(true);
            settle();
        }
    }
    MainFrame *makeFrame()
    {
        // The frame is placed at the origin with a fixed 350×500 size. Storing it in
        // theReadyMainFrame makes it the main window, which the source-lookup test expects as the
        // file dialog's parent.
        frame = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = frame;
        // Lays out the children before the first show, so settle() leaves a painted, sized frame.
        frame->SendSizeEvent();
        frame->Show();
        settle();
        return frame;
    }
    int vlkc(const std::vector<std::string> &args)
    {
        vlktest::RunOptions o;
        // The working directory is work, so relative names in args and inside p.vdc resolve there.
        // Only the exit code is returned.
        o.program = std::string(VLK_BIN_DIR) + "/vlkc";
        o.cwd = work.string();
        return vlktest::run(args, o).code;
    }
    // A database of one C file, written by vlkc.
    fs::path database(const std::string &name)
    {
        // The name also becomes the C function name, so it must be a valid identifier.
        guitest::writeFile(work / (name + ".c"), "struct S { int a; };\nint " + name +
                                                     "(void) { return 1; }\n");
        // The path is returned even if vlkc failed, because EXPECT lets the test continue.
        EXPECT_EQ(vlkc({"-q", "-db", name + ".vdb", name + ".c"}), 0);
        return work / (name + ".vdb");
    }
    // A project of two sources analysed by vlkc into p.vdb, all files dated before the
    // database.
    fs::path project()
    {
        guitest::writeFile(work / "a.c", "int a(void) { return 0; }\n");
        guitest::writeFile(work / "b.c", "int b(void) { return a(); }\n");
        // DbFilename p.vdb is what later gives the title "C Database: p" and the summary line
        // "Database: p.vdb".
        guitest::writeFile(work / "p.vdc", "Sources:a.c\nSources:b.c\nDbFilename:p.vdb\n"
                                           "TextFilename:p.txt\nHtmlDirname:p_html\n"
                                           "SepPrefix:p\nVersion:1.2.7\nHtml:False\n");
        EXPECT_EQ(vlkc({"-q", "-vdc", "p.vdc"}), 0);
        EXPECT_TRUE(fs::exists(work / "p.vdb"));
        // Sources and project are dated now−100 and the database now−50, so the database is newer
        // and nothing counts as modified. A test that then stamps b.c with now makes it newer than
        // p.vdb, which gives "1 0f 2 Files".
        time_t now = time(nullptr);
        for (const char *f : {"a.c", "b.c", "p.vdc"})
            setTime(work / f, now - 100);
        setTime(work / "p.vdb", now - 50);
        return work / "p.vdc";
    }
};

TEST_F(OpenTest, MissingFileGivesItsMessageAndLeavesNothingOpen)
{
    fs::path db = database("one");
    makeFrame();
    ASSERT_TRUE(frame->OpenDatabase(db.string()));
    DialogAnswers answers;
    // The database that was open beforehand is closed as well, as the checks below show. The only
    // question asked is the not-found message.
    frame->OpenFile((work / "nothing").string());
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0],
              "File Not found|Unable to Find Given File\n or File is not a Valid database or "
              "Project File");
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    EXPECT_FALSE(frame->ProjectOpen());
    EXPECT_EQ(frame->OpenSession().title(), "");
    EXPECT_EQ(frame->StatusText(), "");
}

// A source found nowhere: the file dialog that asks for it is the main window's (so it
// opens over it) and its message names the file sought. Cancelled, nothing is found.
TEST_F(OpenTest, ASourceFoundNowhereIsAskedForByNameOverTheMainWindow)
{
    fs::path db = database("one");
    makeFrame();
    ASSERT_TRUE(frame->OpenDatabase(db.string()));
    DialogAnswers answers;
    // Cancel is the answer the file dialog gets, so the lookup ends with nothing found.
    answers.answer = wxID_CANCEL;
    wxWindow *parent = nullptr;
    std::string message;
    // A second hook that only watches: returning wxID_NONE leaves the answer to the DialogAnswers
    // hook while recording the parent and the file dialog's message.
    struct Watch : wxModalDialogHook {
        wxWindow **parent;
        std::string *message;
        Watch(wxWindow **p, std::string *m) : parent(p), message(m) { Register(); }
        ~Watch() override { Unregister(); }
        int Enter(wxDialog *dialog) override
        {
            *parent = dialog->GetParent();
            if (auto *files = dynamic_cast<wxFileDialog *>(dialog))
                *message = files->GetMessage().utf8_string();
            return wxID_NONE;  // the answer is the other hook's
        }
        void Exit(wxDialog *) override { }
    } watch(&parent, &message);
    std::string found = "before";
    // A path under the temporary directory that cannot exist, so the lookup has to ask.
    const std::string lost = vlktest::impossiblePath(dir.path, "lost_source.c");
    // Returns 0 and empties found, which was seeded with "before" to show that it is overwritten.
    EXPECT_EQ(shellLocateSource(lost, found), 0);
    EXPECT_EQ(found, "");
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(message, "Looking for File \"" + lost + "\": not in set in current paths");
    EXPECT_EQ(parent, frame);
}

TEST_F(OpenTest, RecentListOpensNewestFirstAndAsksBeforeReplacing)
{
    fs::path one = database("one"), two = database("two");
    makeFrame();
    DialogAnswers answers;
    frame->OpenFile(one.string());
    // A name without extension finds the database; another spelling of it is one entry.
    fs::create_directory(work / "sub");
    // No extension is given, so the .vdb is found. This and the two following spellings of the
    // same files add one recent entry each at most.
    frame->OpenFile((work / "sub" / ".." / "two").string());
    EXPECT_EQ(frame->OpenSession().title(), "C Database: two");
    frame->OpenFile((work / "two").string());
    frame->OpenFile((work / "." / "one.vdb").string());
    // Direct OpenFile calls ask no replace question; only the menu and drop paths ask.
    EXPECT_TRUE(answers.asked.empty());
    // The list holds the oldest entry first: one was opened last, so it is at index 1. The command
    // id is CMD_RECENT_FIRST plus the list index.
    ASSERT_EQ(frame->RecentList().size(), 2u);
    EXPECT_EQ(frame->RecentList()[0], two.string());
    EXPECT_EQ(frame->RecentList()[1], one.string());
    EXPECT_EQ(frame->FileMenu()->GetLabel(CMD_RECENT_FIRST + 1).utf8_string(), one.string());
    size_t at1 = 0, at0 = 0;
    frame->FileMenu()->FindChildItem(CMD_RECENT_FIRST + 1, &at1);
    frame->FileMenu()->FindChildItem(CMD_RECENT_FIRST, &at0);
    // The menu shows the list reversed: CMD_RECENT_FIRST+1, the newest entry, sits above
    // CMD_RECENT_FIRST.
    EXPECT_LT(at1, at0);  // newest first

    answers.answer = wxID_CANCEL;
    // CMD_RECENT_FIRST is index 0, that is "two". Answering Cancel keeps "one" open.
    frame->RunCommand(CMD_RECENT_FIRST);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Open|Close the current database and all associated windows?");
    EXPECT_EQ(frame->OpenSession().title(), "C Database: one");
    answers.answer = wxID_OK;
    // wxID_OK is turned into wxID_YES by the hook, so the replacement goes ahead and "two" moves
    // to the back of the list.
    frame->RunCommand(CMD_RECENT_FIRST);
    EXPECT_EQ(frame->OpenSession().title(), "C Database: two");
    EXPECT_EQ(frame->StatusText(), "Right Click Over an Entity for More Options");
    EXPECT_EQ(frame->RecentList().back(), two.string());
    // The recent entries are saved numbered from 0, oldest first, in the same order as
    // RecentList().
    std::string ini = guitest::readFile(dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini");
    EXPECT_NE(ini.find("0 = " + one.string() + "\n1 = " + two.string() + "\n"), std::string::npos)
        << ini;
}

TEST_F(OpenTest, DroppedFileOpensAfterTheQuestion)
{
    fs::path one = database("one"), two = database("two");
    makeFrame();
    frame->OpenFile(one.string());
    DialogAnswers answers;
    // The event owns the array and frees it with delete[].
    wxString *files = new wxString[2]{wxString::FromUTF8(two.c_str()), wxString::FromUTF8(one.c_str())};
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
    frame->GetEventHandler()->ProcessEvent(drop);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0], "|Can Open only 1 File at Once");
    EXPECT_EQ(answers.asked[1],
              "Open new Project or Database|Close the database and all associated windows?");
    EXPECT_EQ(frame->OpenSession().title(), "C Database: two");
}

TEST_F(OpenTest, ProjectWithChangedSourcesWaitsForTheUpdatedFilesWindow)
{
    fs::path p = project();
    // b.c becomes newer than p.vdb, so it is the one modified file out of two.
    setTime(work / "b.c", time(nullptr));
    makeFrame();
    DialogAnswers answers;
    frame->OpenFile(p.string());
    ASSERT_TRUE(frame->ProjectOpen());
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    ASSERT_TRUE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
    UpdatedFilesFrame *check = toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles);
    EXPECT_TRUE(check->IsShown());
    // The check window is modal, so it disables the main frame until it closes.
    EXPECT_FALSE(frame->IsEnabled());  // the check window is modal
    ASSERT_EQ(check->fileList->GetCount(), 1u);
    EXPECT_EQ(check->fileList->GetString(0), "b.c");
    EXPECT_EQ(check->listLabel->GetLabel(), "1 0f 2 Files have been modified since last build");
    EXPECT_TRUE(check->analyzeButton->IsEnabled());
    EXPECT_EQ(frame->OpenSession().project()->modifiedFiles, std::vector<std::string>{"b.c"});
    // The question bulb stands for a database not yet opened while the check is pending.
    EXPECT_EQ(frame->StatusPanel()->databaseLight->Picture(), PICTURE_BULB_QUESTION);
    EXPECT_TRUE(frame->StatusPanel()->databaseLight->IsShown());
    // Lets the window paint before the screen grab.
    settle();
    {
        // A picture of the window for a person to look at; the list shows the changed file.
        std::vector<unsigned char> rgb;
        wxRect r = check->GetScreenRect();
        // The grab can fail, for example without an X display to read. Then no picture is saved,
        // and no assertion depends on it.
        if (xgrabScreen(r.x, r.y, r.width, r.height, rgb)) {
            wxImage shot(r.width, r.height);
            // The bytes are copied as they come into wxImage's RGB buffer of width×height×3 bytes.
            memcpy(shot.GetData(), rgb.data(), rgb.size());
            fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
            shot.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "updated-files.png").string(),
                          wxBITMAP_TYPE_PNG);
        }
    }
    // The click is sent as a real button event, so the handler runs as it would for a user.
    // Closing the check window then opens the project's database.
    wxCommandEvent click(wxEVT_BUTTON, check->closeButton->GetId());
    click.SetEventObject(check->closeButton);
    check->closeButton->GetEventHandler()->ProcessEvent(click);
    settle();
    EXPECT_FALSE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_EQ(frame->OpenSession().title(), "C Database: p");
    EXPECT_TRUE(answers.asked.empty());
    // Replacing the open project asks first; Cancel leaves it.
    answers.answer = wxID_CANCEL;
    frame->RunCommand(CMD_OPEN_PROJECT);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Open Project|Close the current project and all associated windows?");
    EXPECT_TRUE(frame->ProjectOpen());
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    // A dropped database replaces the project after its own question.
    fs::path one = database("one");
    answers.answer = wxID_OK;
    // A single dropped file skips the one-file message. The question names "Project" with a
    // capital, unlike the menu's.
    wxString *files = new wxString[1]{wxString::FromUTF8(one.c_str())};
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, files);
    frame->GetEventHandler()->ProcessEvent(drop);
    EXPECT_EQ(answers.asked.back(),
              "Open Project|Close the current Project and all associated windows?");
    EXPECT_FALSE(frame->ProjectOpen());
    EXPECT_EQ(frame->OpenSession().title(), "C Database: one");
    // The database light is hidden once no project is open.
    EXPECT_FALSE(frame->StatusPanel()->databaseLight->IsShown());
}

TEST_F(OpenTest, UpdatedFilesWindowGoesWithItsProjectAndRunsFromTheMenu)
{
    fs::path p = project();
    setTime(work / "a.c", time(nullptr));
    makeFrame();
    DialogAnswers answers;
    frame->OpenFile(p.string());
    ASSERT_TRUE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
    UpdatedFilesFrame *check = toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles);
    // The check box writes the setting at once.
    check->verifyCheck->SetValue(false);
    wxCommandEvent toggled(wxEVT_CHECKBOX, check->verifyCheck->GetId());
    toggled.SetEventObject(check->verifyCheck);
    check->verifyCheck->GetEventHandler()->ProcessEvent(toggled);
    // Seeded with −1, so a missing key would leave −1 and fail the check.
    int verify = -1;
    frame->Settings()->ReadInt("ONPROJECTOPEN", "verify_files", verify);
    EXPECT_EQ(verify, 0);
    // Closing the project takes the window with it and gives the other windows back.
    EXPECT_FALSE(frame->IsEnabled());
    // The window is still modal here. Closing the project asks the Close Project question,
    // answered Yes, which is the single entry checked at the end.
    frame->RunCommand(CMD_CLOSE_PROJECT);
    settle();
    EXPECT_FALSE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(frame->ProjectOpen());
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    // Zero means no database open is left pending from the cancelled check.
    EXPECT_EQ(frame->OpensDatabaseAfterCheck(), 0);
    // With the check off the project opens at once; the menu's check then lists the file
    // and closing it opens nothing further.
    frame->OpenFile(p.string());
    ASSERT_TRUE(frame->OpenSession().databaseOpen());
    // Run from the menu, the check still lists a.c, which is newer than the database, and is not
    // in its checking state.
    frame->RunCommand(CMD_CHECK_UPDATED);
    ASSERT_TRUE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
    check = toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles);
    EXPECT_TRUE(check->IsShown());
    EXPECT_EQ(check->fileList->GetCount(), 1u);
    EXPECT_FALSE(check->IsChecking());
    // A non-forced close, as the window manager would ask.
    check->Close(false);
    settle();
    EXPECT_FALSE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_EQ(answers.asked, std::vector<std::string>{
                                 "Close Project|Close the current project and all associated windows?"});
}

TEST_F(OpenTest, UnchangedProjectOpensItsDatabaseAtOnce)
{
    fs::path p = project();
    makeFrame();
    DialogAnswers answers;
    // Both p.vdc and p.vdb exist; the extension-less name picks the project.
    frame->OpenFile((work / "p").string());  // the project is found before the database
    ASSERT_TRUE(frame->ProjectOpen());
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_FALSE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
    // The check window was never shown yet released the main frame, so the frame is enabled.
    EXPECT_TRUE(frame->IsEnabled());  // the unshown check window let go of the others
    EXPECT_EQ(frame->OpenSession().title(), "C Database: p");
    EXPECT_EQ(frame->OpenSession().project()->databaseUpToDate, 1);
    EXPECT_EQ(frame->StatusPanel()->databaseLight->Picture(), PICTURE_BULB_LIT);
    EXPECT_EQ(frame->RecentList().back(), p.string());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_CLOSE_PROJECT));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_METRICS_SUMMARY));
    EXPECT_TRUE(answers.asked.empty());
    // The summary names the project and its database.
    {
        ProjectSummaryDialog summary(frame);
        std::vector<std::string> texts;
        std::function<void(wxWindow *)> collect = [&](wxWindow *w) {
            if (auto *t = dynamic_cast<wxStaticText *>(w))
                texts.push_back(t->GetLabel().utf8_string());
            for (wxWindow *c : w->GetChildren())
                collect(c);
        };
        collect(&summary);
        // The labels are collected depth-first in child order, so the indices follow the dialog's
        // layout. texts[2] is tested only for its prefix, because it holds a time.
        ASSERT_GE(texts.size(), 7u);
        EXPECT_EQ(texts[0], "Project: p");
        EXPECT_EQ(texts[1], "Database: p.vdb");
        EXPECT_EQ(texts[2].rfind("Database Last Updated: ", 0), 0u);
        // The spacing is part of the label as the dialog lays it out.
        EXPECT_EQ(texts[4], "Files:          2");
    }
    // Close Project asks, then leaves nothing open.
    frame->RunCommand(CMD_CLOSE_PROJECT);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Close Project|Close the current project and all associated windows?");
    EXPECT_FALSE(frame->ProjectOpen());
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    // With the check switched off the database opens at once even with changed sources.
    setTime(work / "b.c", time(nullptr));
    // The setting is written straight to the settings, with the same section and key the checkbox
    // writes.
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    frame->OpenFile(p.string());
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_FALSE(toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles));
}

TEST_F(OpenTest, ProjectWithoutDatabaseAndUnreadableProject)
{
    // The project names no DbFilename, so no database can be opened.
    guitest::writeFile(work / "n.vdc", "Sources:a.c\nVersion:1.2.7\n");
    makeFrame();
    DialogAnswers answers;
    // The check is switched off first, so the project opens without a check window.
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    frame->OpenFile((work / "n.vdc").string());
    ASSERT_TRUE(frame->ProjectOpen());
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    EXPECT_EQ(frame->StatusText(), "Database has been moved OR has not yet been built");
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_CLOSE_PROJECT));
    EXPECT_TRUE(answers.asked.empty());
    // The defaults were filled in the window only: opening never writes the project file.
    EXPECT_EQ(guitest::readFile(work / "n.vdc"), "Sources:a.c\nVersion:1.2.7\n");

    // Root ignores mode 0, so the unreadable case cannot be tested as root.
    if (geteuid() == 0)
        return;  // root reads the unreadable file
    guitest::writeFile(work / "u.vdc", "Version:1.2.7\n");
    // Mode 0 removes read permission for the owner.
    chmod((work / "u.vdc").c_str(), 0);
    frame->OpenFile((work / "u.vdc").string());
    EXPECT_EQ(answers.asked, std::vector<std::string>{"Error|Unable of open Project"});
    EXPECT_FALSE(frame->ProjectOpen());
    EXPECT_FALSE(frame->OpenSession().databaseOpen());
    EXPECT_FALSE(frame->StatusPanel()->databaseLight->IsShown());
}

// A project whose list file is a device or a FIFO is refused with the reason, as the
// analyzer refuses it, and nothing stays open.
TEST_F(OpenTest, AProjectWhoseListFileIsNoRegularFileIsRefused)
{
    // A FIFO named with a relative path. The message shows it resolved against the project's
    // folder.
    ASSERT_EQ(mkfifo((work / "fifo.lst").c_str(), 0600), 0);
    // /dev/zero is a device, named with an absolute path, which the message keeps as written.
    guitest::writeFile(work / "z.vdc", "SourceListfile:/dev/zero\nVersion:1.2.7\n");
    guitest::writeFile(work / "f.vdc", "SourceListfile:fifo.lst\nVersion:1.2.7\n");
    makeFrame();
    DialogAnswers answers;
    // Each project gets one error box, and neither leaves a project or a database open.
    for (const char *name : {"z.vdc", "f.vdc"}) {
        frame->OpenFile((work / name).string());
        EXPECT_FALSE(frame->ProjectOpen()) << name;
        EXPECT_FALSE(frame->OpenSession().databaseOpen()) << name;
    }
    EXPECT_EQ(answers.asked,
              (std::vector<std::string>{"Unable to Open Project|Cannot read list file '/dev/zero': is not a regular file",
                                        "Unable to Open Project|Cannot read list file '" + (work / "fifo.lst").string() +
                                            "': is not a regular file"}));
}

TEST_F(OpenTest, ExampleDatabaseOfTheHelpMenuOpensAndTheFrameIsPictured)
{
    makeFrame();
    // The size keeps the probe point 300,200 past the locator inside the grabbed frame.
    frame->SetSize(0, 0, 600, 400);
    DialogAnswers answers;
    frame->RunCommand(CMD_EXAMPLE_DATABASE);
    EXPECT_TRUE(answers.asked.empty());
    ASSERT_TRUE(frame->OpenSession().databaseOpen()) << frame->StatusText().utf8_string();
    EXPECT_NE(frame->OpenSession().title().find(" Database: fastgrep"), std::string::npos)
        << frame->OpenSession().title();
    // "fastgrep.vdb" is 12 characters, so the last 12 of the newest recent entry must be the file
    // name.
    EXPECT_EQ(frame->RecentList().back().substr(frame->RecentList().back().size() - 12),
              "fastgrep.vdb");
    // The example's files are found beside its database, whatever the working folder.
    std::vector<std::string> files;
    EXPECT_TRUE(frame->CollectDatabaseFiles(files));
    std::string folder = fs::path(frame->OpenSession().openedFile()).parent_path().string();
    EXPECT_NE(std::find(files.begin(), files.end(), folder + "/main.c"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), folder + "/inventory.h"), files.end());
    std::string found;
    // The impossible folder is not found, so the file name alone is sought along the search path
    // and found beside the example database.
    EXPECT_TRUE(frame->LocateSourceFile(vlktest::impossiblePath(dir.path, "fastgrep.vdb"), found));  // by search path
    EXPECT_EQ(found, fs::path(frame->OpenSession().openedFile()).parent_path().string() + "/fastgrep.vdb");
    // An empty name fails and leaves found empty.
    EXPECT_FALSE(frame->LocateSourceFile("", found));
    EXPECT_TRUE(found.empty());
    // Asked again, the example replaces the open database after the question.
    frame->RunCommand(CMD_EXAMPLE_DATABASE);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0],
              "Open Example Project|Close the database and all associated windows?");

    settle();
    // Refresh and Update push painting out before the grab loop starts.
    frame->Refresh();
    frame->Update();
    // The locator's title in its place, a white cell of the list below it: grabbed until the
    // painting has reached the screen.
    wxRect r = frame->GetScreenRect();
    wxImage shot(r.width, r.height);
    // The locator's offset inside the frame's image. Both probes are taken from it.
    wxPoint at = frame->LocatorArea()->GetScreenPosition() - r.GetPosition();
    bool ink = false;
    // The screen is grabbed again until the painted text and the white cell both show, because
    // painting reaches the X server later than Update returns.
    waitFor([&] {
        std::vector<unsigned char> rgb;
        if (!xgrabScreen(r.x, r.y, r.width, r.height, rgb))
            return false;
        memcpy(shot.GetData(), rgb.data(), rgb.size());
        // Reset on each try, so a dark pixel from an earlier grab does not count.
        ink = false;
        // Any red value under 0x80 in the 140×15 area at 10,10 counts as drawn title text. Only
        // the red channel is read, and a red value of 255 at 300,200 counts as a white list cell.
        for (int x = 10; x < 150; x++)
            for (int y = 10; y < 25; y++)
                ink = ink || shot.GetRed(at.x + x, at.y + y) < 0x80;
        return ink && shot.GetRed(at.x + 300, at.y + 200) == 255;
    });
    // The picture is saved before the final checks, so it is kept even when they fail.
    fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
    shot.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "main-database.png").string(),
                  wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(ink);
    EXPECT_EQ(shot.GetRed(at.x + 300, at.y + 200), 255);
}

}  // namespace
