// wxhelp.h - window helpers over the toolkit: the screen's work area, centring, the shared
// Close/Cancel button callbacks and the thin subclasses later windows build on.
#ifndef VLK_GUI_WXHELP_H
#define VLK_GUI_WXHELP_H

#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "guicore/winhelp.h"

// The work area of the display that holds the window (the primary display without one).
class WxScreenInfo : public ScreenInfo {
public:
    explicit WxScreenInfo(const wxWindow *window = nullptr);
    ScreenRect fullArea() const override { return full; }
    ScreenRect clientArea() const override { return client; }

private:
    ScreenRect full, client;
};

void GetUsableScreenSize(int *width, int *height);
// Gives a window its place and size. A top-level window not shown yet shows as soon as it is
// asked (ShowWithoutWaitingForTheFrame) and is asked for that place once more as it first
// shows: a window the toolkit held back until the window manager had measured its frame lost
// the place asked for before (the manager put it where it liked, the screen's corner for
// the first window), and the second asking keeps any window where it was put.
void PlaceWindow(wxWindow *window, const ScreenRect &r);
// Lets a top-level window not shown yet show as soon as it is asked to. wxGTK holds the first
// framed window of a process back until the window manager has said how large its frame
// is, and lays it out a few pixels wide meanwhile: its menu bar then fails GTK's size check
// (a critical on standard error at every start) and a box raised over it is placed against
// that sliver (the screen's corner). Shown at once, the window keeps the outer size it was
// asked for when the frame's size comes. Nothing happens once the toolkit knows the frame's
// size (every later window) or without GTK. PlaceWindow does this for the windows it places.
void ShowWithoutWaitingForTheFrame(wxWindow *window);
// The width a window manager's frame adds to a top-level window: the window's own once the
// toolkit knows it, else that of another frame shown (they all wear the same borders); 0
// without a window manager.
int FrameBorderWidth(const wxWindow *window);
// Shrinks the window to the usable screen where it is larger and centres it there
// (PlaceWindow).
void CenterOnScreen(wxWindow *window);
// The same, moved by the number of view windows open (cascadeOnScreen): a new view window
// does not open exactly over the last one.
void CascadeOnScreen(wxWindow *window);
// Asks for the file a save writes: the save dialog (caption, the folder it starts in, its
// file filter), then, when a file is there already, whether to replace it ("File Already
// Exists"). The path chosen, as adjust makes it (a form's own ending) when given; "" when
// the user cancelled either. Every save of the windows asks this one way.
std::string AskFileToSave(wxWindow *parent, const wxString &caption, const std::string &folder,
                          const wxString &wildcard,
                          const std::function<std::string(const std::string &)> &adjust = {});
// The 12-point roman font of the browser's dialogs and panels.
wxFont shellPanelFont();
// The rows of a painted list (the class browser's name lists, the Doroz Evur results): as
// high as the window's font is, ascent and descent, with LIST_ROW_MARGIN pixels above and
// below, so that a selected row's highlight holds every stroke of its text: an underscore
// lies on the last pixels of the descent, and on the highlight's edge it would read as a
// blank. The text of a row that starts at y is drawn at y + LIST_ROW_MARGIN.
enum { LIST_ROW_MARGIN = 2 };
int ListRowHeight(const wxWindow *window);
// Sets the text of a label made with wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE: a text
// longer than the label (a long path) keeps its start and its end, where the file name or
// the reason is; the whole text is the label's tip (none when empty).
void SetShortenedLabel(wxStaticText *label, const wxString &text);
// Registers the PNG image handler once: a picture put on the clipboard is offered to other
// programs as "image/png", converted when they ask for it, and saved pictures are PNG.
void EnsurePngHandler();

// Close and Cancel buttons on a panel inside a dialog or frame: hide the window that holds
// the panel and ask it to close, so its close handler decides whether it is destroyed.
void CloseDialogButton(wxButton *button);
// The Cancel button of the tabbed dialogs: the same for the dialog that holds the button.
void CancelTabbedDialog(wxButton *button);

// Calls work from the event loop's own dispatch once wait() (when given) no longer holds,
// never from inside a yield. A deferred call (CallAfter) runs in whatever handler yields
// next, the splash window's timer for one: work that yields itself (opening a project, an
// analysis) would run nested there, where its own yields do nothing, and the browser would
// neither paint nor answer the editor until it ended. The call waits for the loop itself,
// looking again every WHEN_SETTLED_TICK_MS.
enum { WHEN_SETTLED_TICK_MS = 20 };
void CallWhenSettled(std::function<void()> work, std::function<bool()> wait = {});

class GridWindow : public wxGrid {
public:
    GridWindow(wxWindow *parent, int x, int y, int width, int height, long style = 0,
               const wxString &name = "gridWindow")
        : wxGrid(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height),
                 style | wxWANTS_CHARS, name)
    {
    }
};

class EntityPopupMenu : public wxMenu {
public:
    explicit EntityPopupMenu(const wxString &title = wxEmptyString) : wxMenu(title) { }
};

class ConfigTabPanel : public wxNotebook {
public:
    ConfigTabPanel(wxWindow *parent, int x, int y, int width, int height)
        : wxNotebook(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height), 0, "panel")
    {
    }
};

#endif
