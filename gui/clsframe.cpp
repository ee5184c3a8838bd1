// clsframe.cpp - the class browser frame, its pages (Members, Source, Base, Derived,
// Friends, Find), its history strip and the ways other windows open it.
#include <functional>
#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/wupdlock.h>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "gui/classbrowser.h"
#include "gui/drawwin.h"
#include "guicore/menuplan.h"
#include "gui/printouts.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"

// Builds the class browser window: a notebook of six pages that all show one class, a strip of
// back and forward arrows, and a History menu. The frame owns a ClassHistory whose current node
// holds the ClassHierarchy that the member grids and the Source page's name list point into. Every
// change of class goes through BrowseClass, which records a new node (how 2) or reuses the current
// one, then calls rebuildPages to reload each page from that node. Clicks on pages push classes or
// members into the history first, then browse, follow drawings or open a popup.
// currentClassBrowser tracks the frame last opened or browsed, and falls back to another
// registered frame when that one leaves.
ClassBrowserFrame *currentClassBrowser = nullptr;

namespace {

wxString cf_text(const std::string &s) { return wxString::FromUTF8(s.c_str(), s.size()); }

wxFont cf_font() { return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN)); }

// Empty when the entry has no name; the buffer that mainiHistoryName fills is released here
// whether or not the call succeeded.
std::string cf_historyName(int entry)
{
    char *name = nullptr;
    std::string out;
    if (mainiHistoryName(entry, &name) && name)
        out = name;
    memFree(name, "ClassBrowserFrame");
    return out;
}

// A source file where the session's rule finds it (Session::findSource); the user is asked
// (locateSourceFile) only when ask is set, so browsing, which shows the first member by
// itself, never stops at a file selector.
std::string cf_sourcePath(const std::string &path, bool ask)
{
    if (ask)
        return locateSourceFile(path);
    if (const Session *session = shellSession())
        return session->findSource(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : "";
}

}  // namespace

// Maps a tab number 1 to 6 to its notebook page, and -1 for any other number. For example, tab 5
// gives page 5 and tab 6 gives page 4, so the last two tabs are in the opposite order to the last
// two pages.
int classTabPage(int tab)
{
    static const int pages[] = {-1, 0, 1, 2, 3, 5, 4};
    return tab >= 1 && tab <= 6 ? pages[tab] : -1;
}

// The inverse of classTabPage over pages 0 to 5: page 4 gives tab 6 and page 5 gives tab 5, and
// any page outside that range gives -1.
int classPageTab(int page)
{
    static const int tabs[] = {1, 2, 3, 4, 6, 5};
    return page >= 0 && page < 6 ? tabs[page] : -1;
}

std::vector<ClassBrowserFrame *> classBrowsersOpen()
{
    return viewWindowsOf<ClassBrowserFrame>(ViewFamily::ClassBrowser);
}

// Clears the current selection in every view, then asks the views to follow the given entry only
// as far as drawings. The result is viewsFollow's.
bool classFollowDrawings(int entry)
{
    viewsClear(false);
    EntitySelection selection;
    selection.entry = entry;
    selection.reach = SyncReach::Drawings;
    return viewsFollow(selection);
}


// Pages.

class ClassMembersPage : public wxPanel {
public:
    ClassMembersPage(wxWindow *parent, ClassBrowserFrame *frame) : wxPanel(parent, wxID_ANY)
    {
        // Member grid above and hierarchy display below; the negative sash position gives the
        // lower pane 180 pixels.
        splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxSize(500, 300),
                                        wxSP_3D | wxSP_LIVE_UPDATE, "splitter");
        grid = new ClassMemberGrid(splitter, frame);
        display = new MemberDisplayGrid(splitter, MemberDisplayGrid::MEMBERS_MODE, frame);
        splitter->SetMinimumPaneSize(50);
        // The hierarchy keeps its height as the window grows; the members take the rest.
        splitter->SetSashGravity(1.0);
        splitter->SplitHorizontally(grid, display, -180);
        // A double click on the sash would unsplit: the panes stay.
        splitter->Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent &e) { e.Veto(); });
        wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
        box->Add(splitter, 1, wxEXPAND);
        SetSizer(box);
    }
    wxSplitterWindow *splitter;
    ClassMemberGrid *grid;
    MemberDisplayGrid *display;
};

// Lists the current class's member names next to the Source page's text view. A click shows the
// member's declaration or definition there, depending on the radio box. Rows come from
// ClassNameList, filtered by the hierarchy's display flags, so a row number and a member index
// differ once members are hidden.
class MemberNameList : public wxPanel {
public:
    MemberNameList(wxWindow *parent, SourceTextCanvas *sourceView) : wxPanel(parent, wxID_ANY), view(sourceView)
    {
        SetFont(cf_font());
        wxString choices[] = {"Declaration", "Definition"};
        choice = new wxRadioBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 2, choices, 2,
                                wxRA_SPECIFY_COLS);
        canvas = new NameListCanvas(this);
        canvas->count = [this] { return names.listedCount(); };
        canvas->text = [this](int r) { return names.name(names.listedMember(r)); };
        // A row is greyed when it has nothing to show in the chosen mode, for example a member
        // without a definition while Definition is chosen.
        canvas->grey = [this](int r) { return names.greyed(r, definition()); };
        canvas->onMouse = [this](int r, const wxMouseEvent &e) { mouse(r, e); };
        choice->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent &) { choiceChanged(); });
        wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
        box->Add(choice, 0, wxLEFT, 10);
        box->Add(canvas, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
        SetSizer(box);
    }
    bool definition() const { return choice->GetSelection() == 1; }

    // Keeps the hierarchy pointer for later refilters; a null state loads position 0. Names and
    // definition flags are filled only when the member-name query succeeds, so on failure the list
    // is empty rather than partly filled.
    void load(ClassHierarchy *state)
    {
        hierarchy = state;
        position = state ? state->displayPosition() : 0;
        std::vector<std::string> n;
        std::vector<bool> defined;
        int count = mainiClassDisplayMemberCount(position);
        // The count may be negative; it is clamped to zero so the buffer is never given a negative
        // size.
        std::vector<const char *> raw((size_t)std::max(0, count), nullptr);
        if (count > 0 && mainiClassMemberNames(position, raw.data()))
            for (int m = 0; m < count; m++) {
                n.push_back(raw[(size_t)m] ? raw[(size_t)m] : "");
                defined.push_back(mainiClassMemberHasDefinition(position, m));
            }
        names.load(n, defined);
        refilter();
    }
    // Keeps the same member selected across a refilter: if row 3 showed member 7 and member 7 is
    // listed at row 1 afterwards, row 1 becomes selected; if member 7 is filtered out, nothing is
    // selected.
    void refilter()
    {
        std::vector<int> flags;
        if (hierarchy)
            flags = hierarchy->displayFlags();
        int member = names.listedMember(canvas->selected);
        names.refilter(flags);
        canvas->selected = -1;
        for (int r = 0; r < names.listedCount(); r++)
            if (names.listedMember(r) == member)
                canvas->selected = r;
        canvas->reset();
    }
    // Shows listed row r's declaration or definition; false when it has none. A click may
    // ask the user where a file is; showing by itself does not.
    bool show(int r, bool ask = false)
    {
        int m = names.listedMember(r);
        if (m < 0)
            return false;
        const char *file = nullptr;
        // The radio box chooses which place is looked up; a line of 0 or less, or no file, means
        // there is no such place.
        long line = definition() ? mainiClassMemberDefinition(position, m, &file)
                                 : mainiClassMemberDeclaration(position, m, &file);
        if (line <= 0 || !file)
            return false;
        nextHistoryEntry();  // the file entered the history
        std::string path = cf_sourcePath(file, ask);
        // The text view is left untouched when the file cannot be found or opened.
        if (path.empty() || !view->openFile(path))
            return false;
        view->goToLine(line, false);
        view->highlightName(line, names.name(m));
        return true;
    }
    // Shows the declaration of the class itself (where its body is), no member selected;
    // false when the class has no place in a file that can be found.
    bool showClass(int classEntry)
    {
        char *file = nullptr;
        // mainiHistoryFileLine hands back an allocated file name; it is copied before being freed,
        // so the later checks do not read freed memory.
        long line = mainiHistoryFileLine(classEntry, &file);
        std::string recorded = file ? file : "";
        memFree(file, "MemberNameList::showClass");
        if (line <= 0 || recorded.empty())
            return false;
        std::string path = cf_sourcePath(recorded, false);
        if (path.empty() || !view->openFile(path))
            return false;
        view->goToLine(line, false);
        if (const char *name = mainiHistoryShortName(classEntry))
            view->highlightName(line, name);
        // The class itself is shown, so any member selection in the list is cleared to match.
        canvas->selected = -1;
        canvas->Scroll(0, 0);
        canvas->Refresh(false);
        return true;
    }
    // Selects and shows row 0 without asking the user for a file; with no listed rows nothing is
    // selected.
    void showFirst()
    {
        canvas->selected = names.listedCount() > 0 ? 0 : -1;
        if (canvas->selected == 0)
            show(0);
        canvas->Scroll(0, 0);
        canvas->Refresh(false);
    }
    ClassNameList names;
    NameListCanvas *canvas;
    wxRadioBox *choice;

private:
    SourceTextCanvas *view;
    ClassHierarchy *hierarchy = nullptr;
    int position = 0;

    // A right click pushes the member into the history and opens the class popup for it, without
    // changing the selection. A left click selects and shows the member, and may ask for a file.
    void mouse(int r, const wxMouseEvent &e)
    {
        if (e.RightDown()) {
            int m = names.listedMember(r);
            // No popup when the row lists no member or the member cannot be added to the history.
            if (m < 0 || !mainiClassMemberToHistory(position, m))
                return;
            int entry = nextHistoryEntry();
            classBrowserPopup(canvas, entry, names.name(m), e.GetPosition());
            return;
        }
        if (!e.LeftDown() || !names.selectable(r, definition()))
            return;  // a member without a definition keeps the previous selection
        canvas->selected = r;
        show(r, true);
        canvas->Refresh(false);
    }
    // Switching between Declaration and Definition shows the selected row's other place. If the
    // row has no place of that kind, the selection is dropped instead of leaving a view that does
    // not match it.
    void choiceChanged()
    {
        int r = canvas->selected;
        if (r >= 0) {
            if (names.selectable(r, definition()))
                show(r);
            else
                canvas->selected = -1;
        }
        canvas->Refresh(false);
    }
};

// Source text on top; below it, the hierarchy display on the left and the member names on the
// right. The name list draws into the same text view that this page owns.
class ClassSourcePage : public wxPanel {
public:
    ClassSourcePage(wxWindow *parent, ClassBrowserFrame *frame) : wxPanel(parent, wxID_ANY)
    {
        splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxSize(500, 300),
                                        wxSP_3D | wxSP_LIVE_UPDATE, "splitter");
        view = new SourceTextCanvas(splitter, 0, 0, 400, 200);
        lower = new wxPanel(splitter, wxID_ANY);
        lowerSplit = new wxSplitterWindow(lower, wxID_ANY, wxDefaultPosition, wxSize(500, 300),
                                          wxSP_3D | wxSP_LIVE_UPDATE, "splitter");
        display = new MemberDisplayGrid(lowerSplit, MemberDisplayGrid::SOURCE_MODE, frame);
        names = new MemberNameList(lowerSplit, view);
        lowerSplit->SetMinimumPaneSize(50);
        lowerSplit->SetSashGravity(0.5);
        lowerSplit->SplitVertically(display, names, 300);
        wxBoxSizer *lowerBox = new wxBoxSizer(wxVERTICAL);
        lowerBox->Add(lowerSplit, 1, wxEXPAND);
        lower->SetSizer(lowerBox);
        splitter->SetMinimumPaneSize(50);
        splitter->SetSashGravity(1.0);
        // The negative sash position gives the lower half 220 pixels; gravity 1.0 gives any extra
        // height to the text.
        splitter->SplitHorizontally(view, lower, -220);
        for (wxSplitterWindow *s : {splitter, lowerSplit})
            s->Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent &e) { e.Veto(); });
        wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
        box->Add(splitter, 1, wxEXPAND);
        SetSizer(box);
    }
    wxSplitterWindow *splitter, *lowerSplit;
    SourceTextCanvas *view;
    wxPanel *lower;
    MemberDisplayGrid *display;
    MemberNameList *names;
};

// Holds one standalone drawing of the current class in a given view (base or derived). The canvas
// is recreated on each setClass.
class ClassDrawingPage : public wxPanel {
public:
    ClassDrawingPage(wxWindow *parent, ClassBrowserFrame *owner) : wxPanel(parent, wxID_ANY), frame(owner)
    {
        SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    // The old canvas is destroyed and replaced; the sizer is cleared before the new canvas is
    // added, so only one canvas is ever laid out.
    void setClass(int entry, int viewNumber)
    {
        view = viewNumber;
        if (canvas)
            canvas->Destroy();
        canvas = DrawingCanvas::StandAlone(this, entry, view, nullptr);
        ClassBrowserFrame *f = frame;
        // Captures the frame rather than the page; only classes that can be browsed react to a
        // double click.
        canvas->onNodeDoubleClick = [f](int e) {
            if (!mainiIsBrowsableClass(e))
                return;
            // Browsing replaces the canvas whose handler runs now.
            f->CallAfter([f, e] { f->BrowseClass(e, 2); });
        };
        GetSizer()->Clear();
        GetSizer()->Add(canvas, 1, wxEXPAND);
        Layout();
    }
    DrawingCanvas *canvas = nullptr;
    int view = 0;

private:
    ClassBrowserFrame *frame;
};

// Lists the class's friends as a flag name and a name, separated by a tab. Rows follow
// classFriendOrder, so row r shows names[order[r]] and kinds[order[r]].
class ClassFriendsPage : public wxPanel {
public:
    explicit ClassFriendsPage(wxWindow *parent) : wxPanel(parent, wxID_ANY)
    {
        list = new NameListCanvas(this);
        list->count = [this] { return (int)order.size(); };
        list->text = [this](int r) {
            size_t k = (size_t)order[(size_t)r];
            return std::string(mainiClassFlagName(kinds[k])) + "\t" + names[k];
        };
        list->onMouse = [this](int r, const wxMouseEvent &e) { mouse(r, e); };
        // The second column starts just past the width of the word Function, plus 15 pixels.
        list->secondX = list->GetTextExtent("Function").x + 15;
        wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
        box->Add(list, 1, wxEXPAND | wxALL, 10);
        SetSizer(box);
    }
    // names and kinds are rebuilt in parallel from one query; a count of zero or less leaves both
    // empty, and an empty order then gives an empty list.
    void setClass(int e)
    {
        entry = e;
        names.clear();
        kinds.clear();
        int n = mainiClassFriendCount(e);
        if (n > 0) {
            std::vector<const char *> raw((size_t)n, nullptr);
            kinds.assign((size_t)n, 0);
            mainiClassFriendNames(e, raw.data(), kinds.data());
            for (const char *s : raw)
                names.push_back(s ? s : "");
        }
        order = classFriendOrder(names);
        list->selected = -1;
        list->reset();
    }
    NameListCanvas *list;
    std::vector<std::string> names;
    std::vector<int> kinds, order;
    int entry = 0;

private:
    // Either button selects the row. After that, the friend (by its unsorted index) is pushed into
    // the history: a right click opens the popup for it, and a left click makes the views follow
    // its drawings.
    void mouse(int r, const wxMouseEvent &e)
    {
        if (!e.LeftDown() && !e.RightDown())
            return;
        list->selected = r;
        list->Refresh(false);
        int k = order[(size_t)r];
        if (!mainiClassFriendToHistory(entry, k))
            return;
        int friendEntry = nextHistoryEntry();
        if (e.RightDown()) {
            classBrowserPopup(list, friendEntry, names[(size_t)k], e.GetPosition());
        } else {
            classFollowDrawings(friendEntry);
        }
    }
};

// Lists every class by list index and centres the list on the first match for the typed text. View
// Class browses the selection in this frame; New Browse opens a second frame on it. Both buttons
// are enabled only while the selected class can be browsed.
class ClassFindPage : public wxPanel {
public:
    ClassFindPage(wxWindow *parent, ClassBrowserFrame *owner) : wxPanel(parent, wxID_ANY), frame(owner)
    {
        SetFont(cf_font());
        // The class count is read once when the page is built; the list and every range check use
        // this value.
        classCount = mainiClassListCount();
        wxStaticText *label = new wxStaticText(this, wxID_ANY, "Center To:");
        label->SetFont(cf_font());
        label->SetMinSize(label->GetTextExtent("Center To:") + wxSize(4, 0));
        text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        list = new NameListCanvas(this);
        list->count = [this] { return classCount; };
        list->text = [](int r) {
            const char *name = nullptr;
            return mainiClassName(r, &name) && name ? std::string(name) : std::string();
        };
        list->onMouse = [this](int r, const wxMouseEvent &e) { mouse(r, e); };
        viewButton = new wxButton(this, wxID_ANY, "View Class");
        newButton = new wxButton(this, wxID_ANY, "New Browse");
        viewButton->Disable();
        newButton->Disable();
        text->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { typed(); });
        text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { browseSelected(); });
        viewButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { browseSelected(); });
        newButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { newBrowse(); });
        wxBoxSizer *top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        top->Add(text, 1);
        wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        buttons->Add(newButton, 0, wxRIGHT, 10);
        buttons->Add(viewButton);
        wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
        box->Add(top, 0, wxEXPAND | wxALL, 10);
        box->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
        box->Add(buttons, 0, wxEXPAND | wxALL, 10);
        SetSizer(box);
        list->reset();
    }
    // Indices outside the list are ignored, so a search that finds nothing leaves the previous
    // selection and buttons as they were.
    void select(int k)
    {
        if (k < 0 || k >= classCount)
            return;
        list->selected = k;
        bool browsable = mainiClassListIsBrowsable(k);
        viewButton->Enable(browsable);
        newButton->Enable(browsable);
        list->Refresh(false);
    }
    void typed()
    {
        if (classCount <= 0)
            return;
        auto at = [](int i) {
            const char *name = nullptr;
            return mainiClassName(i, &name) && name ? std::string(name) : std::string();
        };
        // classFindIndex looks names up through the at lambda, one list index at a time.
        int k = classFindIndex(classCount, at, text->GetValue().utf8_string());
        select(k);
        list->centreRow(k);
    }
    // The selected class appended to the history; 0 when none is selected.
    int selectedEntry()
    {
        int s = list->selected;
        // Browsing needs a history entry, so the selected class is pushed into the history here;
        // each call adds another entry.
        if (s < 0 || s >= classCount || !mainiClassToHistory(s))
            return 0;
        return nextHistoryEntry();
    }
    void browseSelected()
    {
        if (int e = selectedEntry())
            frame->BrowseClass(e, 2);
    }
    void newBrowse()
    {
        int e = selectedEntry();
        if (!e)
            return;
        // A second frame on the Members tab. It is first centred, then moved 10 pixels right of
        // and 25 pixels below this frame.
        ClassBrowserFrame *f = new ClassBrowserFrame(nullptr, e, CLSBR_TAB_MEMBERS);
        ::CenterOnScreen(f);
        wxPoint p = frame->GetPosition();
        f->Move(p.x + 10, p.y + 25);
        f->Show();
    }
    wxTextCtrl *text;
    NameListCanvas *list;
    wxButton *viewButton, *newButton;
    int classCount = 0;

private:
    ClassBrowserFrame *frame;
    void mouse(int r, const wxMouseEvent &e)
    {
        // A double click is tested before the plain press, so it selects and browses.
        if (e.LeftDClick()) {
            select(r);
            browseSelected();
        } else if (e.LeftDown()) {
            select(r);
        } else if (e.RightDown()) {
            select(r);
            const char *name = nullptr;
            std::string shown = mainiClassName(r, &name) && name ? name : "";
            if (int entry = selectedEntry())
                classBrowserPopup(list, entry, shown, e.GetPosition());
        }
    }
};

// The strip under the notebook: a message label and the back and forward arrows, which call the
// frame's Back and Forward. update sets the arrows' enabled state from the history.
class ClassHistoryPanel : public wxPanel {
public:
    explicit ClassHistoryPanel(ClassBrowserFrame *owner)
        : wxPanel(owner, wxID_ANY), frame(owner)
    {
        SetFont(cf_font());
        message = new wxStaticText(this, wxID_ANY, "");
        back = new wxButton(this, wxID_ANY, "<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        forward = new wxButton(this, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        back->Disable();
        forward->Disable();
        back->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { frame->Back(); });
        forward->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { frame->Forward(); });
        // Hints over the arrows; none over a disabled one.
        auto hint = [this](wxButton *b, const char *text) {
            b->Bind(wxEVT_ENTER_WINDOW, [this, b, text](wxMouseEvent &e) {
                message->SetLabel(b->IsEnabled() ? text : "");
                e.Skip();
            });
            b->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent &e) {
                message->SetLabel("");
                e.Skip();
            });
        };
        hint(back, "View Previously Selected Class");
        hint(forward, "View The Next Selected Class");
        wxBoxSizer *box = new wxBoxSizer(wxHORIZONTAL);
        box->Add(message, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
        box->Add(back, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(forward, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 9);
        SetSizer(box);
    }
    void update(ClassHistoryButtons b)
    {
        back->Enable(b.back);
        forward->Enable(b.forward);
    }
    wxStaticText *message;
    wxButton *back, *forward;

private:
    ClassBrowserFrame *frame;
};

// Frame.

ClassBrowserFrame::ClassBrowserFrame(wxWindow *parent, int entry, int tab)
    : wxFrame(parent, wxID_ANY, "Class Browser...", wxPoint(0, 0), wxSize(640, 480), wxDEFAULT_FRAME_STYLE, "frame")
{
    currentClassBrowser = this;
    // A negative entry opens on the Find page. The first class in the list is pushed into the
    // history and browsed, or entry 0 is used when that push fails.
    bool findFirst = entry < 0;
    if (findFirst)
        entry = mainiClassToHistory(0) ? nextHistoryEntry() : 0;
    classEntry = entry;

    fileMenu = new wxMenu();
    fileMenu->Append(CLSBR_CMD_GREP, "Doroz &Evur");
    fileMenu->AppendSeparator();
    fileMenu->Append(CLSBR_CMD_ICONS, "&Icon Definitions");
    fileMenu->AppendSeparator();
    fileMenu->Append(CLSBR_CMD_PRINT, "&Print");
    fileMenu->Append(CLSBR_CMD_CLOSE, "&Close");
    historyMenu = new wxMenu();
    wxMenuBar *bar = new wxMenuBar();
    bar->Append(fileMenu, "&File");
    bar->Append(historyMenu, "&History");
    SetMenuBar(bar);

    notebook = new wxNotebook(this, wxID_ANY);
    notebook->SetFont(cf_font());
    membersPage = new ClassMembersPage(notebook, this);
    sourcePage = new ClassSourcePage(notebook, this);
    basePage = new ClassDrawingPage(notebook, this);
    derivedPage = new ClassDrawingPage(notebook, this);
    friendsPage = new ClassFriendsPage(notebook);
    findPage = new ClassFindPage(notebook, this);
    notebook->AddPage(membersPage, "Members");
    notebook->AddPage(sourcePage, "Source");
    notebook->AddPage(basePage, "Base");
    notebook->AddPage(derivedPage, "Derived");
    notebook->AddPage(friendsPage, "Friends");
    notebook->AddPage(findPage, "Find");
    historyPanel = new ClassHistoryPanel(this);
    wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
    box->Add(notebook, 1, wxEXPAND);
    box->Add(historyPanel, 0, wxEXPAND);
    SetSizer(box);

    // Both views are needed for the Base and Derived drawings; a zero value gives this warning,
    // but the frame still opens.
    if (derivedClassesView == 0 || baseClassesView == 0)
        wxMessageBox("Some Class Dependent CFG entries where not found.\nCFG may be out of date", "Warning",
                     wxOK | wxICON_EXCLAMATION, this);

    // The first history node is recorded before rebuildPages, which reads the hierarchy from the
    // history's current node.
    auto state = std::make_unique<ClassHierarchy>(entry);
    state->loadMembers();
    history.record(entry, std::move(state));
    rebuildPages();
    setTitleFor(entry);
    updateHistory();

    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ClassBrowserFrame::OnPageChanged, this);
    Bind(wxEVT_MENU, &ClassBrowserFrame::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &ClassBrowserFrame::OnClose, this);

    if (!findFirst) {
        // Opened on the Source page, it shows the class's own declaration rather than the
        // first member by name, which may be one a base class declares elsewhere.
        if (tab == CLSBR_TAB_SOURCE)
            sourcePage->names->showClass(entry);
        selectTab(tab);
    } else {
        // Row 0 is selected and both buttons are enabled outright, whether or not select found
        // that class browsable.
        findPage->select(0);
        findPage->viewButton->Enable();
        findPage->newButton->Enable();
        selectTab(CLSBR_TAB_FIND);
    }
    fileMenu->Enable(CLSBR_CMD_PRINT, printEnabled());
    // Every page laid out before the first show: GTK allocates the hidden pages too, and a
    // page's scrolled window still at the default 20 x 20 is smaller than its scroll bars.
    Layout();
    for (size_t i = 0; i < notebook->GetPageCount(); i++)
        notebook->GetPage(i)->SetSize(notebook->GetClientSize());
    // The subscriptions are kept in members; the frame joins the registry only once it is fully
    // built.
    onCleared = theHub().selectionCleared.subscribe([this](bool) { clearSelection(); });
    onSettings = theHub().settingsChanged.subscribe([this] { sourcePage->view->reloadSettings(); });
    viewWindows(ViewFamily::ClassBrowser).add(this);
}

ClassBrowserFrame::~ClassBrowserFrame()
{
    // A frame destroyed without its close handler (the program ending) leaves the registry too.
    leaveRegistry();
    // The history owns the hierarchies and goes before the pages: nothing may point into
    // them meanwhile.
    membersPage->display->setHierarchy(nullptr);
    sourcePage->display->setHierarchy(nullptr);
    membersPage->grid->load(nullptr);
    sourcePage->names->load(nullptr);
}

// Removes the frame from the class-browser registry. If it was the current browser, the last frame
// still registered becomes current, or none when no frame is left.
void ClassBrowserFrame::leaveRegistry()
{
    viewWindows(ViewFamily::ClassBrowser).remove(this);
    if (currentClassBrowser == this) {
        std::vector<ClassBrowserFrame *> open = classBrowsersOpen();
        currentClassBrowser = open.empty() ? nullptr : open.back();
    }
}

void ClassBrowserFrame::setTitleFor(int entry)
{
    std::string name = cf_historyName(entry);
    SetTitle(name.empty() ? wxString("Class Browser:") : "Class Browser: " + cf_text(name));
}

ClassHierarchy *ClassBrowserFrame::hierarchy()
{
    // Null when the history has no node at its position.
    ClassHistory<ClassHierarchy>::Node *n = history.at(history.position());
    return n ? n->hierarchy.get() : nullptr;
}

ClassMemberGrid *ClassBrowserFrame::memberGrid() const { return membersPage->grid; }
SourceTextCanvas *ClassBrowserFrame::sourceView() const { return sourcePage->view; }
wxTextCtrl *ClassBrowserFrame::findText() const { return findPage->text; }
int ClassBrowserFrame::findSelection() const { return findPage->list->selected; }
int ClassBrowserFrame::findFirstVisible() const { return findPage->list->firstVisible(); }
DrawingCanvas *ClassBrowserFrame::drawingOf(int tab) const
{
    // Only the Base and Derived tabs have a drawing; any other tab gives null, as does a page
    // whose canvas has not been made yet.
    return tab == CLSBR_TAB_BASE ? basePage->canvas : tab == CLSBR_TAB_DERIVED ? derivedPage->canvas
                                                                               : nullptr;
}
int ClassBrowserFrame::sourceNameCount() const { return sourcePage->names->names.listedCount(); }
bool ClassBrowserFrame::backEnabled() const { return historyPanel->back->IsEnabled(); }
bool ClassBrowserFrame::forwardEnabled() const { return historyPanel->forward->IsEnabled(); }

// Reloads every page from the current history node and classEntry. Members are reloaded before the
// grids get the hierarchy. The name list is reloaded before showFirst, which then shows its first
// member.
void ClassBrowserFrame::rebuildPages()
{
    ClassHierarchy *state = hierarchy();
    // Going back or forward shows the hierarchy as it was left: loading recounts, and the
    // display flags follow the nodes.
    if (state)
        state->loadMembers();
    membersPage->display->setHierarchy(state);
    sourcePage->display->setHierarchy(state);
    membersPage->grid->load(state);
    basePage->setClass(classEntry, baseClassesView);
    derivedPage->setClass(classEntry, derivedClassesView);
    sourcePage->names->load(state);
    sourcePage->names->showFirst();
    friendsPage->setClass(classEntry);
}

// how 2 records a new history node and switches to Members; 0 and 1 (back and forward) reuse the
// node already at the current position and keep the current tab. Returns false, changing nothing,
// when the class cannot be browsed.
bool ClassBrowserFrame::BrowseClass(int entry, int how)
{
    if (!mainiIsBrowsableClass(entry))
        return false;
    currentClassBrowser = this;
    classEntry = entry;
    setTitleFor(entry);
    if (how == 2) {
        auto state = std::make_unique<ClassHierarchy>(entry);
        state->loadMembers();
        history.record(entry, std::move(state));
    }
    // Redrawing is held off until this function returns, so the pages are not painted while they
    // are half rebuilt.
    wxWindowUpdateLocker lock(this);
    rebuildPages();
    if (how == 2)
        selectTab(CLSBR_TAB_MEMBERS);
    updateHistory();
    viewsRetitled();
    return true;
}

void ClassBrowserFrame::updateHistory()
{
    // The History menu mirrors the list: one entry per position, id 300 + position.
    while (historyMenu->GetMenuItemCount() > 0)
        historyMenu->Destroy(historyMenu->FindItemByPosition(0));
    // Positions past the last reserved id get no menu item. A position whose name is empty is
    // skipped, but the other items keep their ids, so id minus CLSBR_HISTORY_BASE is always a
    // history position.
    for (int k = 0; k < history.total() && CLSBR_HISTORY_BASE + k <= CLSBR_HISTORY_LAST; k++) {
        std::string name = cf_historyName(history.at(k)->entry);
        if (!name.empty())
            historyMenu->Append(CLSBR_HISTORY_BASE + k, cf_text(EscapeMenuAmpersands(name)));
    }
    historyPanel->update(history.buttons());
}

// Does nothing unless the history allows going back. Moves one position back and rebuilds from
// that node without recording a new one.
void ClassBrowserFrame::Back()
{
    if (!history.buttons().back)
        return;
    history.go(history.position() - 1);
    BrowseClass(history.at(history.position())->entry, 0);
}

void ClassBrowserFrame::Forward()
{
    if (!history.buttons().forward)
        return;
    history.go(history.position() + 1);
    BrowseClass(history.at(history.position())->entry, 1);
}

void ClassBrowserFrame::GoToHistory(int k)
{
    // A failed move returns without change. Otherwise the pages are rebuilt only when the position
    // really changed, and the direction picks how: back is 0, forward is 1.
    int from = history.position();
    if (history.go(k) < 0)
        return;
    if (history.position() != from)
        BrowseClass(history.at(history.position())->entry, history.position() < from ? 0 : 1);
    updateHistory();
}

int ClassBrowserFrame::currentTab() const { return classPageTab(notebook->GetSelection()); }

// An unknown tab leaves the page as it is. ChangeSelection sends no page-changed event, so the
// Print item is updated here.
void ClassBrowserFrame::selectTab(int tab)
{
    int page = classTabPage(tab);
    if (page >= 0)
        notebook->ChangeSelection((size_t)page);
    fileMenu->Enable(CLSBR_CMD_PRINT, printEnabled());
}

// Printing is offered on the Members, Source, Base and Derived tabs only.
bool ClassBrowserFrame::printEnabled() const
{
    int tab = currentTab();
    return tab != CLSBR_TAB_FIND && tab != CLSBR_TAB_FRIENDS;
}

// Filters both member lists again after the display flags change.
void ClassBrowserFrame::displayChanged()
{
    membersPage->grid->refilter();
    sourcePage->names->refilter();
}

void ClassBrowserFrame::ShowIconKey() { ::ShowIconKey(); }

void ClassBrowserFrame::Print()
{
    // The frame stays disabled while the print dialog and the job run; every way out
    // enables it again.
    struct Reenable {
        wxWindow *w;
        ~Reenable() { w->Enable(); }
    } reenable{this};
    // Disabled after the guard is built, so the early returns below also enable the frame again.
    Disable();
    int tab = currentTab();
    ClassHierarchy *h = hierarchy();
    if (tab == CLSBR_TAB_MEMBERS && h) {
        // The printout's column numbers follow the member table's order of columns.
        static const int tableColumn[CLSCOL_COUNT] = {CLASS_COLUMN_NAME, CLASS_COLUMN_ACCESS, CLASS_COLUMN_CLASS,
                                                      CLASS_COLUMN_KIND, CLASS_COLUMN_STATIC, CLASS_COLUMN_CONST,
                                                      CLASS_COLUMN_TYPE, CLASS_COLUMN_VIRTUAL,
                                                      CLASS_COLUMN_PARAMETER};
        std::vector<int> columns;
        std::vector<bool> icons(CLSCOL_COUNT, false);
        // Columns are added in the order they are shown, each translated to the printout's
        // numbering; a position with no column (c < 0) is skipped.
        for (int pos = 0; pos < classColumns.numberShown; pos++) {
            int c = classColumns.columnAt(pos);
            if (c >= 0)
                columns.push_back(tableColumn[c]);
        }
        // The icon flags are indexed by the printout's column number, not the table's.
        for (int c = 0; c < CLSCOL_COUNT; c++)
            icons[(size_t)tableColumn[c]] = classColumnHasIcons(c) && classColumns.usesIcons(c);
        // Rows are printed in the grid's current filtered order.
        const ClassMemberList &list = membersPage->grid->list;
        std::vector<int> members;
        for (int r = 0; r < list.listedCount(); r++)
            members.push_back(list.listedMember(r));
        ClassMemberRows rows(*h, members, columns, icons);
        ClassBrowserPrintout printout(*h, rows, cf_historyName(classEntry), "Print File");
        if (!printWithDialog(this, printout))
            wxMessageBox("File Not Printed.", "Printing Aborted", wxOK, this);
    } else if (tab == CLSBR_TAB_SOURCE) {
        // Nothing to print while the text view has no file open.
        if (sourcePage->view->fileName().empty())
            return;
        TextPrintout printout(*sourcePage->view, "Print File");
        if (!printWithDialog(this, printout))
            wxMessageBox("File Not Printed.", "Printing Aborted", wxOK, this);
    } else if (tab == CLSBR_TAB_BASE || tab == CLSBR_TAB_DERIVED) {
        ClassDrawingPage *page = tab == CLSBR_TAB_BASE ? basePage : derivedPage;
        // Nothing is printed without a canvas, or when the canvas's view kind is one that is not
        // drawn.
        if (!page->canvas || !diagramKindRow(page->canvas->model.viewKind).drawn)
            return;
        // The printout builds its own copy of the class's drawing of that view.
        DrawingPrintout printout("Print drawing", nullptr);
        printout.entry = classEntry;
        printout.view = page->view;
        printout.drawingTitle = page->canvas->model.title;
        if (!printWithDialog(this, printout))
            wxMessageBox("Drawing Not Printed.", "Printing Aborted", wxOK, this);
    }
}

// Shared by the menu handler: Close, the search window, the icon key, Print (only when the tab
// allows it) and the History items.
void ClassBrowserFrame::RunCommand(int id)
{
    if (id == CLSBR_CMD_CLOSE) {
        // Close(false) can be vetoed, but OnClose never vetoes, so the frame is destroyed.
        Hide();
        Close(false);
    } else if (id == CLSBR_CMD_GREP) {
        // The main frame's command 221: a Doroz Evur window without a search text.
        shellCommand(CMD_GREP);
    } else if (id == CLSBR_CMD_ICONS) {
        ShowIconKey();
    } else if (id == CLSBR_CMD_PRINT) {
        if (printEnabled())
            Print();
    } else if (id >= CLSBR_HISTORY_BASE && id <= CLSBR_HISTORY_LAST) {
        GoToHistory(id - CLSBR_HISTORY_BASE);
    }
}

void ClassBrowserFrame::OnMenu(wxCommandEvent &event) { RunCommand(event.GetId()); }

void ClassBrowserFrame::OnPageChanged(wxBookCtrlEvent &event)
{
    fileMenu->Enable(CLSBR_CMD_PRINT, printEnabled());
    // Skipped so the notebook still handles the page change itself.
    event.Skip();
}

void ClassBrowserFrame::OnClose(wxCloseEvent &)
{
    // Hidden and taken out of the registry at once. Destroy only deletes the frame later, and the
    // destructor then leaves the registry a second time.
    Hide();
    leaveRegistry();
    Destroy();
}

MemberDisplayGrid *ClassBrowserFrame::membersDisplay() const { return membersPage->display; }

// The display flags changed: both lists are filtered again and both grids redraw their toggles.
void ClassBrowserFrame::classDisplayChanged(MemberDisplayGrid *)
{
    displayChanged();
    membersPage->display->refreshToggles();
    sourcePage->display->refreshToggles();
}

// Only the other grid is redrawn; the grid that reported the change has already redrawn itself.
void ClassBrowserFrame::classExpansionChanged(MemberDisplayGrid *grid)
{
    for (MemberDisplayGrid *g : {membersPage->display, sourcePage->display})
        if (g != grid)
            g->drawHierarchy();
}

bool ClassBrowserFrame::classNameClicked(MemberDisplayGrid *, ClassNode *node)
{
    if (!node)
        return false;
    return classFollowDrawings(node->classEntry);
}

void ClassBrowserFrame::classBrowseRequested(MemberDisplayGrid *, ClassNode *node)
{
    if (!node)
        return;
    int e = node->classEntry;
    // Browsing replaces the hierarchy the grid is drawing: after its handler returns.
    CallAfter([this, e] { BrowseClass(e, 2); });
}

void ClassBrowserFrame::classPopupRequested(MemberDisplayGrid *grid, ClassNode *node, const wxPoint &at)
{
    if (!node)
        return;
    classBrowserPopup(grid, node->classEntry, node->name, at, true);
}

// Clears highlights on every page. The source view is repainted only when it had a highlighted
// line.
void ClassBrowserFrame::clearSelection()
{
    membersPage->grid->clearHighlight();
    membersPage->display->clearHighlight();
    sourcePage->display->clearHighlight();
    SourceTextCanvas *v = sourcePage->view;
    if (v->highlightLine >= 0) {
        v->highlightLine = v->highlightTokenIndex = -1;
        v->Refresh(false);
    }
    for (ClassDrawingPage *p : {basePage, derivedPage})
        if (p->canvas)
            p->canvas->clearSelection();
}


// Opening.

ClassBrowserFrame *OpenClassBrowser(int tab, int entry)
{
    // The window is refused when the database has no classes, and for a non-negative entry that
    // cannot be browsed. A negative entry opens the frame on the Find page.
    if (mainiClassListCount() < 1) {
        wxMessageBox("No Classes or Structs in the database", "None Available", wxOK, shellFrame());
        return nullptr;
    }
    if (entry >= 0 && !mainiIsBrowsableClass(entry))
        return nullptr;
    ClassBrowserFrame *f = new ClassBrowserFrame(nullptr, entry, tab);
    ::CascadeOnScreen(f);
    // The yield may run a Close All Windows (a menu, the client) that deletes the new
    // window before it is shown.
    wxWeakRef<ClassBrowserFrame> made(f);
    wxYieldIfNeeded();
    if (!made)
        return nullptr;
    f->Show();
    f->Raise();
    return f;
}

// Opens a new frame on the Members tab; refused when the class cannot be browsed.
ClassBrowserFrame *browseClassWindow(int entry)
{
    if (!mainiIsBrowsableClass(entry))
        return nullptr;
    ClassBrowserFrame *f = new ClassBrowserFrame(nullptr, entry, CLSBR_TAB_MEMBERS);
    ::CascadeOnScreen(f);
    f->Show();
    return f;
}

// The member's parent class is pushed into the history, and the entry that nextHistoryEntry gives
// is browsed. Null when the push fails or that class cannot be browsed.
ClassBrowserFrame *browseParentClassWindow(int memberEntry)
{
    if (!mainiClassParentToHistory(memberEntry))
        return nullptr;
    return browseClassWindow(nextHistoryEntry());
}
