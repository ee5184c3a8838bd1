// Window tests of the browser, run under Xvfb (xvfb-test): the main frame with its menus,
// status panel and settings, the About dialog, the colour scheme's toolkit objects, the
// window helpers, and the real program started and stopped as a user does.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "tests/common/testcommon.h"
#include "client/chanpath.h"
#include "client/chanserve.h"
#include "gui/about.h"
#include "gui/app.h"
#include "gui/cmdserver.h"
#include "guicore/inifile.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "guicore/views.h"
#include "gui/maincmds.h"
#include "guicore/runguard.h"
#include "browse/maini.h"
#include "browse/classbr.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/splash.h"
#include "gui/statuspanel.h"
#include "gui/wxhelp.h"
#include "runtime/version.h"
#include "guitest.h"
#include "xgrab.h"
#include "wintest.h"

namespace {

using guitest::TempDir;
namespace fs = std::filesystem;

// Lets the toolkit run for ms milliseconds.
using wintest::DialogAnswers;
using wintest::settle;
using wintest::waitFor;

// The screen as it is now, read from the X server (the toolkit's screen context keeps
// showing its first picture under GTK 3), saved outside the source tree for a person to
// look at.
wxImage grabScreen(const wxRect &rect, const std::string &name)
{
    std::vector<unsigned char> rgb;
    if (!xgrabScreen(rect.x, rect.y, rect.width, rect.height, rgb))
        return wxImage();
    wxImage image(rect.width, rect.height);
    memcpy(image.GetData(), rgb.data(), rgb.size());
    fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
    image.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / (name + ".png")).string(),
                   wxBITMAP_TYPE_PNG);
    return image;
}

wxColour pixel(const wxImage &image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A fresh settings folder for every test, and a main frame built as start-up builds it.
struct ShellTest : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *frame = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
    }
    MainFrame *makeFrame()
    {
        frame = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = frame;
        if (frame->Prefs().locatorLayout().lheight != 0)
            frame->RestoreLocatorLayout();
        frame->SendSizeEvent();
        frame->Show();
        settle();
        return frame;
    }
    void closeFrame()
    {
        if (frame) {
            frame->Close(true);
            settle();
            frame = nullptr;
        }
    }
    void TearDown() override { closeFrame(); }
    fs::path settingsFile() const { return dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini"; }
};

TEST(MainCommands, MenusInBarOrderWithTheirItems)
{
    std::vector<MenuPlan> plan = menuBarPlan();
    std::vector<std::string> titles;
    for (const MenuPlan &m : plan)
        titles.push_back(m.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Search", "&Project", "&Report",
                                                "&Options", "&Windows", "&Help"}));
    std::set<int> ids;
    for (const MenuCommand &c : mainCommands())
        if (c.id >= 0) {
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        }
    EXPECT_EQ(plan[0].items.back().label, "E&xit");
    EXPECT_EQ(plan[0].items[plan[0].items.size() - 2].id, CMD_EXIT_SEPARATOR);
    EXPECT_EQ(plan[1].items[0].label, "Doroz &Evur");
    EXPECT_EQ(plan[4].items.back().type, MENU_SUBMENU);
    EXPECT_EQ(plan[4].items.back().label, "&View");
    MenuPlan shown = menuViewPlan({true, true, true});
    MenuPlan hidden = menuViewPlan({});
    EXPECT_EQ(shown.items[0].label, "Hide Kinds");
    EXPECT_EQ(hidden.items[0].label, "Show Kinds");
    EXPECT_EQ(shown.items[1].label, "Hide Declared In");
    EXPECT_EQ(hidden.items[2].label, "Show File");
    EXPECT_EQ(shown.items[4].label, "Remove Filter");
    EXPECT_EQ(hidden.items[4].id, CMD_REMOVE_FILTER);
}

// The enum of guicore/menuplan.h that follows the line `mark`, as its names and numbers.
std::vector<std::pair<std::string, int>> headerEnum(const std::string &mark)
{
    const std::string header = vlktest::readFile(fs::path(VLK_SOURCE_DIR) / "guicore" / "menuplan.h");
    std::vector<std::pair<std::string, int>> ids;
    const size_t from = header.find(mark);
    if (from == std::string::npos)
        return ids;
    const size_t to = header.find("};", from);
    const std::string text = header.substr(from, to - from);
    const std::regex entry("(CMD_[A-Z0-9_]+) = ([0-9]+)");
    for (std::sregex_iterator m(text.begin(), text.end(), entry), end; m != end; ++m)
        ids.emplace_back((*m)[1], std::stoi((*m)[2]));
    return ids;
}

// Every command id of guicore/menuplan.h has its row in the main frame's table: a row's own
// id, or the last id of a row's range, and the table names it. An id added to the header
// without its row fails here, whatever its name and number (one below a range, inside one,
// at its end, or alone). The Windows menu's bases are not commands: each is one below its
// family's range row and names no command.
TEST(MainCommands, EveryIdOfTheHeaderHasItsRow)
{
    const auto commands = headerEnum("// Command ids of the main frame.");
    const std::string table = vlktest::readFile(fs::path(VLK_SOURCE_DIR) / "gui" / "maincmds.cpp");
    for (const auto &[name, id] : commands) {
        bool rowed = false;
        for (const MenuCommand &c : mainCommands())
            rowed = rowed || c.id == id || (c.last && c.last == id);
        rowed = rowed && std::regex_search(table, std::regex("\\b" + name + "\\b"));
        EXPECT_TRUE(rowed) << name << " = " << id << " has no row in gui/maincmds.cpp";
    }
    EXPECT_GT(commands.size(), 10u);
    const auto bases = headerEnum("// The bases of the Windows menu's entries");
    for (const auto &[name, id] : bases) {
        EXPECT_FALSE(menuCommandKnown(id)) << name << " = " << id << " is a base, not a command";
        const MenuCommand *range = mainCommand(id + 1);
        EXPECT_TRUE(range && range->id == id + 1 && range->last > range->id)
            << name << " = " << id << " is no base of a range row";
    }
    EXPECT_FALSE(bases.empty());
}

TEST(MainCommands, EnablingFollowsStateAndKnownCommands)
{
    // Ids that name no command: never known, never enabled.
    for (int id : std::initializer_list<int>{-1, 4, 99, 209, 214, 800, 809, 999, CMD_WINDOW_DRAWING,
                                             CMD_WINDOW_FILE, CMD_WINDOW_GREP, CMD_WINDOW_CLASS, 2000}) {
        EXPECT_FALSE(menuCommandKnown(id)) << id;
        MenuState all;
        all.projectOpen = all.databaseOpen = true;
        EXPECT_FALSE(menuItemEnabled(id, all)) << id;
    }
    // The recent files, a client's Doroz Evur and the Windows menu's windows have no item
    // of their own but are commands.
    for (int id : std::initializer_list<int>{CMD_RECENT_FIRST, CMD_RECENT_LAST, CMD_GREP_CLIENT,
                                             CMD_WINDOW_DRAWING + 1, CMD_WINDOW_FILE - 1, CMD_WINDOW_FILE + 1,
                                             CMD_WINDOW_CLASS + 5, CMD_WINDOW_LAST})
        EXPECT_TRUE(menuCommandKnown(id)) << id;
    MenuState nothing;
    MenuState everything;
    everything.projectOpen = everything.databaseOpen = true;
    everything.classCount = 3;
    everything.textReportExists = everything.htmlReportExists = everything.filterActive = true;
    for (int id : std::initializer_list<int>{CMD_EXIT, CMD_BANNER_PREFS, CMD_CLOSE_ALL, CMD_OPEN_PROJECT,
                                             CMD_NEW_PROJECT, CMD_OPEN_DATABASE, CMD_SOFTWARE_PREFS,
                                             CMD_CONFIGURATIONS, CMD_SOURCE_PREFS, CMD_TOGGLE_KIND,
                                             CMD_TOGGLE_DECLARED_IN, CMD_TOGGLE_FILE, CMD_MANUAL, CMD_ABOUT,
                                             CMD_EXAMPLE_DATABASE, CMD_EXAMPLE_TEXT, CMD_EXAMPLE_HTML,
                                             CMD_WEB_SITE, CMD_RECENT_FIRST, CMD_WINDOW_DRAWING + 1}) {
        EXPECT_TRUE(menuItemEnabled(id, nothing)) << id;
        EXPECT_TRUE(menuItemEnabled(id, everything)) << id;
    }
    // Find Class needs a database with classes.
    EXPECT_FALSE(menuItemEnabled(CMD_FIND_CLASS, nothing));
    EXPECT_TRUE(menuItemEnabled(CMD_FIND_CLASS, everything));
    MenuState noClasses = everything;
    noClasses.classCount = 0;
    EXPECT_FALSE(menuItemEnabled(CMD_FIND_CLASS, noClasses));
    // Closing a project, analysing it and checking its files need a project; the summary,
    // Doroz Evur, the printouts and the metrics a database.
    MenuState projectOnly;
    projectOnly.projectOpen = true;
    MenuState databaseOnly;
    databaseOnly.databaseOpen = true;
    for (int id : {CMD_CLOSE_PROJECT, CMD_ANALYZE, CMD_CONFIGURE, CMD_CHECK_UPDATED, CMD_GENERATE,
                   CMD_REPORT_CONFIGURE}) {
        EXPECT_FALSE(menuItemEnabled(id, nothing)) << id;
        EXPECT_TRUE(menuItemEnabled(id, projectOnly)) << id;
        EXPECT_FALSE(menuItemEnabled(id, databaseOnly)) << id;
    }
    for (int id : {CMD_PRINT_ENTITIES, CMD_PRINT_TEXT, CMD_METRICS_SUMMARY, CMD_EXPORT_METRICS, CMD_GREP}) {
        EXPECT_FALSE(menuItemEnabled(id, projectOnly)) << id;
        EXPECT_TRUE(menuItemEnabled(id, databaseOnly)) << id;
    }
    // Remove Filter only while a filter by selection is in force; the reports while their
    // files are there.
    EXPECT_FALSE(menuItemEnabled(CMD_REMOVE_FILTER, databaseOnly));
    EXPECT_TRUE(menuItemEnabled(CMD_REMOVE_FILTER, everything));
    EXPECT_FALSE(menuItemEnabled(CMD_VIEW_TEXT, projectOnly));
    EXPECT_TRUE(menuItemEnabled(CMD_VIEW_HTML, everything));
    // The project's configuration stays closed while an analysis runs; Analyze stays
    // offered (a second one is refused with the reason).
    MenuState analysing = projectOnly;
    analysing.analyzing = true;
    EXPECT_FALSE(menuItemEnabled(CMD_CONFIGURE, analysing));
    EXPECT_TRUE(menuItemEnabled(CMD_ANALYZE, analysing));
    // What a run refuses: opening, closing or replacing what is open, and starting a run.
    for (int id : {CMD_EXIT, CMD_CLOSE_ALL, CMD_OPEN_PROJECT, CMD_NEW_PROJECT, CMD_CLOSE_PROJECT,
                   CMD_ANALYZE, CMD_OPEN_DATABASE, CMD_METRICS_SUMMARY, CMD_CHECK_UPDATED, CMD_GENERATE,
                   CMD_REPORT_CONFIGURE, CMD_EXPORT_METRICS, CMD_EXAMPLE_DATABASE, CMD_RECENT_FIRST,
                   CMD_RECENT_LAST})
        EXPECT_TRUE(mainCommand(id)->flags & CMDROW_NOT_IN_RUN) << id;
    for (int id : std::initializer_list<int>{CMD_PRINT_ENTITIES, CMD_CONFIGURE, CMD_GREP, CMD_GREP_CLIENT,
                                             CMD_ABOUT, CMD_TOGGLE_KIND, CMD_WINDOW_DRAWING + 1})
        EXPECT_FALSE(mainCommand(id)->flags & CMDROW_NOT_IN_RUN) << id;
}

TEST_F(ShellTest, MainFrameMenusDisableExactlyTheCommandsNotBuilt)
{
    makeFrame();
    wxMenuBar *bar = frame->GetMenuBar();
    std::vector<MenuPlan> plan = menuBarPlan();
    ASSERT_EQ(bar->GetMenuCount(), plan.size());
    std::set<int> seen;
    for (size_t m = 0; m < plan.size(); m++) {
        EXPECT_EQ(bar->GetMenuLabel(m).utf8_string(), plan[m].title);
        wxMenu *menu = bar->GetMenu(m);
        size_t at = 0;
        for (const MenuEntry &want : plan[m].items) {
            ASSERT_LT(at, menu->GetMenuItemCount()) << plan[m].title;
            wxMenuItem *item = menu->FindItemByPosition(at++);
            if (want.type == MENU_SEPARATOR) {
                EXPECT_TRUE(item->IsSeparator());
                if (want.id >= 0) {
                    EXPECT_EQ(item->GetId(), want.id);
                }
                continue;
            }
            EXPECT_EQ(item->GetId(), want.id);
            EXPECT_EQ(item->GetItemLabel().utf8_string(), want.label);
            EXPECT_EQ(item->IsEnabled(), menuItemEnabled(want.id, MenuState{})) << want.label;
            seen.insert(want.id);
        }
        EXPECT_EQ(at, menu->GetMenuItemCount()) << plan[m].title;
    }
    // The View submenu of Options.
    wxMenuItem *view = bar->FindItem(CMD_VIEW_SUBMENU);
    ASSERT_TRUE(view && view->GetSubMenu());
    EXPECT_EQ(view->GetHelp(), "Show/Hide a Column on the Locator");
    // The locator shows all its columns at first: each item offers to hide its column; Remove
    // Filter waits for a filter.
    std::vector<std::string> labels;
    for (wxMenuItem *item : view->GetSubMenu()->GetMenuItems())
        if (!item->IsSeparator()) {
            labels.push_back(item->GetItemLabel().utf8_string());
            EXPECT_EQ(item->IsEnabled(), item->GetId() != CMD_REMOVE_FILTER) << labels.back();
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"Hide Kinds", "Hide Declared In", "Hide File",
                                                "Remove Filter"}));
    EXPECT_EQ(frame->StatusText(), "");
    EXPECT_FALSE(frame->StatusPanel()->databaseLight->IsShown());
    EXPECT_FALSE(frame->StatusPanel()->reportLight->IsShown());
}

// The program keeps to a runtime folder of its own: a command server it starts, as the
// browser starts its own, serves the editor's commands there, also while a browser of the
// user holds the user's socket.
TEST_F(ShellTest, ItsCommandServerServesBesideABrowserOfTheUser)
{
    makeFrame();
    cmdserverInstall();
    theCommandServer = createCommandServer(frame->ServiceName());
    settle();
    const std::string socket = chanDefaultPath();
    EXPECT_FALSE(cmdserverOtherServes()) << "another program answers on " << socket;
    struct stat st;
    EXPECT_EQ(lstat(socket.c_str(), &st), 0) << socket;
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << socket;
    endCommandServer(true);
    setCommandServerFactory(nullptr, nullptr);
}

TEST_F(ShellTest, FirstStartDefaultsAndSavedLayout)
{
    makeFrame();
    // Three fifths of the 1280 x 1024 screen's width (at least 800) and three quarters of its
    // height, centred.
    EXPECT_EQ(frame->GetScreenRect(), wxRect(240, 128, 800, 768));
    wxSize client = frame->GetClientSize();
    wxRect panel = frame->StatusPanel()->GetRect();
    EXPECT_EQ(panel, wxRect(0, client.y - 34, client.x, 34));
    EXPECT_EQ(frame->StatusPanel()->databaseLight->GetRect(), wxRect(client.x - 66, 0, 32, 32));
    EXPECT_EQ(frame->StatusPanel()->reportLight->GetRect(), wxRect(client.x - 34, 0, 32, 32));
    frame->SetStatusText("Status text shown");
    settle();
    wxImage shot = grabScreen(frame->GetScreenRect(), "mainframe");
    // The entity locator fills the locator's place.
    ASSERT_NE(frame->Locator(), nullptr);
    EXPECT_EQ(frame->Locator()->GetRect(), wxRect(wxPoint(0, 0), frame->LocatorArea()->GetClientSize()));
    frame->SetSize(120, 80, 640, 480);
    settle();
    closeFrame();
    IniFile ini("varnlok_c", (dir.path / "cfg" / "varnlok_c").string(), 1);
    ASSERT_TRUE(ini.IsLoaded());
    int v = 0;
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "posx", v));
    EXPECT_EQ(v, 120);
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "lheight", v));
    EXPECT_EQ(v, 480);
    EXPECT_TRUE(ini.ReadInt("COLORS", "InActive_G", v));
    EXPECT_EQ(v, 240);
    struct stat st;
    ASSERT_EQ(stat(settingsFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(settingsFile().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    makeFrame();
    EXPECT_EQ(frame->GetScreenRect(), wxRect(120, 80, 640, 480));
}

// A settings file the browser cannot take is said in the status line and left as it is;
// a number out of its range keeps its default and is said; lines the browser does not
// understand survive its save.
TEST_F(ShellTest, SettingsFileIsCheckedAndKeptAsItStands)
{
    const fs::path file = settingsFile();
    std::string binary;
    for (int i = 0; i < 4096; i++)
        binary += (char)((i * 7919) & 0xff);
    const std::string handEdited = "; my notes\norphan line\n[SOURCE_FONT]\nsource_font = -30\nno equals sign\n"
                                   "[TOOL\nx = 1\n[MINE]\ncmd = grep --color=auto\n";
    const struct {
        const char *name;
        std::function<void()> make;
        std::string status;
    } cases[] = {
        {"range", [&] { guitest::writeFile(file, handEdited); },
         "Setting SOURCE_FONT source_font = -30 is not a number from 4 to 72: its default is used"},
        {"fifo", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         "Settings not read: " + file.string() + " is not a regular file; the file is left as it is"},
        {"big", [&] { guitest::writeFile(file, "[S]\n" + std::string(INI_MAX_BYTES, ';')); },
         "Settings not read: " + file.string() + " is larger than 1 MiB; the file is left as it is"},
        {"binary", [&] { guitest::writeFile(file, binary); },
         "Settings not read: " + file.string() + " is not a text file; the file is left as it is"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path / "cfg");
        fs::create_directories(file.parent_path());
        c.make();
        const std::string before = fs::is_regular_file(file) ? guitest::readFile(file) : "";
        makeFrame();
        EXPECT_TRUE(waitFor([&] { return frame->StatusText().utf8_string() == c.status; }))
            << frame->StatusText();
        EXPECT_EQ(frame->Prefs().sourceFontSize(), 12);
        closeFrame();
        if (std::string(c.name) == "fifo") {
            EXPECT_TRUE(fs::is_fifo(file));
        } else if (std::string(c.name) == "range") {
            // The browser's own keys follow the hand-edited lines, which stand as they were.
            std::string after = guitest::readFile(file);
            EXPECT_EQ(after.rfind(handEdited, 0), 0u) << after;
            EXPECT_NE(after.find("[LOCATOR]\n"), std::string::npos) << after;
        } else {
            EXPECT_EQ(guitest::readFile(file), before);
        }
    }
}

TEST_F(ShellTest, AboutDialogOpensAndClosesWithOk)
{
    makeFrame();
    frame->Disable();
    AboutDialog about(frame);
    EXPECT_EQ(about.GetTitle(), "About");
    EXPECT_EQ(about.GetSize(), wxSize(300, 370));
    int h = about.panel->GetTextExtent("AaBbCgGy").y;
    EXPECT_EQ(about.okButton->GetPosition(), wxPoint(120, 4 * h + 240));
    EXPECT_EQ(about.okButton->GetSize(), wxSize(60, 25));
    EXPECT_EQ(about.logoRect, wxRect(68, 10, 164, 125));
    EXPECT_EQ(about.titleRect.y, 150);
    EXPECT_EQ(about.versionRect.y, 2 * h + 170);
    ScreenRect centred = centreOnScreen(WxScreenInfo(&about), 300, 370);
    EXPECT_EQ(about.GetPosition(), wxPoint(centred.x, centred.y));
    wxImage shot;
    wxTimer timer;
    bool wasShown = false;
    // Grabs until the painted logo has reached the screen (a dark navy corner), or until the
    // deadline of every wait has passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wintest::WAIT_DEADLINE_MS);
    auto waiting = [&] { return std::chrono::steady_clock::now() < deadline; };
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (about.paintCount == 0 && waiting())
            return;
        wasShown = about.IsShown() && about.IsModal();
        shot = grabScreen(about.GetScreenRect(), "about");
        wxPoint at = about.panel->GetScreenPosition() - about.GetScreenPosition();
        wxColour c = pixel(shot, at.x + 68 + 20, at.y + 10 + 20);
        if (!(c.Red() < 0x20 && c.Blue() > 0x40) && waiting())
            return;
        timer.Stop();
        wxCommandEvent click(wxEVT_BUTTON, about.okButton->GetId());
        click.SetEventObject(about.okButton);
        about.okButton->GetEventHandler()->ProcessEvent(click);
    });
    timer.Start(100);
    EXPECT_EQ(about.ShowModal(), wxID_OK);
    EXPECT_TRUE(wasShown);
    EXPECT_FALSE(about.IsShown());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(frame->IsShown());
    ASSERT_TRUE(shot.IsOk());
    // The logo's navy at its centre, the panel's own colour beside it.
    wxPoint client = about.panel->GetScreenPosition() - about.GetScreenPosition();
    wxColour logo = pixel(shot, client.x + 68 + 20, client.y + 10 + 20);
    EXPECT_LT(logo.Red(), 0x20);
    EXPECT_GT(logo.Blue(), 0x40);
    // The title's ink lies inside its computed rectangle.
    bool ink = false;
    for (int x = about.titleRect.x; x < about.titleRect.GetRight(); x++)
        ink = ink || pixel(shot, client.x + x, client.y + about.titleRect.y + about.titleRect.height / 2)
                             .Red() < 0x80;
    EXPECT_TRUE(ink);
    wxColour face = pixel(shot, client.x + 10, client.y + 200);
    EXPECT_EQ(face, about.panel->GetBackgroundColour());
}

TEST_F(ShellTest, SplashShowsUntilTheMainFrameIsReady)
{
    theReadyMainFrame = nullptr;
    auto *splash = new SplashTimer(100000, "");
    SplashFrame *window = splash->splashFrame;
    EXPECT_EQ(window->GetSize(), wxSize(300, 400));
    ScreenRect centred = centreOnScreen(WxScreenInfo(window), 300, 400);
    EXPECT_EQ(window->GetPosition(), wxPoint(centred.x, centred.y));
    // Grabs until the painted picture has reached the screen.
    wxImage shot;
    waitFor([&] {
        if (splash->splashPanel->paintCount == 0)
            return false;
        shot = grabScreen(window->GetScreenRect(), "splash");
        wxColour c = pixel(shot, 68 + 20, 25 + 20);
        return c.Red() < 0x20 && c.Blue() > 0x40;
    });
    ASSERT_TRUE(shot.IsOk());
    wxColour c = pixel(shot, 68 + 20, 25 + 20);
    EXPECT_LT(c.Red(), 0x20);
    EXPECT_GT(c.Blue(), 0x40);
    // Before the main frame is ready neither the mouse nor the timer hides it.
    wxMouseEvent move(wxEVT_MOTION);
    window->GetEventHandler()->ProcessEvent(move);
    EXPECT_TRUE(window->IsShown());
    splash->Notify();
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(splash->IsRunning());
    EXPECT_FALSE(splash->IsOneShot());
    EXPECT_EQ(splash->GetInterval(), 1000);
    makeFrame();
    frame->Hide();
    splash->Notify();
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(splash->IsRunning());
    window->Show();
    window->GetEventHandler()->ProcessEvent(move);
    EXPECT_FALSE(window->IsShown());
    delete splash;
    window->Destroy();
    settle();
}

TEST_F(ShellTest, AboutDialogCloseBoxCancels)
{
    makeFrame();
    AboutDialog about(frame);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { about.Close(); });
    timer.StartOnce(300);
    EXPECT_EQ(about.ShowModal(), wxID_CANCEL);
}

TEST_F(ShellTest, MenuCommandAboutRunsTheDialog)
{
    makeFrame();
    wxTimer timer;
    bool seen = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *about = dynamic_cast<AboutDialog *>(w)) {
                seen = true;
                about->Close();
            }
    });
    timer.StartOnce(300);
    wxCommandEvent menu(wxEVT_MENU, CMD_ABOUT);
    frame->GetEventHandler()->ProcessEvent(menu);
    EXPECT_TRUE(seen);
}

TEST_F(ShellTest, ColourSchemeObjects)
{
    fs::create_directories(dir.path / "cfg" / "varnlok_c");
    guitest::writeFile(settingsFile(), "[COLORS]\nkeywords = NAVY\nbackground = LIGHT GREY\n"
                                       "InActive_R = 256\n");
    makeFrame();
    ColourScheme *s = theColourScheme;
    ASSERT_TRUE(s);
    int count;
    const SchemeSlot *slots = schemeSlots(&count);
    for (int i = 0; i < count; i++) {
        const SchemeSlot &slot = slots[i];
        if (slot.source != SCHEME_FIXED)
            continue;
        wxColour expect = wxTheColourDatabase->Find(slot.colourName);
        ASSERT_TRUE(expect.IsOk()) << slot.colourName;
        if (slot.kind == SCHEME_COLOUR) {
            ASSERT_TRUE(s->colourOf(slot.member)) << slot.member;
            EXPECT_EQ(*s->colourOf(slot.member), expect) << slot.member;
        } else if (slot.kind == SCHEME_PEN) {
            ASSERT_TRUE(s->penOf(slot.member)) << slot.member;
            EXPECT_EQ(s->penOf(slot.member)->GetColour(), expect) << slot.member;
            EXPECT_EQ(s->penOf(slot.member)->GetWidth(), slot.width) << slot.member;
        } else {
            ASSERT_TRUE(s->brushOf(slot.member)) << slot.member;
            EXPECT_EQ(s->brushOf(slot.member)->GetColour(), expect) << slot.member;
        }
    }
    EXPECT_EQ(s->navyDotPen->GetStyle(), wxPENSTYLE_DOT);
    EXPECT_EQ(s->hollowBrush->GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
    EXPECT_EQ(*s->keywordText, wxTheColourDatabase->Find("NAVY"));
    EXPECT_EQ(*s->sourceText, *wxBLACK);
    EXPECT_EQ(*s->sourceBackground, wxTheColourDatabase->Find("LIGHT GREY"));
    EXPECT_EQ(s->sourceBackgroundBrush->GetColour(), wxTheColourDatabase->Find("LIGHT GREY"));
    EXPECT_EQ(s->sourceBackgroundPen->GetColour(), wxTheColourDatabase->Find("LIGHT GREY"));
    // A colour part out of 0..255 keeps its default, and the status line says so.
    EXPECT_EQ(*s->inactiveBackground, wxColour(255, 240, 240));
    EXPECT_TRUE(waitFor([&] {
        return frame->StatusText() == "Setting COLORS InActive_R = 256 is not a number from 0 to 255: its default is used";
    })) << frame->StatusText();
    // A reload keeps the colour that tokens were coloured with alive and apart.
    const wxColour *before = s->commentText;
    s->loadSettings(*frame->Settings());
    EXPECT_NE(s->commentText, before);
    EXPECT_EQ(*before, *s->commentText);
}

// Several values the browser cannot take are said together in one status line, each
// keeping its default (a colour part that is no number too).
TEST_F(ShellTest, IgnoredSettingsAreSaidInOneLine)
{
    fs::create_directories(settingsFile().parent_path());
    guitest::writeFile(settingsFile(), "[LOCATOR]\nposx = abc\n[PRINT_BOX_OFFSET]\noffset = nan\n"
                                       "[COLORS]\nInActive_R = 999\nInActive_B = abc\n");
    makeFrame();
    const char *notes[] = {
        "Setting LOCATOR posx = abc is not a number from -100000 to 100000: its default is used",
        "Setting PRINT_BOX_OFFSET offset = nan is not a number from 0.1 to 10: its default is used",
        "Setting COLORS InActive_R = 999 is not a number from 0 to 255: its default is used",
        "Setting COLORS InActive_B = abc is not a number from 0 to 255: its default is used",
    };
    EXPECT_TRUE(waitFor([&] {
        std::string text = frame->StatusText().utf8_string();
        for (const char *n : notes)
            if (text.find(n) == std::string::npos)
                return false;
        return true;
    })) << frame->StatusText();
    std::string text = frame->StatusText().utf8_string();
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 3) << text;
    EXPECT_EQ(frame->Prefs().locatorLayout().posx, 0);
    EXPECT_FLOAT_EQ(frame->Prefs().pageMargins().offset, 1.1f);
    EXPECT_EQ(*theColourScheme->inactiveBackground, wxColour(255, 240, 240));
}

// A project whose folder name holds line ends and a section of settings opens, and its
// name reaches the settings file as nothing that could be read as a setting: it is not
// stored, and the status line says so.
TEST_F(ShellTest, AProjectFolderNameCannotInjectASetting)
{
    const fs::path folder = dir.path / "x\n[SOURCEFILE]\ntabspace = 7\ny";
    fs::create_directories(folder);
    guitest::writeFile(folder / "p.vdc", "Sources:a.c\nVersion:1.2.7\n");
    makeFrame();
    frame->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
    frame->OpenFile((folder / "p.vdc").string());
    ASSERT_TRUE(frame->ProjectOpen());
    EXPECT_TRUE(waitFor([&] {
        return frame->StatusText().utf8_string().find("Setting PAST_PROJECTS 0 = " + dir.path.string() +
                                                      "/x\\x0A[SOURCEFILE]\\x0Atabspace = 7\\x0Ay/p.vdc "
                                                      "is not stored: it holds a control character") !=
               std::string::npos;
    })) << frame->StatusText();
    closeFrame();
    const std::string text = guitest::readFile(settingsFile());
    EXPECT_EQ(text.find("tabspace"), std::string::npos) << text;
    makeFrame();
    EXPECT_EQ(frame->Prefs().tabSpace(), 2);
    int tab = 2;
    EXPECT_EQ(frame->Settings()->ReadInt("SOURCEFILE", "tabspace", tab), 0);
}

TEST_F(ShellTest, CloseAllViewsStopsAtAFrameThatRefuses)
{
    makeFrame();
    struct Stubborn : wxFrame, ListedWindow {
        WindowList *list;
        bool refuse = true;
        explicit Stubborn(WindowList *l) : wxFrame(nullptr, wxID_ANY, "Stubborn"), list(l)
        {
            list->add(this);
            Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &e) {
                if (refuse && e.CanVeto()) {
                    e.Veto();
                    return;
                }
                list->remove(this);
                Destroy();
            });
        }
        std::string listTitle() const override { return "Stubborn & Co"; }
        void listRaise() override { Raise(); }
        void listClose() override { Close(false); }
    };
    auto *stubborn = new Stubborn(&viewWindows(ViewFamily::FileBrowser));
    frame->RebuildWindowsMenu();
    wxMenuItem *entry = frame->WindowsMenu()->FindItem(CMD_WINDOW_FILE + 1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetItemLabel(), "Stubborn && Co");
    EXPECT_FALSE(frame->CloseAllViews());
    EXPECT_FALSE(frame->Close(false));  // the main frame stays, nothing saved yet
    EXPECT_FALSE(fs::exists(settingsFile()) &&
                 guitest::readFile(settingsFile()).find("posx") != std::string::npos);
    stubborn->refuse = false;
    EXPECT_TRUE(frame->CloseAllViews());
    frame->RebuildWindowsMenu();
    EXPECT_FALSE(frame->WindowsMenu()->FindItem(CMD_WINDOW_FILE + 1));
}

TEST_F(ShellTest, HelpersAndMeasuring)
{
    makeFrame();
    wxDialog dialog(frame, wxID_ANY, "d", wxDefaultPosition, wxSize(500, 450));
    CenterOnScreen(&dialog);
    ScreenRect r = centreOnScreen(WxScreenInfo(&dialog), 500, 450);
    EXPECT_EQ(dialog.GetRect(), wxRect(r.x, r.y, 500, 450));
    wxDialog huge(frame, wxID_ANY, "h", wxDefaultPosition, wxSize(5000, 5000));
    CenterOnScreen(&huge);
    int uw, uh;
    GetUsableScreenSize(&uw, &uh);
    EXPECT_EQ(huge.GetSize(), wxSize(uw, uh));
    EXPECT_EQ(uw, 1280);  // Xvfb without a window manager: the whole screen

    measureSetFont(wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    int w = 0, h = 0;
    measureTextCallback("abcdefghij", &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    int pw = 0, ph = 0;
    PageMargins margins = frame->Prefs().pageMargins();
    margins.offset = 2.0f;
    frame->Prefs().setPageMargins(margins);
    {
        ShellBusyScope printing(ShellBusy::Printing);
        measureTextCallback("abcdefghij", &pw, &ph);
    }
    EXPECT_EQ(pw, w * 2);
    EXPECT_EQ(ph, h * 2);
    EXPECT_EQ(thePrintData->GetPaperId(), wxPAPER_LETTER);
}

// Work handed to CallWhenSettled runs from the loop itself, never inside the yield of the
// handler that comes next (the splash window's timer yields so), and only once its own
// wait has ended.
TEST_F(ShellTest, SettledCallsWaitForTheLoopNotAYield)
{
    struct Call {
        bool ran = false, inYield = false, waitHeld = false;
    };
    Call plain, waiting;
    bool hold = true, yielded = false, ranBeforeYieldEnded = true;
    auto note = [&hold](Call &c) {
        return [&c, &hold] {
            c.ran = true;
            wxEventLoopBase *loop = wxEventLoopBase::GetActive();
            c.inYield = loop && loop->IsYielding();
            c.waitHeld = hold;
        };
    };
    wxTheApp->CallAfter([&] {
        CallWhenSettled(note(plain));
        CallWhenSettled(note(waiting), [&hold] { return hold; });
        // A handler that yields for a while, as a run does: the deferred first look and
        // several of the timer's ticks come in here.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * WHEN_SETTLED_TICK_MS);
        while (std::chrono::steady_clock::now() < end) {
            wxYieldIfNeeded();
            wxMilliSleep(2);
        }
        ranBeforeYieldEnded = plain.ran || waiting.ran;
        yielded = true;
    });
    ASSERT_TRUE(waitFor([&] { return plain.ran; }));
    EXPECT_TRUE(yielded);
    EXPECT_FALSE(ranBeforeYieldEnded);
    EXPECT_FALSE(plain.inYield);
    settle();
    EXPECT_FALSE(waiting.ran);  // its wait still holds
    hold = false;
    ASSERT_TRUE(waitFor([&] { return waiting.ran; }));
    EXPECT_FALSE(waiting.inYield);
    EXPECT_FALSE(waiting.waitHeld);
}

TEST_F(ShellTest, CloseButtonsAndThinSubclasses)
{
    makeFrame();
    struct Holder : wxDialog {
        int closes = 0;
        bool refuse = true;
        wxButton *cancel, *tabCancel;
        Holder(wxWindow *parent) : wxDialog(parent, wxID_ANY, "holder")
        {
            auto *panel = new wxPanel(this);
            cancel = new wxButton(panel, wxID_ANY, "Cancel");
            auto *tabs = new ConfigTabPanel(panel, 0, 30, 200, 100);
            auto *page = new wxPanel(tabs);
            tabs->AddPage(page, "Page");
            tabCancel = new wxButton(page, wxID_ANY, "Cancel");
            Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &e) {
                closes++;
                if (refuse && e.CanVeto())
                    e.Veto();
            });
        }
    } holder(frame);
    holder.Show();
    CloseDialogButton(holder.cancel);
    EXPECT_EQ(holder.closes, 1);  // the dialog's own close handler decides
    EXPECT_FALSE(holder.IsShown());
    holder.Show();
    CancelTabbedDialog(holder.tabCancel);
    EXPECT_EQ(holder.closes, 2);
    EXPECT_FALSE(holder.IsShown());
    holder.refuse = false;

    auto *grid = new GridWindow(frame->LocatorArea(), 0, 0, 200, 100);
    EXPECT_EQ(grid->GetName(), "gridWindow");
    grid->CreateGrid(2, 2);
    grid->Destroy();
    EntityPopupMenu popup;
    popup.Append(1001, EscapeMenuAmpersands("operator&"));
    EXPECT_EQ(popup.GetLabel(1001), "operator&&");
}

// A window of a list that only records being raised.
struct RaisedWindow : ListedWindow {
    int raised = 0;
    std::string listTitle() const override { return "class"; }
    void listRaise() override { raised++; }
    void listClose() override { }
};

TEST_F(ShellTest, WindowsMenuRaisesOnlyTheChosenWindow)
{
    makeFrame();
    RaisedWindow browsers[6];
    for (RaisedWindow &w : browsers)
        viewWindows(ViewFamily::ClassBrowser).add(&w);
    frame->RebuildWindowsMenu();
    EXPECT_TRUE(frame->WindowsMenu()->FindItem(CMD_WINDOW_CLASS + 6));
    wxCommandEvent menu(wxEVT_MENU, CMD_WINDOW_CLASS + 5);
    frame->GetEventHandler()->ProcessEvent(menu);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(browsers[i].raised, i == 4 ? 1 : 0) << i;
    frame->RunCommand(CMD_WINDOW_CLASS + 9);  // fewer windows: nothing
    for (RaisedWindow &w : browsers)
        viewWindows(ViewFamily::ClassBrowser).remove(&w);
    frame->RebuildWindowsMenu();
    EXPECT_FALSE(frame->WindowsMenu()->FindItem(CMD_WINDOW_CLASS + 1));
}

TEST_F(ShellTest, KeyHookRepaintsOnTabOnlyWhenAsked)
{
    makeFrame();
    EXPECT_FALSE(shellKeyHook(WXK_TAB));  // nothing pending: the key goes on
    frame->SetPendingRepaint(true);
    EXPECT_FALSE(shellKeyHook('a'));
    EXPECT_TRUE(frame->PendingRepaint());
    EXPECT_FALSE(shellKeyHook(WXK_TAB));
    EXPECT_FALSE(frame->PendingRepaint());
    shellSetBusy(ShellBusy::KeyHook, true);
    EXPECT_TRUE(shellKeyHook(WXK_TAB));  // swallowed while the hook runs
    shellSetBusy(ShellBusy::KeyHook, false);
    theReadyMainFrame = nullptr;
    EXPECT_FALSE(shellKeyHook(WXK_TAB));
    theReadyMainFrame = frame;
}

TEST_F(ShellTest, StatusPanelIgnoresTheMouseWithoutAProject)
{
    makeFrame();
    frame->SetStatusText("kept");
    wxMouseEvent move(wxEVT_MOTION);
    move.m_x = frame->StatusPanel()->GetClientSize().x - 50;
    frame->StatusPanel()->GetEventHandler()->ProcessEvent(move);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = move.m_x;
    frame->StatusPanel()->GetEventHandler()->ProcessEvent(click);
    frame->StatusPanel()->databaseLight->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(frame->StatusText(), "kept");
    EXPECT_EQ(frame->StatusPanel()->databaseLight->Picture(), PICTURE_BULB_LIT);
    EXPECT_EQ(frame->StatusPanel()->reportLight->Picture(), PICTURE_PAGE_LINES);

    // The lights as a project shows them: a gold bulb and a page outlined in navy.
    ProjectStatusPanel *panel = frame->StatusPanel();
    panel->ShowLights(true);
    panel->databaseLight->SetPicture(PICTURE_BULB_QUESTION);
    panel->reportLight->SetPicture(PICTURE_PAGE_LINES);
    panel->databaseLight->SetPicture(PICTURE_BULB_LIT);
    wxImage shot;
    wxPoint bulb, page;
    waitFor([&] {
        shot = grabScreen(panel->GetScreenRect(), "statuspanel");
        bulb = panel->databaseLight->GetPosition() + wxPoint(11, 12);
        page = panel->reportLight->GetPosition() + wxPoint(7, 5);
        return pixel(shot, bulb.x, bulb.y) == wxColour(0xff, 0xd7, 0x00) &&
               pixel(shot, page.x, page.y) == wxColour(0x00, 0x00, 0x84);
    });
    EXPECT_EQ(pixel(shot, bulb.x, bulb.y), wxColour(0xff, 0xd7, 0x00));
    EXPECT_EQ(pixel(shot, page.x, page.y), wxColour(0x00, 0x00, 0x84));
}

// Settings that cannot be written are said in the status line at the frame's first size:
// the line lies inside the frame, keeps the message's start and its end (the reason) when
// it is too long, and its tip holds the whole message.
TEST_F(ShellTest, SettingsFailureIsReadableAtTheFirstSize)
{
    const fs::path blocker = dir.path / "a-settings-folder-with-a-long-name-that-is-a-file";
    guitest::writeFile(blocker, "");
    guitest::EnvGuard unwritable("XDG_CONFIG_HOME", blocker.string());
    DialogAnswers answers;
    testing::internal::CaptureStderr();
    makeFrame();
    frame->AddRecentFile((dir.path / "x.vdc").string());
    ASSERT_TRUE(waitFor([&] { return frame->StatusText().StartsWith("Settings not saved: "); }));
    const wxString text = frame->StatusText();
    wxStaticText *line = frame->StatusPanel()->statusMessage;
    EXPECT_TRUE(wxRect(frame->GetClientSize()).Contains(wxRect(frame->ScreenToClient(line->GetScreenPosition()), line->GetSize())));
    EXPECT_GT(line->GetTextExtent(text).x, line->GetSize().x);  // too long for 350 pixels
    EXPECT_TRUE(line->HasFlag(wxST_ELLIPSIZE_MIDDLE));
    ASSERT_NE(line->GetToolTip(), nullptr);
    EXPECT_EQ(line->GetToolTip()->GetTip(), text);
    EXPECT_TRUE(text.EndsWith(": Not a directory")) << text;
    grabScreen(frame->StatusPanel()->GetScreenRect(), "statusline-settings-failure");
    frame->SetStatusText("");
    EXPECT_EQ(line->GetToolTip(), nullptr);
    // Another save fails the same way: not said again. The changes still unsaved are said
    // when the browser closes; standard error has the failure once.
    frame->AddRecentFile((dir.path / "y.vdc").string());
    settle();
    EXPECT_FALSE(frame->StatusText().StartsWith("Settings not saved: ")) << frame->StatusText();
    EXPECT_TRUE(answers.asked.empty());
    closeFrame();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answers.asked, std::vector<std::string>{"Settings Not Saved|" + text.utf8_string()});
    size_t said = 0;
    for (size_t at = err.find("settings not saved"); at != std::string::npos; at = err.find("settings not saved", at + 1))
        said++;
    EXPECT_EQ(said, 1u) << err;
}

// A failure that begins after start-up is said when the browser closes, though it was said
// in the status line already.
TEST_F(ShellTest, ASettingsFailureAfterStartUpIsSaidAtClose)
{
    makeFrame();
    DialogAnswers answers;
    fs::remove_all(settingsFile());
    fs::create_directories(settingsFile());  // a folder where the file was: never replaced
    frame->AddRecentFile((dir.path / "x.vdc").string());
    const std::string said = "Settings not saved: " + settingsFile().string() + " is not a regular file";
    EXPECT_TRUE(waitFor([&] { return frame->StatusText().utf8_string() == said; })) << frame->StatusText();
    closeFrame();
    EXPECT_EQ(answers.asked, std::vector<std::string>{"Settings Not Saved|" + said});
}

TEST_F(ShellTest, DatabaseOpensAndTheHistoryCountComesFromTheCore)
{
    fs::path db = dir.path / "w" / "one.vdb";
    fs::create_directories(db.parent_path());
    guitest::writeFile(db.parent_path() / "one.c", "struct S { int a; };\nint f(void) { return 1; }\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "one.vdb", "one.c"}, db.parent_path().string()).code, 0);
    makeFrame();
    ASSERT_TRUE(frame->OpenDatabase(db.string()));
    frame->AddRecentFile(db.string());
    EXPECT_EQ(frame->StatusText(), "Right Click Over an Entity for More Options");
    EXPECT_EQ(frame->OpenSession().title(), "C Database: one");
    EXPECT_GT(frame->OpenSession().loadedEntities(), 0);
    EXPECT_TRUE(frame->OpenSession().searchPaths() && !frame->OpenSession().searchPaths()->empty());
    EXPECT_GT(frame->OpenSession().databaseTime(), 0);
    // Recent entries stand before the separator 999, newest first.
    size_t recentAt = 99, separatorAt = 0;
    frame->FileMenu()->FindChildItem(CMD_RECENT_FIRST, &recentAt);
    frame->FileMenu()->FindChildItem(CMD_EXIT_SEPARATOR, &separatorAt);
    EXPECT_EQ(recentAt + 1, separatorAt);
    EXPECT_EQ(frame->FileMenu()->GetLabel(CMD_RECENT_FIRST).utf8_string(), db.string());
    // With a database open the search and the printing of the entity list are offered.
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_GREP));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_PRINT_ENTITIES));  // printing is built
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(CMD_OPEN_DATABASE));
    std::vector<std::string> files;
    EXPECT_EQ(frame->CollectDatabaseFiles(files), 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]).filename(), "one.c");
    std::string found;
    EXPECT_EQ(frame->LocateSourceFile(files[0], found), 1);
    EXPECT_EQ(found, files[0]);
    // A file moved away is found by its name along the search paths (the database's folder).
    EXPECT_EQ(frame->LocateSourceFile(vlktest::impossiblePath(dir.path, "else/one.c"), found), 1);
    EXPECT_EQ(found, (db.parent_path() / "one.c").string());
    int before = nextHistoryEntry();
    ASSERT_GT(mainiClassListCount(), 0);
    EXPECT_FALSE(mainiClassToHistory(-5));  // appends nothing ...
    EXPECT_EQ(nextHistoryEntry(), before);  // ... so no number is used up
    EXPECT_TRUE(mainiClassToHistory(0));
    EXPECT_EQ(nextHistoryEntry(), before + 1);
    // A close that arrives while the database opens (the opening yields to the toolkit)
    // is refused instead of destroying the frame under the opening.
    frame->GetEventHandler()->QueueEvent(new wxCloseEvent(wxEVT_CLOSE_WINDOW));
    frame->OpenFile(db.string());
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
    EXPECT_EQ(frame->OpenSession().title(), "C Database: one");
    EXPECT_FALSE(RunGuard::active());
    settle();
    EXPECT_TRUE(frame->IsShown());
    // While a run is in progress the database is neither replaced nor closed.
    {
        RunGuard run;
        frame->RunCommand(CMD_RECENT_FIRST);
        EXPECT_EQ(frame->StatusText(), RUNGUARD_REFUSED);
        EXPECT_FALSE(frame->Close(false));
    }
    EXPECT_TRUE(frame->OpenSession().databaseOpen());
}

// ---- The real program ----

struct ProgramTest : testing::Test {
    TempDir dir;
    vlktest::RunOptions options(const std::string &cwd = "")
    {
        vlktest::RunOptions o;
        o.program = std::string(VLK_BIN_DIR) + "/varnlok_c";
        o.env["XDG_CONFIG_HOME"] = (dir.path / "cfg").string();
        // A command socket of its own: a browser of another test (or user session) holding
        // the shared one would be named in the status line these tests read.
        std::filesystem::create_directories(dir.path / "run");
        chmod((dir.path / "run").c_str(), 0700);
        o.env["XDG_RUNTIME_DIR"] = (dir.path / "run").string();
        o.cwd = cwd;
        return o;
    }
    std::vector<std::string> testArgs(std::vector<std::string> more = {})
    {
        std::vector<std::string> a = {"-DEBUG", "gui:quicksplash", "-DEBUG", "gui:selftest"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
};

// "-build" analyses nothing and says so; without its project, like any option without its
// value, a second file name or an unknown option, it is a usage error. Each ends with exit
// code 1 before any window, whether a display is there or not.
TEST_F(ProgramTest, BuildOptionAndCommandLineErrorsEndWithoutAWindow)
{
    const std::string refusal = "builds nothing: the browser does not analyse a project from its command line";
    struct Case {
        std::vector<std::string> args;
        std::string err;  // the start of standard error
    };
    const Case cases[] = {
        {{"-build", "x"}, "error: '-build x' " + refusal},
        {{"a.vdb", "-build", "p.vdc"}, "error: '-build p.vdc' " + refusal},
        {{"-build"}, "error: option '-build' needs a project file\n\nvarnlok_c v"},
        {{"a.vdb", "-build"}, "error: option '-build' needs a project file\n\nvarnlok_c v"},
        {{"-build", ""}, "error: option '-build' needs a project file\n\nvarnlok_c v"},
        {{"a.vdb", "-DEBUG"}, "error: option '-DEBUG' needs a value\n\nvarnlok_c v"},
        {{"a.vdb", "b.vdb"}, "error: unexpected argument 'b.vdb': the browser opens one file\n\nvarnlok_c v"},
    };
    for (bool display : {false, true}) {
        vlktest::RunOptions o = options();
        o.captureErr = true;
        if (!display) {
            o.env["DISPLAY"] = std::nullopt;  // no window could open
            o.env["WAYLAND_DISPLAY"] = std::nullopt;
        }
        for (const Case &c : cases) {
            vlktest::Outcome r = vlktest::run(c.args, o);
            EXPECT_EQ(r.code, 1) << c.args[0] << " display " << display;
            EXPECT_EQ(r.out, "") << c.args[0];
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(dir.path / "cfg"));
}

// The usage, the version and an unknown option are answered before any window: no display
// is needed and no settings are written.
TEST_F(ProgramTest, CommandLineAnsweredWithoutAWindow)
{
    vlktest::RunOptions o = options();
    o.env["DISPLAY"] = std::nullopt;
    o.env["WAYLAND_DISPLAY"] = std::nullopt;
    o.captureErr = true;
    for (const char *ask : {"-h", "-help", "--help"}) {
        vlktest::Outcome r = vlktest::run({ask}, o);
        EXPECT_EQ(r.code, 0) << ask;
        EXPECT_EQ(r.out.rfind("varnlok_c v", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("usage:\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "") << ask;
    }
    vlktest::Outcome version = vlktest::run({"-DEBUG", "gui:quicksplash", "--version"}, o);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "varnlok_c " + std::string(VLK_VERSION) + "\n");
    vlktest::Outcome bad = vlktest::run({"a.vdb", "-bogus"}, o);
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("error: unrecognized option '-bogus'\n\nvarnlok_c v", 0), 0u) << bad.err;
    vlktest::Outcome typo = vlktest::run({"-DEBUG", "guj:quicksplash", "--help"}, o);
    EXPECT_EQ(typo.code, 0);
    EXPECT_EQ(typo.err, "Warning: unknown debug module 'guj' in 'guj:quicksplash'\n");
    EXPECT_FALSE(fs::exists(dir.path / "cfg"));
}

TEST_F(ProgramTest, StartsAtTheDefaultsThenComesBackWhereItWas)
{
    vlktest::Outcome first = vlktest::run(testArgs(), options());
    ASSERT_EQ(first.code, 0) << first.out;
    // The first start: three fifths of the 1280 x 1024 screen's width (at least 800 pixels)
    // and three quarters of its height, centred.
    EXPECT_NE(first.out.find("frame 240 128 800 768 shown\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("splash hidden\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("title Varnlok for C++\n"), std::string::npos);
    EXPECT_NE(first.out.find("item 302 on &About\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("item 221 off Doroz &Evur\n"), std::string::npos) << first.out;
    fs::path ini = dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini";
    std::string text = guitest::readFile(ini);
    EXPECT_NE(text.find("[LOCATOR]\nposx = 240\nposy = 128\nlheight = 768\nlwidth = 800\n"),
              std::string::npos)
        << text;

    guitest::writeFile(ini, "[LOCATOR]\nposx = 100\nposy = 50\nlwidth = 700\nlheight = 500\n");
    vlktest::Outcome second = vlktest::run(testArgs(), options());
    ASSERT_EQ(second.code, 0);
    EXPECT_NE(second.out.find("frame 100 50 700 500 shown\n"), std::string::npos) << second.out;
}

// A browser started while another serves the editor's socket opens its main window beside
// the first one's, not exactly over it (both start from the same saved place).
TEST_F(ProgramTest, ASecondBrowserOpensBesideTheFirst)
{
    vlktest::Outcome first = vlktest::run(testArgs(), options());
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_NE(first.out.find("frame 240 128 800 768 shown\n"), std::string::npos) << first.out;
    // This test holds the socket as a running browser does.
    struct Quiet : ChanLoop, ChanHandler {
        void watch(int, bool, bool) override { }
        void unwatch(int) override { }
        void request(uint64_t, const ChanMessage &) override { }
        void log(const std::string &) override { }
        void notice(int, const std::string &) override { }
    } quiet;
    ChanServer serving(quiet, quiet, chanTopic);
    options();  // the runtime folder
    ASSERT_EQ(serving.start(chanSocketDir((dir.path / "run").c_str(), getuid()), "4242", 0), CHANSRV_SERVING);
    vlktest::Outcome second = vlktest::run(testArgs(), options());
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_NE(second.out.find("frame 272 160 800 768 shown\n"), std::string::npos) << second.out;
}

// A browser started for a test that runs until the test ends it (SIGTERM, at its default in
// the browser whatever this test was started ignoring); its output goes nowhere.
class RunningBrowser {
public:
    // errFile: where its standard error goes ("" nowhere).
    RunningBrowser(const vlktest::RunOptions &o, const std::vector<std::string> &args,
                   const std::string &errFile = "")
    {
        std::vector<std::string> env;
        for (char **e = environ; *e; e++) {
            std::string entry = *e;
            if (!o.env.count(entry.substr(0, entry.find('='))))
                env.push_back(entry);
        }
        for (const auto &[name, value] : o.env)
            if (value)
                env.push_back(name + "=" + *value);
        std::vector<std::string> words = {o.program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> argv, envp;
        for (std::string &w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        for (std::string &e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid, o.program.c_str(), &files, &attr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&files);
    }
    ~RunningBrowser()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    // Whether the program has ended (its status then reaped).
    bool ended()
    {
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
            pid = -1;
        return pid <= 0;
    }
    pid_t pid = -1;
};

// Two browsers open their main windows one beside the other from the same saved place, the
// first at that place: read from the screen itself, since a window manager may put a window
// elsewhere than the program asked.
TEST_F(ProgramTest, TwoBrowsersMainWindowsStandWhereTheyAsked)
{
    const fs::path ini = dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini";
    fs::create_directories(ini.parent_path());
    guitest::writeFile(ini, "[LOCATOR]\nposx = 100\nposy = 50\nlwidth = 700\nlheight = 500\n");
    const vlktest::RunOptions o = options();
    std::vector<wxPoint> at;
    // The main windows shown (the splash has the same title and another size).
    auto mainWindows = [&at] {
        at.clear();
        for (const XgrabRect &r : xgrabWindowsTitled("Varnlok for C++"))
            if (r.width == 700 && r.height == 500)
                at.emplace_back(r.x, r.y);
        std::sort(at.begin(), at.end(), [](const wxPoint &a, const wxPoint &b) { return a.x < b.x; });
        return at;
    };
    auto said = [&at] {
        std::string text;
        for (const wxPoint &p : at) text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        return text;
    };
    RunningBrowser first(o, {"-DEBUG", "gui:quicksplash"});
    ASSERT_GT(first.pid, 0);
    EXPECT_TRUE(waitFor([&] { return mainWindows() == std::vector<wxPoint>{{100, 50}}; })) << said();
    RunningBrowser second(o, {"-DEBUG", "gui:quicksplash"});
    ASSERT_GT(second.pid, 0);
    EXPECT_TRUE(waitFor([&] { return mainWindows() == std::vector<wxPoint>{{100, 50}, {132, 82}}; })) << said();
}

// Started with SIGHUP and SIGINT ignored (nohup, a shell's background job), the browser
// keeps them ignored, handles the signals that were not (it ends by SIGTERM, sent after
// the two), and its window stands meanwhile.
TEST_F(ProgramTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    struct sigaction ignore { }, oldHup { }, oldInt { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &oldHup);
    sigaction(SIGINT, &ignore, &oldInt);
    RunningBrowser browser(options(), {"-DEBUG", "gui:quicksplash"});
    sigaction(SIGHUP, &oldHup, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    ASSERT_GT(browser.pid, 0);
    EXPECT_TRUE(waitFor([] { return !xgrabWindowsTitled("Varnlok for C++").empty(); }));
    // The signals the process ignores and those it catches, from its status.
    auto mask = [&](const std::string &name) {
        std::ifstream status("/proc/" + std::to_string(browser.pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(name + ":", 0) == 0)
                return std::stoull(line.substr(name.size() + 1), nullptr, 16);
        return 0ull;
    };
    auto bit = [](int sig) { return 1ull << (sig - 1); };
    EXPECT_EQ(mask("SigIgn") & (bit(SIGHUP) | bit(SIGINT)), bit(SIGHUP) | bit(SIGINT));
    EXPECT_EQ(mask("SigCgt") & (bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT)), bit(SIGTERM));
    kill(browser.pid, SIGHUP);
    kill(browser.pid, SIGINT);
    kill(browser.pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(browser.pid, &status, 0), browser.pid);
    browser.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << strsignal(WTERMSIG(status));
}

// Started, left through the editor's Exit and started again, each time from the place it
// saved: the main window stands where it was left from the first start on, the place saved
// and the place shown being the same kind (the window's outer corner, with or without a
// window manager's frame around it).
TEST_F(ProgramTest, ComesBackWhereItWasLeftFromTheFirstStartOn)
{
    const vlktest::RunOptions o = options();
    vlktest::RunOptions client = o;
    client.program = std::string(VLK_BIN_DIR) + "/v_client_c";
    client.captureErr = true;
    const fs::path ini = dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini";
    std::vector<XgrabRect> shown;
    auto mainWindow = [&shown] {
        shown.clear();
        for (const XgrabRect &r : xgrabWindowsTitled("Varnlok for C++"))
            if (r.width >= 700)
                shown.push_back(r);
        return shown.size() == 1 && shown[0].x == 240 && shown[0].y == 128 && shown[0].width == 800 &&
               shown[0].height == 768;
    };
    auto said = [&shown] {
        std::string text;
        for (const XgrabRect &r : shown)
            text += " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
                    "x" + std::to_string(r.height);
        return text;
    };
    for (int start = 1; start <= 3; start++) {
        SCOPED_TRACE("start " + std::to_string(start));
        RunningBrowser browser(o, {"-DEBUG", "gui:quicksplash"});
        ASSERT_GT(browser.pid, 0);
        // Its command channel serves before the window shows.
        ASSERT_TRUE(waitFor(mainWindow)) << said();
        ASSERT_TRUE(waitFor([&] { return vlktest::run({"-a", "exit"}, client).code == 0; }));
        ASSERT_TRUE(waitFor([&] { return browser.ended(); }));
        const std::string text = guitest::readFile(ini);
        EXPECT_NE(text.find("[LOCATOR]\nposx = 240\nposy = 128\nlheight = 768\nlwidth = 800\n"),
                  std::string::npos)
            << text;
    }
}

// A box a browser raises as it starts (a damaged database named on its command line) stands
// on that browser's main window, the first browser's and a second's alike: under a window
// manager a box used to be put in the screen's corner.
TEST_F(ProgramTest, AStartupBoxStandsOnItsMainWindow)
{
    guitest::writeFile(dir.path / "a.c", "int main(void) { return 0; }\n");
    guitest::writeFile(dir.path / "files.lst", "a.c\n");
    guitest::writeFile(dir.path / "p.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:p.vdb\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "p.vdc"}, dir.path.string()).code, 0);
    guitest::writeFile(dir.path / "bad.vdb", guitest::readFile(dir.path / "p.vdb").substr(0, 100));
    const vlktest::RunOptions o = options(dir.path.string());
    auto mainWindows = [] {
        std::vector<XgrabRect> found;
        for (const XgrabRect &r : xgrabWindowsTitled("Varnlok for C++"))
            if (r.width >= 700)
                found.push_back(r);
        std::sort(found.begin(), found.end(), [](const XgrabRect &a, const XgrabRect &b) { return a.x < b.x; });
        return found;
    };
    auto centreOf = [](const XgrabRect &r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    auto text = [](const XgrabRect &r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    std::vector<std::unique_ptr<RunningBrowser>> browsers;
    for (size_t n = 1; n <= 2; n++) {
        SCOPED_TRACE("browser " + std::to_string(n));
        browsers.push_back(std::make_unique<RunningBrowser>(o, std::vector<std::string>{"-DEBUG", "gui:quicksplash", (dir.path / "bad.vdb").string()}));
        ASSERT_GT(browsers.back()->pid, 0);
        // The newest browser's window is the one further right (a second cascades from the
        // first); its box is the one raised last, on top. The box may be mapped a moment
        // before it is moved to its place: the test waits for the place.
        std::vector<XgrabRect> boxes, mains;
        EXPECT_TRUE(waitFor([&] {
            boxes = xgrabWindowsTitled("Database Not Opened");
            mains = mainWindows();
            if (boxes.size() != n || mains.size() != n)
                return false;
            const wxPoint box = centreOf(boxes.back()), main = centreOf(mains.back());
            return std::abs(box.x - main.x) <= 100 && std::abs(box.y - main.y) <= 100;
        })) << boxes.size() << " boxes, " << mains.size() << " main windows"
            << (boxes.empty() || mains.empty() ? "" : ": " + text(boxes.back()) + " on " + text(mains.back()));
    }
}

// The windows of a project's journey open and close without a warning or critical of the
// toolkit on standard error: the main window at start, a File Browser, Doroz Evur, the
// Analyze window and the class browser, opened through the editor's channel as a user's
// editor opens them.
TEST_F(ProgramTest, WindowsOpenWithoutToolkitWarnings)
{
    const fs::path proj = dir.path / "proj";
    fs::create_directories(proj);
    guitest::writeFile(proj / "shape.cpp", "class Shape {\npublic:\n    virtual ~Shape();\n    int area() const;\n};\n"
                                           "Shape::~Shape() { }\nint Shape::area() const { return 0; }\n");
    guitest::writeFile(proj / "files.lst", "shape.cpp\n");
    guitest::writeFile(proj / "p.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:p.vdb\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "p.vdc"}, proj.string()).code, 0);
    const vlktest::RunOptions o = options(proj.string());
    const std::string errFile = (dir.path / "browser.err").string();
    RunningBrowser browser(o, {"-DEBUG", "gui:quicksplash", (proj / "p.vdc").string()}, errFile);
    ASSERT_GT(browser.pid, 0);
    vlktest::RunOptions client = o;
    client.program = std::string(VLK_BIN_DIR) + "/v_client_c";
    client.captureErr = true;
    // Its command channel serves before the window shows; asked sooner, the client would
    // start a browser of its own. It carries a request out once it has its project open.
    EXPECT_TRUE(waitFor([] { return !xgrabWindowsTitled("Varnlok for C++").empty(); }));
    vlktest::Outcome opened;
    ASSERT_TRUE(waitFor([&] {
        return (opened = vlktest::run({"-f", "shape.cpp", "-a", "viewsource"}, client)).code == 0;
    })) << opened.err;
    const std::vector<std::vector<std::string>> requests = {
        {"-a", "hypergrep"},
        {"-c", "Shape", "-a", "browseclass"},
    };
    for (const auto &r : requests) {
        vlktest::Outcome done = vlktest::run(r, client);
        EXPECT_EQ(done.code, 0) << r[r.size() - 1] << ": " << done.err;
    }
    // Each window on the screen before the browser is left.
    const std::string titles[] = {"File: " + (proj / "shape.cpp").string(), "Doroz Evur",
                                  "Class Browser: Shape"};
    for (const std::string &title : titles)
        EXPECT_TRUE(waitFor([&] { return !xgrabWindowsTitled(title.c_str()).empty(); })) << title;
    // The Analyze window last: an analysis closes the views.
    EXPECT_EQ(vlktest::run({"-a", "analyze"}, client).code, 0);
    EXPECT_TRUE(waitFor([] { return !xgrabWindowsTitled("Analyze Project: p").empty(); }));
    // Refused while the analysis runs.
    EXPECT_TRUE(waitFor([&] { return vlktest::run({"-a", "exit"}, client).code == 0; }));
    ASSERT_TRUE(waitFor([&] { return browser.ended(); }));
    const std::string err = guitest::readFile(errFile);
    EXPECT_EQ(err.find("Gtk-"), std::string::npos) << err;
    EXPECT_EQ(err.find("GLib-"), std::string::npos) << err;
}

// The editor's "configure" brings the browser forward and its Project Configuration window
// in front of the main window, the window the user types into next: read from the screen's
// stacking order, and from the window manager's active window where one manages the screen.
TEST_F(ProgramTest, ConfigureFromTheEditorComesUpInFront)
{
    const fs::path proj = dir.path / "proj";
    fs::create_directories(proj);
    guitest::writeFile(proj / "a.c", "int main(void) { return 0; }\n");
    guitest::writeFile(proj / "files.lst", "a.c\n");
    guitest::writeFile(proj / "p.vdc", "Version:1.2.7\nSourceListfile:files.lst\nDbFilename:p.vdb\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "p.vdc"}, proj.string()).code, 0);
    // A size of its own tells this browser's main window from others on the screen.
    const fs::path ini = dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini";
    fs::create_directories(ini.parent_path());
    guitest::writeFile(ini, "[LOCATOR]\nposx = 60\nposy = 40\nlwidth = 720\nlheight = 520\n");
    const vlktest::RunOptions o = options(proj.string());
    RunningBrowser browser(o, {"-DEBUG", "gui:quicksplash", (proj / "p.vdc").string()});
    ASSERT_GT(browser.pid, 0);
    vlktest::RunOptions client = o;
    client.program = std::string(VLK_BIN_DIR) + "/v_client_c";
    client.captureErr = true;
    auto mainWindows = [] {
        std::vector<XgrabRect> found;
        for (const XgrabRect &r : xgrabWindowsTitled("Varnlok for C++"))
            if (r.width == 720 && r.height == 520)
                found.push_back(r);
        return found;
    };
    EXPECT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    vlktest::Outcome asked;
    ASSERT_TRUE(waitFor([&] {
        return (asked = vlktest::run({"-p", (proj / "p.vdc").string(), "-a", "configure"}, client)).code == 0;
    })) << asked.err;
    const std::string title = "Project Configuration for \"" + (proj / "p.vdc").string() + "\"";
    std::vector<XgrabRect> configs, mains;
    std::string active;
    EXPECT_TRUE(waitFor([&] {
        configs = xgrabWindowsTitled(title.c_str());
        mains = mainWindows();
        active = xgrabActiveTitle();
        return configs.size() == 1 && mains.size() == 1 && configs[0].stack > mains[0].stack &&
               (!xgrabWindowManaged() || active == title);
    })) << configs.size() << " configuration windows, " << mains.size() << " main windows"
        << (configs.size() == 1 && mains.size() == 1
                ? ": stacked " + std::to_string(configs[0].stack) + " over " + std::to_string(mains[0].stack)
                : std::string())
        << "; active \"" << active << "\"";
    EXPECT_TRUE(waitFor([&] { return vlktest::run({"-a", "exit"}, client).code == 0; }));
    EXPECT_TRUE(waitFor([&] { return browser.ended(); }));
}

TEST_F(ProgramTest, OpensADatabaseNamedRelativeToTheWorkingDirectory)
{
    fs::create_directories(dir.path / "w");
    guitest::writeFile(dir.path / "w" / "one.c", "struct S { int a; };\nint f(void) { return 1; }\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "one.vdb", "one.c"}, (dir.path / "w").string()).code, 0);
    vlktest::Outcome r = vlktest::run(testArgs({"one.vdb"}), options((dir.path / "w").string()));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("database C Database: one\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status Right Click Over an Entity for More Options\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("item 221 on Doroz &Evur\n"), std::string::npos) << r.out;
    std::string text = guitest::readFile(dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini");
    EXPECT_NE(text.find("[PAST_PROJECTS]\n0 = " + (dir.path / "w" / "one.vdb").string() + "\n"),
              std::string::npos)
        << text;
}

TEST_F(ProgramTest, OpensAProjectWhosePathsAreRelativeToItsFolder)
{
    // As the example project: the sources and the database named from the project's folder.
    fs::create_directories(dir.path / "proj" / "src");
    fs::create_directories(dir.path / "out");
    guitest::writeFile(dir.path / "proj" / "src" / "one.c", "int one(void) { return 1; }\n");
    guitest::writeFile(dir.path / "proj" / "files.lst", "src/one.c\n");
    guitest::writeFile(dir.path / "proj" / "p.vdc", "SourceListfile:files.lst\nDbFilename:../out/p.vdb\n"
                                                    "TextFilename:../out/p.txt\nHtmlDirname:../out/html\n"
                                                    "SepPrefix:../out/p\nVersion:1.2.7\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "p.vdc"}, (dir.path / "proj").string()).code, 0);
    ASSERT_TRUE(fs::exists(dir.path / "out" / "p.vdb"));
    vlktest::Outcome r = vlktest::run(testArgs({"proj/p.vdc"}), options(dir.path.string()));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("database C Database: p\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("item 103 on &Close Project\n"), std::string::npos) << r.out;
    std::string text = guitest::readFile(dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini");
    EXPECT_NE(text.find("0 = " + (dir.path / "proj" / "p.vdc").string() + "\n"), std::string::npos)
        << text;
    // The recent list survives a restart.
    vlktest::Outcome again = vlktest::run(testArgs(), options(dir.path.string()));
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("item 801 on " + (dir.path / "proj" / "p.vdc").string() + "\n"),
              std::string::npos)
        << again.out;
}

}  // namespace
