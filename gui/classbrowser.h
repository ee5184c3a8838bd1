// classbrowser.h - the class browser: ClassBrowserFrame shows one C++ class at a time on
// six notebook pages (Members, Source, Base, Derived, Friends, Find) with a File and a
// History menu and a history strip with back and forward buttons.
//
// Every class browser is in its family's registry (views.h) from the end of its
// construction to its close; other windows open one with openView (ViewRequest::classBrowser,
// parentClass, findClass), whose openers are OpenClassBrowser, browseClassWindow and
// browseParentClassWindow below. Classes are named by entity history entries
// (browse/maini.h); every call that appends one is followed by nextHistoryEntry. What the pages decide (columns, sort keys, lists,
// history, popup items) lives in clsbrcore.h. A handler never destroys or rebuilds the
// window it runs in: browsing from a grid, a list or a drawing goes through CallAfter.
#ifndef VLK_GUI_CLASSBROWSER_H
#define VLK_GUI_CLASSBROWSER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "guicore/clsbrcore.h"
#include "gui/clsdisplay.h"
#include "guicore/clshier.h"
#include "guicore/hub.h"
#include "guicore/winlist.h"

class ClassBrowserFrame;
class ClassMembersPage;
class ClassSourcePage;
class ClassDrawingPage;
class ClassFindPage;
class ClassFriendsPage;
class ClassHistoryPanel;
class wxNotebook;
class wxBookCtrlEvent;
class wxStaticText;
class wxRadioBox;

// Tabs by their numbers, and the notebook pages they sit on.
enum {
    CLSBR_TAB_MEMBERS = 1,
    CLSBR_TAB_SOURCE = 2,
    CLSBR_TAB_BASE = 3,
    CLSBR_TAB_DERIVED = 4,
    CLSBR_TAB_FIND = 5,
    CLSBR_TAB_FRIENDS = 6
};
int classTabPage(int tab);  // {1:0, 2:1, 3:2, 4:3, 6:4, 5:5}; -1 for others
int classPageTab(int page);

// Menu ids of a class browser.
enum {
    CLSBR_CMD_CLOSE = 101,
    CLSBR_CMD_PRINT = 102,
    CLSBR_CMD_ICONS = 103,
    CLSBR_CMD_GREP = 221,
    CLSBR_HISTORY_BASE = 300,
    CLSBR_HISTORY_LAST = 999
};

// The browser constructed or browsed last.
extern ClassBrowserFrame *currentClassBrowser;

// Opens a class browser on entry with tab current; entry -1 opens the first class of the
// class list on Find. With no classes in the database: the "None Available" box, no window.
ClassBrowserFrame *OpenClassBrowser(int tab, int entry);
// Browses entry in the browser of the last popup (or opens one): the commands of the other
// windows' popups. A new window on tab 1.
ClassBrowserFrame *browseClassWindow(int entry);
// The member's class in a new browser (Browse Parent Class).
ClassBrowserFrame *browseParentClassWindow(int memberEntry);

// The entity popup of the class browser's lists, at a point of window; items with the
// text of the clicked item. Returns the command chosen (0 none) after running it.
int classBrowserPopup(wxWindow *window, int entry, const std::string &itemText, const wxPoint &at,
                      bool alwaysSeparator = false);
// Carries out a popup command for the entity of history entry entry.
void ClassBrowserPopupCommand(int id, int entry);
// A class or member chosen in a class browser: every view drops its highlight and the
// synchronised drawings follow entry; true when one followed or could.
bool classFollowDrawings(int entry);

// Member grid column changes, for every class browser: they go to the process-wide column
// settings (clsbrcore.h), then every open class browser lays its grid out again.
// Access, Virtual, Static or Const shows icons or words.
void classColumnsSetIcons(bool icons, int column);
// Hides the column at a position (not Name); shows the hidden one at a position.
void classColumnsHide(int position);
void classColumnsShow(int position);
// Moves the column at position from to position to.
void classColumnsMove(int from, int to);
// Tests choose popup items here instead of the toolkit's popup (0 for none).
extern std::function<int(const std::vector<PopupItem> &)> classPopupChooser;

// The member grid: one row per listed member, columns in the shared order.
class ClassMemberGridTable;
class ClassMemberGrid : public wxGrid {
public:
    ClassMemberGrid(wxWindow *parent, ClassBrowserFrame *frame);
    ClassMemberList list;
    ClassHierarchy *hierarchy = nullptr;
    // The highlighted (magenta) cell, -1 none.
    int highlightRow = -1, highlightCol = -1;

    void load(ClassHierarchy *state);
    void refilter();
    void refill();
    void sortByPosition(int pos);
    // The columns changed in every browser: labels, widths and cells again.
    void relayoutColumns();
    void fitColumn(int pos);
    void clearHighlight();
    void refreshCell(int row, int col);

    // Mouse commands as the events give them.
    void cellClick(int row, int col);
    void cellDoubleClick(int row, int col);
    void cellRightClick(int row, int col, const wxPoint &at);
    int columnPopup(int col, const wxPoint &at);
    void runColumnCommand(int col, int id);
    // The first row in view; the list moved by delta rows (clamped by the toolkit).
    int topRow() const;
    void scrollRows(int delta);

private:
    ClassBrowserFrame *frame;
    ClassMemberGridTable *table;
    std::vector<int> widths;      // by column, remembered across relayouts
    std::vector<bool> iconMode;   // by column, the mode the widths were set for
    std::vector<bool> userSized;  // by column, sized by the user: kept as the user left it
    // Widens the word columns the user has not sized to their texts, so a class or type
    // name is not cut at the grid's first size.
    void fitWordColumns();
    int entryOfCell(int row, int col);
    void syncShape();
    void wheel(wxMouseEvent &event);
    int wheelRest = 0;  // wheel rotation not yet a whole step
};

// A painted one-column list: frame rectangle, rows in a 12-point roman font (each as high
// as ListRowHeight gives, so the selected row's navy holds its whole text), the selected row
// white on navy, rows drawn grey where grey says so.
class NameListCanvas : public wxScrolled<wxWindow> {
public:
    explicit NameListCanvas(wxWindow *parent);
    std::function<int()> count;
    std::function<std::string(int)> text;
    std::function<bool(int)> grey;
    std::function<void(int row, const wxMouseEvent &event)> onMouse;
    int selected = -1;
    int secondX = 0;  // x of the text after a tab (the friends' names), 0 none
    int rowHeight() const { return lineHeight; }
    void reset();  // after the count changed
    // Scrolls so that row shows one row below the top (at the top for row 0).
    void centreRow(int row);
    int firstVisible() const;

private:
    int lineHeight = 16;
    void OnPaint(wxPaintEvent &event);
    void OnMouse(wxMouseEvent &event);
};

class ClassBrowserFrame : public wxFrame, public ListedWindow, public ClassDisplayHost {
public:
    ClassBrowserFrame(wxWindow *parent, int classEntry, int tab);
    ~ClassBrowserFrame() override;

    int classEntry = 0;
    ClassHistory<ClassHierarchy> history;
    wxMenu *fileMenu = nullptr, *historyMenu = nullptr;
    wxNotebook *notebook = nullptr;
    ClassMembersPage *membersPage = nullptr;
    ClassSourcePage *sourcePage = nullptr;
    ClassDrawingPage *basePage = nullptr, *derivedPage = nullptr;
    ClassFindPage *findPage = nullptr;
    ClassFriendsPage *friendsPage = nullptr;
    ClassHistoryPanel *historyPanel = nullptr;

    // Shows another class: how 0 back, 1 forward (the history already moved), 2 a new
    // class recorded in the history. False, changing nothing, for a class that cannot be
    // browsed.
    bool BrowseClass(int entry, int how);
    void Back();
    void Forward();
    // The History menu's entry of position k.
    void GoToHistory(int k);
    int currentTab() const;
    void selectTab(int tab);
    ClassHierarchy *hierarchy();
    // The display flags of the current class changed: both pages list again.
    void displayChanged();
    void ShowIconKey();
    void Print();
    void RunCommand(int id);
    bool printEnabled() const;
    ClassMemberGrid *memberGrid() const;
    class SourceTextCanvas *sourceView() const;
    class wxTextCtrl *findText() const;
    int findSelection() const;
    int findFirstVisible() const;
    int sourceNameCount() const;
    class DrawingCanvas *drawingOf(int tab) const;  // the Base or Derived page's drawing
    bool backEnabled() const;
    bool forwardEnabled() const;

    // ListedWindow.
    std::string listTitle() const override { return GetTitle().utf8_string(); }
    void listRaise() override
    {
        Show();
        Raise();
    }
    void listClose() override { Close(false); }
    // Drops every highlight of the pages.
    void clearSelection();

    // ClassDisplayHost: what the member display grids report.
    void classDisplayChanged(MemberDisplayGrid *grid) override;
    void classExpansionChanged(MemberDisplayGrid *grid) override;
    bool classNameClicked(MemberDisplayGrid *grid, ClassNode *node) override;
    void classBrowseRequested(MemberDisplayGrid *grid, ClassNode *node) override;
    void classPopupRequested(MemberDisplayGrid *grid, ClassNode *node, const wxPoint &at) override;
    MemberDisplayGrid *membersDisplay() const;

private:
    HubLink onCleared, onSettings;
    void leaveRegistry();
    void setTitleFor(int entry);
    void rebuildPages();
    void updateHistory();
    void OnMenu(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnPageChanged(wxBookCtrlEvent &event);
};

// The open class browsers in the order they opened.
std::vector<ClassBrowserFrame *> classBrowsersOpen();

#endif
