// Window tests of the client's actions in the main frame, the preferences windows, the
// Configurations dialog and the user tools they set up, run under Xvfb (xvfb-test): the
// main frame opens a project over a database vlkc writes from data/locator, kept in a
// folder whose name holds a blank and a quote; screen grabs of each dialog go to
// build/gui-shots for a person to look at.
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "gui/classbrowser.h"
#include "gui/cmdserver.h"
#include "gui/configdlg.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "guicore/inifile.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "gui/printouts.h"
#include "guicore/views.h"
#include "gui/prefsdlg.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guitest.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;
using wintest::grab;
using wintest::settle;
using wintest::waitFor;
using Lines = std::vector<std::string>;

// Answers every modal dialog (message boxes included) at once, keeping its message.
class AnswerDialogs : public wxModalDialogHook {
public:
    // Whatever Enter returns becomes ShowModal's result, and the dialog is never shown; wxID_OK
    // unless a test sets another answer.
    int answer = wxID_OK;
    // One entry per dialog: its title, followed by ": " and the message for a message box.
    std::vector<std::string> seen;
    // The hook is active only while this object lives, so a test scopes it by declaring it
    // locally.
    AnswerDialogs() { Register(); }
    ~AnswerDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog *dialog) override
    {
        seen.push_back(dialog->GetTitle().utf8_string());
        // Only a message box has a message to add; other dialogs are kept by title alone.
        if (auto *box = dynamic_cast<wxMessageDialogBase *>(dialog))
            seen.back() += ": " + box->GetMessage().utf8_string();
        return answer;
    }
    void Exit(wxDialog *) override { }
};

// Reads every line of a file; a missing file gives an empty list, since the stream fails at once.
Lines readLines(const fs::path &p)
{
    Lines out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct PrefsWindow : testing::Test {
    TempDir dir;
    fs::path src;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *main = nullptr;
    // Every (text, caption) report the command layer makes, in order; a test clears it before each
    // step it checks.
    std::vector<std::pair<std::string, std::string>> reports;

    void SetUp() override
    {
        // Settings go under this temporary folder; the browser's file ends up at
        // cfg/varnlok_c/varnlok_c.ini.
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        // The folder name holds a blank and a quote, so a tool or browser argument that is split
        // or quoted badly shows up in the checks.
        src = dir.path / "my src's";
        fs::create_directories(src);
        fs::path data = fs::path(VLK_SOURCE_DIR) / "tests" / "gui" / "data" / "locator";
        for (const auto &f : fs::directory_iterator(data)) fs::copy(f.path(), src / f.path().filename());
        // vlkc builds the database inside the copied data folder from its file list; every test
        // needs it open.
        ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "locator.vdb", "-f", "files.lst"}, src.string()).code, 0);
        guitest::writeFile(src / "fix.vdc", "Language:2\nLanguageExtC:c h\nLanguageExtCpp:cpp cxx cc C hpp\n"
                                            "SourceListfile:files.lst\nDbFilename:locator.vdb\n");
        shellStartServices();
        main = new MainFrame(nullptr, 0, 0, 640, 600, nullptr);
        theReadyMainFrame = main;
        main->Show();
        // Set before the project is opened, so the open below already sees it.
        main->Settings()->WriteInt("ONPROJECTOPEN", "verify_files", 0);
        // Reports land in reports, where the tests read them.
        cmdReportHook = [this](const std::string &text, const std::string &caption) {
            reports.push_back({text, caption});
        };
        main->OpenFile((src / "fix.vdc").string());
        settle();
        ASSERT_TRUE(main->ProjectOpen());
        ASSERT_TRUE(main->OpenSession().databaseOpen());
    }
    void TearDown() override
    {
        // Both hooks capture this test's state and are reset, so nothing calls into a destroyed
        // fixture after the test ends.
        cmdReportHook = nullptr;
        locatorPopupChooser = nullptr;
        if (main) main->Close(true);
        settle();
    }
    // Builds client command values; a null file or class leaves its has-flag false, so the action
    // sees no such field.
    CommandValues values(const char *action, const char *file, const char *cls)
    {
        CommandValues v;
        v.hasAction = true;
        v.action = action;
        if (file) {
            v.hasFile = true;
            v.file = file;
        }
        if (cls) {
            v.hasClass = true;
            v.cls = cls;
        }
        return v;
    }
    std::string lastTitle(WindowList &list)
    {
        std::string title;
        // Titles are counted from 1, so the count is the last window's index.
        list.titleAt(list.count(), title);
        return title;
    }
    // A tool script that writes each argument it gets on a line of its own.
    std::string recorder(const fs::path &out)
    {
        // The script's own path holds a blank as well.
        fs::path script = dir.path / "record tool";
        // Written aside and renamed: the file appears whole.
        guitest::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() +
                                       ".part' && /bin/mv '" + out.string() + ".part' '" + out.string() + "'\n");
        // Without the execute bit the script could not be started as a tool or browser.
        chmod(script.c_str(), 0755);
        return script.string();
    }
    // The tool's file appears once it has run: waited for, the process may start late.
    static bool waitForFile(const fs::path &p)
    {
        // The tool runs as its own process, so its file is polled for instead of being expected at
        // once.
        return wintest::waitFor([&] { return fs::exists(p); });
    }
};

TEST_F(PrefsWindow, ClientActionsOpenTheirWindowsOrSayWhy)
{
    struct Case {
        const char *action, *file, *cls;
        int drawings, browsers;  // windows opened
        const char *titleHas;    // in the new window's title
        const char *report;      // else the report
    } cases[] = {
        {"viewincludeby", "shapes.h", nullptr, 1, 0, "shapes.h", nullptr},
        {"viewinclude", "main.cpp", nullptr, 1, 0, "main.cpp", nullptr},
        {"viewdeclaration", "shapes.cpp", nullptr, 1, 0, "shapes.cpp", nullptr},
        {"VIEWSOURCE", "shapes.cpp", nullptr, 0, 1, "shapes.cpp", nullptr},
        {"viewsource", nullptr, "Shape", 0, 1, "shapes.h", nullptr},
        {"viewincludeby", "main.cpp", nullptr, 0, 0, nullptr,
         "File is not included by any files in the project, no drawing to show"},
        {"viewsource", "nothere.c", nullptr, 0, 0, nullptr, "File \"nothere.c\" was not found in the current project"},
        {"viewsource", "shapes.cpp", "Nope", 0, 1, "shapes.cpp", "Class \"Nope\" was not found in the current project"},
        {"xref", "shapes.cpp", nullptr, 0, 0, nullptr, "There is no XRef for the given file"},
        {"xref", nullptr, "Shape", 1, 0, "Shape", nullptr},
        {"viewbase", nullptr, "Shape", 0, 0, nullptr, "There are no Base Classes for the given class"},
        {"viewderived", nullptr, "Shape", 0, 0, nullptr, "There are no Derived Classes for the given class"},
    };
    // Window counts are taken before each action, so each case checks only the windows it opened.
    for (const Case &c : cases) {
        reports.clear();
        int drawings = viewWindows(ViewFamily::Drawing).count(), browsers = viewWindows(ViewFamily::FileBrowser).count();
        cmdDoClientAction(*main, values(c.action, c.file, c.cls));
        settle();
        EXPECT_EQ(viewWindows(ViewFamily::Drawing).count() - drawings, c.drawings) << c.action;
        EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count() - browsers, c.browsers) << c.action;
        if (c.titleHas) {
            // The list checked is the drawings' when the case opens a drawing, else the file
            // browsers'.
            WindowList &list = c.drawings ? viewWindows(ViewFamily::Drawing) : viewWindows(ViewFamily::FileBrowser);
            EXPECT_NE(lastTitle(list).find(c.titleHas), std::string::npos) << c.action << ": " << lastTitle(list);
        }
        // A case with a report must make exactly one report. The "Nope" case both opens the file
        // and reports the missing class.
        if (c.report) {
            ASSERT_EQ(reports.size(), 1u) << c.action;
            EXPECT_EQ(reports[0].first, c.report);
        } else {
            EXPECT_TRUE(reports.empty()) << c.action << ": " << reports[0].first;
        }
    }
    // "viewsourcedecl": a class browser on the class's Source page.
    cmdDoClientAction(*main, values("viewsourcedecl", nullptr, "shape"));
    settle();
    // The class was named in lower case and is still found; exactly one class browser opened.
    ASSERT_EQ(viewWindows(ViewFamily::ClassBrowser).count(), 1);
    ASSERT_NE(currentClassBrowser, nullptr);
    EXPECT_EQ(currentClassBrowser->currentTab(), CLSBR_TAB_SOURCE);
    ASSERT_NE(currentClassBrowser->sourceView(), nullptr);
    EXPECT_NE(currentClassBrowser->sourceView()->fileName().find("shapes.h"), std::string::npos)
        << currentClassBrowser->sourceView()->fileName();
    EXPECT_EQ(currentClassBrowser->sourceView()->model.namedLine, 2);  // "class Shape {"
    currentClassBrowser->Close(true);
    settle();
    // An action that opens a class browser titles it after the class.
    cmdDoClientAction(*main, values("browseclass", nullptr, "Shape"));
    settle();
    ASSERT_EQ(viewWindows(ViewFamily::ClassBrowser).count(), 1);
    std::string classTitle;
    viewWindows(ViewFamily::ClassBrowser).titleAt(1, classTitle);
    EXPECT_EQ(classTitle, "Class Browser: Shape");
    // Each grep action adds one window, with or without a class given.
    int searches = viewWindows(ViewFamily::Grep).count();
    cmdDoClientAction(*main, values("hypergrep", nullptr, nullptr));
    settle();
    EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), searches + 1);
    cmdDoClientAction(*main, values("hypergrepfor", nullptr, "Shape"));
    settle();
    EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), searches + 2);
    // "Configure" opens and shows the project configuration window.
    cmdDoClientAction(*main, values("Configure", nullptr, nullptr));
    settle();
    ASSERT_NE(toolWindow(ToolWindow::ProjectConfig), nullptr);
    EXPECT_TRUE(toolWindow(ToolWindow::ProjectConfig)->IsShown());
    // Every view is closed, so later tests start without these windows.
    main->CloseAllViews();
    settle();
}

// Every menu command the README names as "Menu > Item" (or "Menu > Submenu > Item") is an
// item of that menu in one of the browser's windows: the main window, a File Browser, a
// drawing, a class browser and a Doroz Evur window, as their menu bars hold them.
TEST_F(PrefsWindow, MenuNamesOfTheReadmeAreThoseOfTheWindows)
{
    // Opens a File Browser, a drawing, a class browser and a grep window, so their menu bars are
    // present beside the main window's.
    cmdDoClientAction(*main, values("viewsource", "shapes.cpp", nullptr));
    cmdDoClientAction(*main, values("xref", nullptr, "Shape"));
    cmdDoClientAction(*main, values("browseclass", nullptr, "Shape"));
    cmdDoClientAction(*main, values("hypergrep", nullptr, nullptr));
    settle();
    // Menus by their titles, each with its items' labels (mnemonics and accelerators taken
    // out), over every window's menu bar; a submenu under its item's label.
    std::map<std::string, std::set<std::string>> menus;
    // Collects each menu's item labels under its title; a submenu is collected under "Title >
    // Item", so a chain of names can be followed.
    std::function<void(const std::string &, wxMenu *)> take = [&](const std::string &title, wxMenu *menu) {
        for (wxMenuItem *item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            // GetLabelText removes mnemonics and accelerators, so labels match the README's plain
            // words.
            const std::string label = wxMenuItem::GetLabelText(item->GetItemLabel()).utf8_string();
            menus[title].insert(label);
            if (item->GetSubMenu())
                take(title + " > " + label, item->GetSubMenu());
        }
    };
    // Every top-level frame with a menu bar counts; the main window and the four just opened make
    // at least 5.
    int bars = 0;
    for (wxWindow *w : wxTopLevelWindows)
        if (auto *frame = dynamic_cast<wxFrame *>(w); frame && frame->GetMenuBar()) {
            bars++;
            wxMenuBar *bar = frame->GetMenuBar();
            for (size_t k = 0; k < bar->GetMenuCount(); k++)
                take(wxMenuItem::GetLabelText(bar->GetMenuLabel(k)).utf8_string(), bar->GetMenu(k));
        }
    EXPECT_GE(bars, 5);
    // The README's text as one line; a name is its words that begin with a capital letter.
    std::string text;
    // Lines are joined with blanks, so a name broken over two README lines still matches.
    for (const std::string &line : readLines(fs::path(VLK_SOURCE_DIR) / "README.md"))
        text += line + " ";
    std::vector<std::string> checked;
    // Each " > " in the text is a possible menu path; the word before it must be a known menu
    // title.
    for (size_t at = text.find(" > "); at != std::string::npos; at = text.find(" > ", at + 3)) {
        // The title is the word just before " > ". With no blank before it, rfind gives npos and
        // start + 1 wraps to 0, the text's start.
        size_t start = text.rfind(' ', at - 1);
        std::string path = text.substr(start + 1, at - start - 1);
        // A title may follow an opening bracket, quote or backtick, which are dropped.
        path.erase(0, path.find_first_not_of("(\"`"));
        if (!menus.count(path) || path.empty())
            continue;  // not a menu title here ("x > y" in a shell line, a later step of a chain)
        // Follows a chain such as "Menu > Submenu > Item": each step's item is checked against the
        // menu its path names so far.
        size_t next = at;
        while (next != std::string::npos && text.compare(next, 3, " > ") == 0) {
            size_t word = next + 3, end = word;
            std::string item;
            // An item is a run of words starting with capitals. "File > Open Project." gives
            // "Open", then "Project", which stops at the full stop.
            while (end < text.size() && std::isupper((unsigned char)text[end])) {
                // At the text's end find_first_of gives npos; substr then takes the rest, and the
                // check just below ends the run.
                size_t stop = text.find_first_of(" ,;.()`\"", end);
                std::string w = text.substr(end, stop - end);
                item += (item.empty() ? "" : " ") + w;
                end = stop;
                // Anything but a single blank after a word ends the item, so a comma or a bracket
                // closes it.
                if (end >= text.size() || text[end] != ' ')
                    break;
                end++;
            }
            // A word in lower case right after " > " is no item, so the chain ends there.
            if (item.empty())
                break;
            EXPECT_TRUE(menus[path].count(item)) << "README names \"" << path << " > " << item
                                                 << "\", which no window's menu holds";
            checked.push_back(path + " > " + item);
            path += " > " + item;
            // A further step counts only if its " > " follows the item directly; any later " > "
            // is left to the outer scan.
            next = text.find(" > ", word);
            if (next != word + item.size())
                break;
        }
    }
    // More than 20 names must be checked, so a scan that quietly found nothing fails.
    EXPECT_GT(checked.size(), 20u);
    main->CloseAllViews();
    settle();
}

TEST_F(PrefsWindow, EditorSelectionSelectsTheEntityInTheLocator)
{
    LocatorModel &m = main->Locator()->Model();
    int followed = 0;
    // The subscription holds the history entry of the selection sent out; it ends when heard is
    // reset, before the later syncs.
    HubLink heard = theHub().entitySelected.subscribe([&](const EntitySelection &s) { followed = s.entry; });
    // A selection that holds only a name.
    cmdSyncToEditorSelection(*main, cmdParseSelection("countShapes"));
    heard.reset();
    EXPECT_EQ(m.selectedRow, 0);
    EXPECT_EQ(m.cellText(0, 0), "countShapes");
    // The search field takes the name, which is how the locator found it.
    EXPECT_EQ(main->Locator()->searchText->GetValue(), "countShapes");
    ASSERT_GT(followed, 0);  // recorded in the history and told with no synchronised view open
    EXPECT_STREQ(mainiHistoryShortName(followed), "countShapes");
    // A selection with a file path and two numbers after the name; the locator must select a row
    // whose first cell names area.
    cmdSyncToEditorSelection(*main, cmdParseSelection("area " + (src / "shapes.cpp").string() + " 5 12"));
    ASSERT_GE(m.selectedRow, 0);
    EXPECT_NE(m.cellText(m.selectedRow, 0).find("area"), std::string::npos);
    // A synchronised File Browser follows the selection to the entity's source.
    FileBrowserFrame *follower = openFileBrowserAt((src / "main.cpp").string(), 1, "");
    follower->setSync(true);
    cmdSyncToEditorSelection(*main, cmdParseSelection("countShapes"));
    settle();
    EXPECT_NE(follower->listTitle().find("shapes.cpp"), std::string::npos) << follower->listTitle();
    follower->Close(true);
    settle();
    // A name not listed is refused and the locator keeps what it showed.
    const int shown = m.shownCount(), selected = m.selectedRow;
    cmdSyncToEditorSelection(*main, cmdParseSelection("noSuchName"));
    EXPECT_EQ(m.shownCount(), shown);
    EXPECT_EQ(m.selectedRow, selected);
    EXPECT_EQ(main->Locator()->searchText->GetValue(), "countShapes");
    // The refusal is said in the status line.
    EXPECT_EQ(main->StatusText().utf8_string(), "No entity \"noSuchName\" is listed");
}

TEST_F(PrefsWindow, ConfigurationsAddsAToolThatThePopupStartsWithItsArguments)
{
    fs::path out = dir.path / "args.txt";
    std::string script = recorder(out);
    {
        // Shown without a modal loop, so the test can drive its pages directly.
        ConfigurationsDialog dialog(main);
        dialog.Show();
        ExternalToolsPanel *tools = dialog.toolsPage;
        // A new tool is listed at once and starts with its popup box ticked.
        tools->NewTool();
        EXPECT_EQ(tools->toolList->GetCount(), 1u);
        EXPECT_TRUE(tools->popupBox->GetValue());
        tools->menuText->SetValue("Record");
        // The command is quoted because the script path holds a blank; "--from-popup" is a fixed
        // first argument ahead of the parameters.
        tools->commandText->SetValue("\"" + script + "\" --from-popup");
        // The parameters become two more arguments: the declaring file's path and "+" followed by
        // its line.
        tools->parameterText->SetValue("$DeclFile +$DeclLine");
        EXPECT_TRUE(tools->applyButton->IsEnabled());
        // Apply stores the tool, disables itself until the next change and adds the ticked tool to
        // the popup list.
        tools->Apply();
        EXPECT_FALSE(tools->applyButton->IsEnabled());
        EXPECT_EQ(dialog.popupPage->popupList->GetCount(), 1u);
        settle();
        grab(&dialog, "configurations-tools");
        // Page 1 is the popup page, grabbed on its own.
        dialog.notebook->SetSelection(1);
        settle();
        grab(&dialog, "configurations-popup");
        tools->ShowHelp();
        settle();
        grab(tools->helpFrame, "tool-parameters-help");
        // The dialog is hidden before its block ends and destroys it.
        dialog.Hide();
    }
    // Read from the file on disk, so Apply must have written through to it.
    IniFile back("varnlok_c", (dir.path / "cfg" / "varnlok_c").string(), 1);
    std::string menu, popup;
    EXPECT_TRUE(back.ReadString("TOOL_MENU", "1", menu));
    EXPECT_EQ(menu, "Record");
    EXPECT_TRUE(back.ReadString("POPUP_TOOL_MENU", "1", popup));
    // Popup slot 1 holds tool number 1.
    EXPECT_EQ(popup, "1");

    // The locator's popup offers it for an entity and starts it without a shell.
    ASSERT_EQ(main->Locator()->SelectByName("countShapes", nullptr, 0, 0), 0);
    std::vector<MenuItem> seen;
    // The chooser records the items offered and picks 3001. Ids follow the tool's number, 3001 for
    // tool 1, as the drawing test shows too.
    locatorPopupChooser = [&](const std::vector<MenuItem> &items) {
        seen = items;
        return 3001;
    };
    // EntityPopup returns the chosen id; the tool starts from it.
    EXPECT_EQ(main->Locator()->Grid()->EntityPopup(0, 0, wxPoint(5, 5)), 3001);
    ASSERT_TRUE(waitForFile(out));
    Lines args = readLines(out);
    // Three lines: the fixed argument, the file path and the "+line" argument.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "--from-popup");
    EXPECT_EQ(fs::path(args[1]).parent_path(), src) << args[1];  // one argument, blank and quote kept
    EXPECT_EQ(args[2].substr(0, 1), "+");
    // The status line says the command was sent.
    EXPECT_NE(main->StatusText().utf8_string().find("Sent Command: "), std::string::npos);
}

TEST_F(PrefsWindow, ADrawingsPopupStartsATool)
{
    fs::path out = dir.path / "drawing-args.txt";
    // Tool 1 has no command and uses $CurFile; a drawing has no current file, so its item must be
    // disabled.
    main->Settings()->WriteString("TOOL_MENU", "1", "Needs a click");
    main->Settings()->WriteString("TOOL_PARAMETER", "1", "$CurFile");
    // The "&" in the name must show literally in the menu.
    main->Settings()->WriteString("TOOL_MENU", "2", "Rec & co");
    main->Settings()->WriteString("TOOL_COMMAND", "2", recorder(out));
    main->Settings()->WriteString("TOOL_PARAMETER", "2", "$DeclFile:$DeclLine");
    // The popup order is reversed: slot 1 holds tool 2 and slot 2 holds tool 1. The ids still
    // follow the tool numbers.
    main->Settings()->WriteInt("POPUP_TOOL_MENU", "1", 2);
    main->Settings()->WriteInt("POPUP_TOOL_MENU", "2", 1);
    cmdDoClientAction(*main, values("viewinclude", "main.cpp", nullptr));
    settle();
    std::vector<DrawingFrame *> open = drawingFramesOpen();
    ASSERT_EQ(open.size(), 1u);
    DrawingCanvas *canvas = open[0]->canvas;
    ASSERT_FALSE(canvas->model.tree.nodes.empty());
    // Node 0 is the drawing's root, main.cpp, which the click aims at.
    const DrawNode &root = canvas->model.tree.nodes.at(0);
    std::string label;
    // It starts true, so only a disabled item found turns it false; if the item were missing the
    // check would fail.
    bool clickToolEnabled = true;
    drawingPopupChooser = [&](wxMenu &menu) {
        if (wxMenuItem *item = menu.FindItem(3001))
            clickToolEnabled = item->IsEnabled();
        if (wxMenuItem *item = menu.FindItem(3002))
            label = item->GetItemLabel().utf8_string();
        // 3002 is tool 2, the recorder.
        return 3002;
    };
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    event.SetEventObject(canvas);
    // The node's centre in drawing coordinates, moved into window coordinates by subtracting the
    // scroll offset.
    event.m_x = (root.left + root.right) / 2 - canvas->scrollX();
    event.m_y = (root.top + root.bottom) / 2 - canvas->scrollY();
    event.m_rightDown = true;
    canvas->GetEventHandler()->ProcessEvent(event);
    drawingPopupChooser = nullptr;
    // The menu label doubles the "&", so it shows as one "&" and not as a mnemonic.
    EXPECT_EQ(label, "Rec && co");
    EXPECT_FALSE(clickToolEnabled);  // a drawing has no clicked source place
    ASSERT_TRUE(waitForFile(out));
    Lines args = readLines(out);
    ASSERT_EQ(args.size(), 1u);
    // One argument, since "$DeclFile:$DeclLine" has no blank: main.cpp's path followed by a colon
    // and the line.
    EXPECT_EQ(args[0].substr(0, (src / "main.cpp").string().size()), (src / "main.cpp").string()) << args[0];
    main->CloseAllViews();
    settle();
}

TEST_F(PrefsWindow, DeletingAToolRenumbersThePopup)
{
    // Tools T1 to T3. Slot 4 - n holds tool n, so slot 1 is T3, slot 2 is T2 and slot 3 is T1.
    for (int n = 1; n <= 3; n++) {
        main->Settings()->WriteString("TOOL_MENU", std::to_string(n), "T" + std::to_string(n));
        main->Settings()->WriteInt("POPUP_TOOL_MENU", std::to_string(4 - n), n);
    }
    ConfigurationsDialog dialog(main);
    dialog.toolsPage->toolList->SetSelection(0);
    dialog.toolsPage->SelectTool(0);
    // Deleting T1, which sat in slot 3, leaves two tools and two popup slots.
    dialog.toolsPage->DeleteCurrent();
    EXPECT_EQ(dialog.toolsPage->toolList->GetCount(), 2u);
    ASSERT_EQ(dialog.popupPage->popupList->GetCount(), 2u);
    EXPECT_EQ(dialog.popupPage->popupList->GetString(0), "T3");
    EXPECT_EQ(dialog.popupPage->popupList->GetString(1), "T2");
    int first = 0, second = 0;
    main->Settings()->ReadInt("POPUP_TOOL_MENU", "1", first);
    main->Settings()->ReadInt("POPUP_TOOL_MENU", "2", second);
    // The tools are renumbered: T2 becomes 1 and T3 becomes 2. Slot 1 now holds 2 (T3) and slot 2
    // holds 1 (T2), keeping their order.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(PrefsWindow, ConfigurationsNewTwiceOkayAndMoves)
{
    ConfigurationsDialog dialog(main);
    ExternalToolsPanel *tools = dialog.toolsPage;
    PopupMenuConfigPanel *popup = dialog.popupPage;
    tools->NewTool();
    tools->NewTool();  // the first is written now, as it stands
    EXPECT_EQ(tools->toolList->GetCount(), 2u);
    // Tools are numbered from 1; the second New makes tool 2 the current one.
    EXPECT_EQ(tools->currentTool, 2);
    std::string menu;
    EXPECT_TRUE(main->Settings()->ReadString("TOOL_MENU", "1", menu));
    EXPECT_EQ(menu, "New Tool Menu Item");
    // Tool 2 is not written until it is left or confirmed.
    EXPECT_FALSE(main->Settings()->ReadString("TOOL_MENU", "2", menu));
    // Okay writes the selected tool's texts but not its popup box.
    tools->menuText->SetValue("Second");
    // The list follows the typed text at once, before anything is stored.
    EXPECT_EQ(tools->toolList->GetString(1), "Second");
    // ShowModal blocks, so the layout checks and the Okay press run from a timer inside the modal
    // loop.
    wxTimer okay;
    std::vector<std::string> clipped;
    int ticks = 0;
    okay.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        // Sized by its sizers: every control of the Tools page shows whole, once GTK has laid
        // the dialog out (polled, at most 10 s).
        clipped.clear();
        // The dialog's client area in screen coordinates, the same frame as each control's
        // rectangle.
        wxRect client(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize());
        for (wxWindow *w : std::initializer_list<wxWindow *>{tools->applyButton, tools->popupBox, tools->helpButton,
                                                             tools->parameterText, dialog.okayButton, dialog.cancelButton}) {
            wxRect r(w->GetScreenPosition(), w->GetSize());
            // A control is clipped when it lies outside the client area or is smaller than its own
            // minimum size.
            if (!client.Contains(r) || r.width < w->GetEffectiveMinSize().x || r.height < w->GetEffectiveMinSize().y)
                clipped.push_back(w->GetLabel().utf8_string() + " at " + std::to_string(r.x) + "," +
                                  std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height));
        }
        // It retries every 100 ms for up to 100 ticks, 10 s. It then grabs the dialog and presses
        // Okay anyway, so the modal loop always ends.
        if (!clipped.empty() && ++ticks < 100)
            return;
        okay.Stop();
        grab(&dialog, "configurations-modal");
        dialog.OnOkay();
    });
    okay.Start(100);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(clipped.empty()) << clipped.front();
    EXPECT_TRUE(main->Settings()->ReadString("TOOL_MENU", "2", menu));
    EXPECT_EQ(menu, "Second");
    // The popup section holds no entry, since Okay leaves the popup box unstored: -1 here, against
    // 1 once an entry is added below.
    EXPECT_EQ(main->Settings()->CountEntries("POPUP_TOOL_MENU"), -1);

    // Add both to the popup, then move: nothing moves past either end.
    popup->LoadLists();
    for (int i = 0; i < 2; i++) {
        popup->availableList->SetSelection(i);
        popup->Add();
    }
    ASSERT_EQ(popup->popupList->GetCount(), 2u);
    popup->popupList->SetSelection(1);
    // Moving the last entry down leaves it where it is.
    popup->Move(1);
    EXPECT_EQ(popup->popupList->GetString(1), "Second");
    popup->Move(-1);
    EXPECT_EQ(popup->popupList->GetString(0), "Second");
    // The selection follows the moved entry.
    EXPECT_EQ(popup->popupList->GetSelection(), 0);
    popup->Move(-1);
    EXPECT_EQ(popup->popupList->GetString(0), "Second");
    int first = 0;
    main->Settings()->ReadInt("POPUP_TOOL_MENU", "1", first);
    // Moves are stored at once: slot 1 now holds tool 2, "Second".
    EXPECT_EQ(first, 2);
    popup->popupList->SetSelection(0);
    popup->Remove();
    EXPECT_EQ(popup->popupList->GetCount(), 1u);
    // Removing leaves one entry, also stored at once.
    EXPECT_EQ(main->Settings()->CountEntries("POPUP_TOOL_MENU"), 1);
}

TEST_F(PrefsWindow, AMissingToolIsReportedAndADocumentReachesItsBrowserWhole)
{
    AnswerDialogs answers;
    const std::string tool = vlktest::impossiblePath(dir.path, "tool");
    // A tool that cannot be found is not started and is reported in one warning box.
    EXPECT_FALSE(main->RunExternalTool(tool + " -x", {"a"}));
    ASSERT_EQ(answers.seen.size(), 1u);
    // The box is recorded as its title, ": " and its message, which holds the command as
    // configured.
    EXPECT_EQ(answers.seen[0], "Warning: The configured tool \"" + tool + " -x\" was not found.");
    fs::path out = dir.path / "doc.txt";
    // The browser command's leading blanks are dropped. The document path, which holds a blank,
    // arrives as one argument.
    main->OpenInBrowser("  " + recorder(out), (src / "a b.html").string(), "HTML");
    ASSERT_TRUE(waitForFile(out));
    EXPECT_EQ(readLines(out), (Lines{(src / "a b.html").string()}));
    // No answers "Change Browser?", so exactly one more box is recorded.
    answers.answer = wxID_NO;
    const std::string browser = vlktest::impossiblePath(dir.path, "browser");
    main->OpenInBrowser(browser, "x.html", "HTML");
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[1], "Warning: Could not execute " + browser + "\nChange Browser?");

    // No browser set: xdg-open shows the document; without it the user is asked to set one.
    fs::path bin = dir.path / "bin";
    fs::create_directories(bin);
    fs::path opened = dir.path / "opened.txt";
    // A recording script named xdg-open stands where PATH will find it.
    fs::copy_file(recorder(opened), bin / "xdg-open");
    {
        // PATH holds only that folder until the block ends, when the guard restores it.
        guitest::EnvGuard path("PATH", bin.string());
        // A browser of blanks counts as none, so the document goes to xdg-open.
        main->OpenInBrowser(" ", (src / "r.txt").string(), "Text");
        ASSERT_TRUE(waitForFile(opened));
        EXPECT_EQ(readLines(opened), (Lines{(src / "r.txt").string()}));
        // With xdg-open gone, the user is asked to set a browser. Two dialogs follow: the message
        // box and the Software Preferences window, recorded by its title alone.
        fs::remove(bin / "xdg-open");
        answers.answer = wxID_CANCEL;
        main->OpenInBrowser("", "r.txt", "Text");
    }
    ASSERT_EQ(answers.seen.size(), 4u);
    EXPECT_EQ(answers.seen[2], "Browser not set or is not valid: Need to set what Text Browser to use");
    EXPECT_EQ(answers.seen[3], "Software Preferences");
}

TEST_F(PrefsWindow, HelpMenuCommandsOpenTheDocumentTheyName)
{
    // Each Help item, carried out as the menu does, hands its document to the browser set
    // for its kind (the other kind's browser is missing: a box would say so).
    AnswerDialogs answers;
    // No answers any box without a follow-up, so a wrongly chosen browser is only recorded and
    // fails the empty check.
    answers.answer = wxID_NO;
    struct Case {
        int command;
        const char *kind;  // the browser it goes to
        const char *tail;  // how the document's path ends
    };
    const Case cases[] = {{CMD_MANUAL, "html", "manual/index.html"},
                          {CMD_WEB_SITE, "html", "manual/README.html"},
                          {CMD_EXAMPLE_TEXT, "text", "fastgrep/fastgrep.txt"},
                          {CMD_EXAMPLE_HTML, "html", "fastgrep/html/index.html"}};
    for (const Case &c : cases) {
        // Each command gets its own output file, so one case cannot satisfy another's wait.
        fs::path out = dir.path / (std::to_string(c.command) + ".txt");
        SoftwarePrefs software = main->Prefs().software();
        // Only the browser of the case's kind records; the other is a path that cannot run, so
        // handing the document to it would raise a box.
        software.htmlBrowser = std::string(c.kind) == "html" ? recorder(out) : vlktest::impossiblePath(dir.path, "html");
        software.textBrowser = std::string(c.kind) == "text" ? recorder(out) : vlktest::impossiblePath(dir.path, "text");
        main->Prefs().setSoftware(software);
        main->RunCommand(c.command);
        ASSERT_TRUE(answers.seen.empty()) << c.command << ": " << answers.seen[0];
        ASSERT_TRUE(waitForFile(out)) << c.command;
        Lines got = readLines(out);
        ASSERT_EQ(got.size(), 1u) << c.command;
        // The one argument must end with the document's expected tail and name a file that exists.
        EXPECT_TRUE(got[0].size() >= strlen(c.tail) && got[0].ends_with(c.tail)) << got[0];
        EXPECT_TRUE(fs::exists(got[0])) << got[0];
    }
}

TEST_F(PrefsWindow, SoftwareAndBannerPreferencesStoreWhatIsTyped)
{
    main->Settings()->WriteString("HTML_BROWSER", "browser", "old-browser");
    // The old value is on disk first, so the empty value below must replace it.
    ASSERT_TRUE(main->SaveSettings());
    {
        SoftwarePrefsDialog dialog(main);
        // A field of blanks alone stores no browser.
        dialog.htmlBrowserText->SetValue("   ");
        // The leading blanks are dropped and the trailing blank is kept.
        dialog.textBrowserText->SetValue("  /usr/bin/less ");
        dialog.pdfBrowserText->SetValue("");
        dialog.mainViewsBox->SetValue(true);
        wxTimer shot;
        // The timer fires once the modal loop runs, grabs the dialog and presses Okay, which ends
        // ShowModal with wxID_OK.
        shot.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            grab(&dialog, "software-preferences");
            dialog.OnOkay();
        });
        shot.StartOnce(400);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(main->Prefs().htmlBrowser(), "");
    EXPECT_EQ(main->Prefs().textBrowser(), "/usr/bin/less ");
    EXPECT_TRUE(main->Prefs().showMainViewsOnOpen());
    // The key stays, now with an empty value in place of old-browser.
    EXPECT_NE(guitest::readFile(dir.path / "cfg" / "varnlok_c" / "varnlok_c.ini").find("\nbrowser =\n"),
              std::string::npos);
    {
        BannerPrefsDialog dialog(main);
        // Unlike the browser fields, the banner keeps its blanks.
        dialog.headerText->SetValue(" Top ");
        dialog.footerBox->SetValue(true);
        wxTimer shot;
        shot.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            grab(&dialog, "banner-preferences");
            dialog.OnOkay();
        });
        shot.StartOnce(400);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(main->Prefs().banners().header, " Top ");
    EXPECT_TRUE(main->Prefs().banners().useFooter);
    // The header box was not touched, so it stays off.
    EXPECT_FALSE(main->Prefs().banners().useHeader);
    IniFile back("varnlok_c", (dir.path / "cfg" / "varnlok_c").string(), 1);
    int use = 0;
    back.ReadInt("USE_BANNER", "footer", use);
    // The footer box is stored as 1.
    EXPECT_EQ(use, 1);
}

// Another browser saves its preferences meanwhile: the preferences windows show the file as
// it is when they open, and Okay writes only what was changed in them, so the other
// browser's preferences stay. Okay with empty fields, again and again, keeps one line a key.
TEST_F(PrefsWindow, PreferencesShowTheFileAsItIsAndKeepAnotherBrowsersSave)
{
    const fs::path folder = dir.path / "cfg" / "varnlok_c";
    // The file is saved first, so the other writer below adds to it.
    ASSERT_TRUE(main->SaveSettings());
    {
        // A second IniFile on the same folder commits as another browser would.
        IniFile other("varnlok_c", folder.string(), 1);
        other.WriteString("HTML_BROWSER", "browser", "their-browser");
        other.WriteString("SOURCE_EDITOR", "source_editor", "their-editor");
        other.WriteString("BANNER_TEXT", "header", "Theirs");
        other.WriteInt("SOURCEFILE", "tabspace", 6);
        ASSERT_EQ(other.Commit(), 0);
    }
    // Presses Okay from a timer once ShowModal's loop runs. The timer lives in this call until
    // ShowModal returns, so it is never destroyed before it fires.
    auto okay = [](wxDialog &dialog, const std::function<void()> &press) {
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { press(); });
        timer.StartOnce(100);
        return dialog.ShowModal();
    };
    {
        SoftwarePrefsDialog dialog(main);
        // The window shows the other browser's value, read from the file when it opened.
        EXPECT_EQ(dialog.htmlBrowserText->GetValue(), "their-browser");
        dialog.textBrowserText->SetValue("mine");
        dialog.pdfBrowserText->SetValue("my-pdf");
        EXPECT_EQ(okay(dialog, [&] { dialog.OnOkay(); }), wxID_OK);
    }
    {
        BannerPrefsDialog dialog(main);
        EXPECT_EQ(dialog.headerText->GetValue(), "Theirs");
        EXPECT_EQ(okay(dialog, [&] { dialog.OnOkay(); }), wxID_OK);
    }
    // The frame is not modal; its tab size shows the file's 6, and it is closed without Okay.
    SourcePrefsFrame *source = new SourcePrefsFrame(main);
    EXPECT_EQ(source->tabSizeText->GetValue(), "6");
    source->Close(true);
    settle();
    IniFile back("varnlok_c", folder.string(), 1);
    std::string v;
    EXPECT_TRUE(back.ReadString("HTML_BROWSER", "browser", v));
    EXPECT_EQ(v, "their-browser");
    EXPECT_TRUE(back.ReadString("SOURCE_EDITOR", "source_editor", v));
    EXPECT_EQ(v, "their-editor");
    EXPECT_TRUE(back.ReadString("TEXT_BROWSER", "text_browser", v));
    EXPECT_EQ(v, "mine");
    EXPECT_TRUE(back.ReadString("BANNER_TEXT", "header", v));
    EXPECT_EQ(v, "Theirs");

    // Three Okays in a row with every browser field empty.
    for (int round = 0; round < 3; round++) {
        SoftwarePrefsDialog dialog(main);
        dialog.htmlBrowserText->SetValue("");
        dialog.textBrowserText->SetValue("");
        dialog.pdfBrowserText->SetValue("");
        EXPECT_EQ(okay(dialog, [&] { dialog.OnOkay(); }), wxID_OK);
    }
    const std::string text = guitest::readFile(folder / "varnlok_c.ini");
    // Each line occurs exactly once; the source editor, never changed in the window, keeps the
    // other browser's value.
    for (const char *line : {"\nbrowser =\n", "\ntext_browser =\n", "\npdf_browser =\n", "\nsource_editor = their-editor\n"}) {
        size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << line << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << line << text;
    }
    // Only a match at the start of a line counts, so "browser =" is not counted again inside
    // "text_browser =".
    for (const char *key : {"browser =", "text_browser =", "pdf_browser =", "source_editor ="}) {
        size_t n = 0;
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
            n += at == 0 || text[at - 1] == '\n';
        EXPECT_EQ(n, 1u) << key << "\n"
                         << text;
    }
}

// Two browsers on one settings file: this one opens a preferences window, the other one
// then saves every setting of that window, and this one's Okay (one field changed, the
// others left as shown) writes only the changed field: the other browser's values stay.
// The settings start without those keys, as a new user's file does.
TEST_F(PrefsWindow, OkayWritesOnlyTheFieldsChangedOverAnotherBrowsersSave)
{
    const fs::path folder = dir.path / "cfg" / "varnlok_c";
    // Tool 1 is stored first, so the Configurations dialog has a tool to select.
    main->Settings()->WriteString("TOOL_MENU", "1", "Tool");
    main->Settings()->WriteString("TOOL_COMMAND", "1", "cmd");
    ASSERT_TRUE(main->SaveSettings());
    // Commits through its own IniFile, as another browser saving meanwhile.
    auto otherSaves = [&](const std::function<void(IniFile &)> &write) {
        IniFile other("varnlok_c", folder.string(), 1);
        write(other);
        EXPECT_EQ(other.Commit(), 0);
    };
    struct Stored {
        const char *section, *key, *value;
    };
    auto expectStored = [&](const char *window, std::initializer_list<Stored> expected) {
        IniFile back("varnlok_c", folder.string(), 1);
        for (const Stored &e : expected) {
            std::string v = "<none>";
            back.ReadString(e.section, e.key, v);
            EXPECT_EQ(v, e.value) << window << ": " << e.section << " " << e.key;
        }
    };
    auto okay = [](wxDialog &dialog, const std::function<void()> &press) {
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { press(); });
        timer.StartOnce(100);
        return dialog.ShowModal();
    };
    {
        SoftwarePrefsDialog dialog(main);
        // The other browser saves after the window has read the file.
        otherSaves([](IniFile &ini) {
            ini.WriteString("HTML_BROWSER", "browser", "their-html");
            ini.WriteString("TEXT_BROWSER", "text_browser", "their-text");
            ini.WriteString("PDF_BROWSER", "pdf_browser", "their-pdf");
            ini.WriteInt("MAIN_VIEWS_ONOPEN", "show", 1);
        });
        dialog.textBrowserText->SetValue("mine");
        EXPECT_EQ(okay(dialog, [&] { dialog.OnOkay(); }), wxID_OK);
    }
    // Only the text browser, the one field changed, is this window's; the source editor key was
    // never written.
    expectStored("Software Preferences", {{"HTML_BROWSER", "browser", "their-html"},
                                          {"TEXT_BROWSER", "text_browser", "mine"},
                                          {"PDF_BROWSER", "pdf_browser", "their-pdf"},
                                          {"MAIN_VIEWS_ONOPEN", "show", "1"},
                                          {"SOURCE_EDITOR", "source_editor", "<none>"}});
    {
        BannerPrefsDialog dialog(main);
        otherSaves([](IniFile &ini) {
            ini.WriteString("BANNER_TEXT", "header", "Their head");
            ini.WriteString("BANNER_TEXT", "footer", "Their foot");
            ini.WriteInt("USE_BANNER", "header", 1);
            ini.WriteInt("USE_BANNER", "footer", 1);
        });
        dialog.headerText->SetValue("My head");
        EXPECT_EQ(okay(dialog, [&] { dialog.OnOkay(); }), wxID_OK);
    }
    expectStored("Printing Page Banners", {{"BANNER_TEXT", "header", "My head"},
                                           {"BANNER_TEXT", "footer", "Their foot"},
                                           {"USE_BANNER", "header", "1"},
                                           {"USE_BANNER", "footer", "1"}});
    {
        SourcePrefsFrame *source = new SourcePrefsFrame(main);
        otherSaves([](IniFile &ini) {
            ini.WriteInt("SOURCEFILE", "tabspace", 6);
            ini.WriteInt("SOURCEFILE", "linenumbers", 0);
            ini.WriteInt("SOURCE_FONT", "source_font", 10);
            ini.WriteString("COLORS", "text", "BLUE");
        });
        // Picker 1 is stored under COLORS "keywords"; the untouched "strings" must stay absent.
        source->colourPickers[1]->SetStringSelection("RED");
        source->OnOk();
        settle();
    }
    expectStored("Source File Preferences", {{"SOURCEFILE", "tabspace", "6"},
                                             {"SOURCEFILE", "linenumbers", "0"},
                                             {"SOURCE_FONT", "source_font", "10"},
                                             {"COLORS", "text", "BLUE"},
                                             {"COLORS", "keywords", "RED"},
                                             {"COLORS", "strings", "<none>"}});
    {
        // The top and bottom field is stored under MARGIN "tb"; the other margins stay the other
        // browser's.
        PosterPrintDialog dialog(main);
        otherSaves([](IniFile &ini) {
            ini.WriteString("MARGIN", "lr", "1.25");
            ini.WriteInt("MARGIN", "cut", 0);
            ini.WriteInt("MARGIN", "title", 0);
        });
        dialog.topBottomText->SetValue("0.75");
        EXPECT_TRUE(dialog.OnPosterPrintOkay());
    }
    expectStored("Poster Print Setup", {{"MARGIN", "lr", "1.25"},
                                        {"MARGIN", "tb", "0.75"},
                                        {"MARGIN", "cut", "0"},
                                        {"MARGIN", "title", "0"}});
    {
        ConfigurationsDialog dialog(main);
        dialog.toolsPage->toolList->SetSelection(0);
        // Tool 1 is selected before the other browser changes its command and parameter, so the
        // window shows the old ones.
        dialog.toolsPage->SelectTool(0);
        otherSaves([](IniFile &ini) {
            ini.WriteString("TOOL_COMMAND", "1", "their-cmd");
            ini.WriteString("TOOL_PARAMETER", "1", "-their");
        });
        dialog.toolsPage->menuText->SetValue("My tool");
        EXPECT_EQ(okay(dialog, [&] { dialog.OnOkay(); }), wxID_OK);
    }
    // Only the menu text, the one field changed, is this window's.
    expectStored("Configurations", {{"TOOL_MENU", "1", "My tool"},
                                    {"TOOL_COMMAND", "1", "their-cmd"},
                                    {"TOOL_PARAMETER", "1", "-their"}});
}

// The Configurations dialog shows the tools as the file holds them when it opens: a tool
// another browser added since is listed, and New makes the next one instead of taking its
// number.
TEST_F(PrefsWindow, ConfigurationsShowsToolsAnotherBrowserAdded)
{
    const fs::path folder = dir.path / "cfg" / "varnlok_c";
    // The file is saved first, so the other browser's tool is added to it.
    ASSERT_TRUE(main->SaveSettings());
    {
        IniFile other("varnlok_c", folder.string(), 1);
        other.WriteString("TOOL_MENU", "1", "Theirs");
        other.WriteString("TOOL_COMMAND", "1", "their-cmd");
        ASSERT_EQ(other.Commit(), 0);
    }
    {
        ConfigurationsDialog dialog(main);
        dialog.Show();
        // The dialog lists the other browser's tool, read when it opened.
        ASSERT_EQ(dialog.toolsPage->toolList->GetCount(), 1u);
        EXPECT_EQ(dialog.toolsPage->toolList->GetString(0), "Theirs");
        // New takes number 2 and does not overwrite tool 1.
        dialog.toolsPage->NewTool();
        dialog.toolsPage->menuText->SetValue("Mine");
        dialog.toolsPage->Apply();
        dialog.Hide();
    }
    IniFile back("varnlok_c", folder.string(), 1);
    std::string v;
    EXPECT_TRUE(back.ReadString("TOOL_MENU", "1", v));
    EXPECT_EQ(v, "Theirs");
    EXPECT_TRUE(back.ReadString("TOOL_COMMAND", "1", v));
    EXPECT_EQ(v, "their-cmd");
    EXPECT_TRUE(back.ReadString("TOOL_MENU", "2", v));
    EXPECT_EQ(v, "Mine");
}

TEST_F(PrefsWindow, SourcePreferencesChangeEveryOpenSourceView)
{
    FileBrowserFrame *a = openFileBrowserAt((src / "shapes.cpp").string(), 1, "");
    // Three tab characters and "return 0;", written before the second browser opens the file.
    guitest::writeFile(src / "main.cpp", "int main()\n{\n\t\t\treturn 0;\n}\n");
    FileBrowserFrame *b = openFileBrowserAt((src / "main.cpp").string(), 1, "");
    settle();
    // Paints a view into a bitmap and reads one pixel. It lies 6 pixels left of the scroll bar at
    // half height, where the short lines leave only background.
    auto sample = [](SourceTextCanvas *v) {
        wxSize size = v->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            v->paintTo(dc);
        }
        wxImage image = bitmap.ConvertToImage();
        int x = size.x - v->scrollThickness() - 6, y = size.y / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // Before any change the background is the default white.
    EXPECT_EQ(sample(a->view), *wxWHITE);
    int charWidth = a->view->metrics.charWidth;
    // The File Browser's Preferences menu opens the frame; a drawing's Options menu then
    // brings the same one forward.
    wxCommandEvent menu(wxEVT_MENU, FB_PREFS);
    // A File Browser's Preferences menu item opens the single Source File Preferences frame.
    a->ProcessWindowEvent(menu);
    SourcePrefsFrame *prefs = toolWindowOf<SourcePrefsFrame>(ToolWindow::SourcePrefs);
    ASSERT_NE(prefs, nullptr);
    cmdDoClientAction(*main, values("xref", nullptr, "Shape"));  // a text drawing with a source pane
    settle();
    ASSERT_EQ(drawingFramesOpen().size(), 1u);
    DrawingFrame *drawing = drawingFramesOpen()[0];
    ASSERT_NE(drawing->sourcePane, nullptr);
    int paneCharWidth = drawing->sourcePane->metrics.charWidth;
    // The drawing's command brings forward the frame already open instead of making a second one.
    drawing->RunCommand(DRAW_CMD_SOURCE_PREFS);
    EXPECT_EQ(toolWindow(ToolWindow::SourcePrefs), prefs);
    settle();
    grab(prefs, "source-preferences");
    // Apply stays disabled until something changes.
    EXPECT_FALSE(prefs->applyButton->IsEnabled());
    // Setting a selection sends no event, so the choice event is sent by hand for the frame to see
    // the change. Picker 6 is the background.
    prefs->colourPickers[6]->SetStringSelection("BLACK");
    wxCommandEvent choice(wxEVT_CHOICE, prefs->colourPickers[6]->GetId());
    choice.SetEventObject(prefs->colourPickers[6]);
    prefs->colourPickers[6]->ProcessWindowEvent(choice);
    prefs->fontSizePicker->SetStringSelection("8");
    EXPECT_EQ(b->view->model.widest(), 16u);  // three tabs of 2, "return 0;", the line end
    // With tabs of 8 the widest line becomes 3 × 8 + 9 + 1 = 34.
    prefs->tabSizeText->SetValue("8");
    EXPECT_TRUE(prefs->applyButton->IsEnabled());
    // One Apply changes every open source view: both File Browsers and the drawing's source pane.
    prefs->OnApply();
    settle();
    EXPECT_FALSE(prefs->applyButton->IsEnabled());
    EXPECT_EQ(sample(a->view), *wxBLACK);
    EXPECT_EQ(sample(b->view), *wxBLACK);
    grab(a, "source-prefs-applied");
    EXPECT_EQ(sample(drawing->sourcePane), *wxBLACK);
    // Font size 8 is smaller than the default 12, so each view's character width shrinks.
    EXPECT_LT(drawing->sourcePane->metrics.charWidth, paneCharWidth);
    EXPECT_LT(a->view->metrics.charWidth, charWidth);
    EXPECT_EQ(b->view->model.widest(), 34u);  // the scroll range follows the new tab size
    std::string stored;
    main->Settings()->ReadString("COLORS", "background", stored);
    // Apply also stores the background, under COLORS "background".
    EXPECT_EQ(stored, "BLACK");
    prefs->Close(true);
    settle();
    // Closing the frame clears its tool window slot.
    EXPECT_EQ(toolWindow(ToolWindow::SourcePrefs), nullptr);
    main->CloseAllViews();
    settle();
}

}  // namespace
