// drawwin.h - the drawing windows: DrawingCanvas paints a DrawingModel and handles the
// mouse; DrawingFrame shows one view of one entity with its history, tool bar, option and
// scale menus and, for text drawings, a source pane (a SourceTextCanvas) that shows the
// source line of the reference line last jumped to.
//
// A handler never destroys the canvas it runs in: zoom, popup view commands and following
// an entity replace the canvas through CallAfter, and popups run with
// GetPopupMenuSelectionFromUser.
//
// Every drawing frame is in its family's registry (views.h) from its opening to its close;
// other windows open drawings with openView (ViewRequest::drawing), whose opener is
// ShowDrawingWindow. A synchronised frame follows the selections the hub tells
// (entitySelected), and leaves the hub when it closes.
#ifndef VLK_GUI_DRAWWIN_H
#define VLK_GUI_DRAWWIN_H

#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>

#include "guicore/drawhistory.h"
#include "guicore/drawmenus.h"
#include "guicore/drawmodel.h"
#include "guicore/hub.h"
#include "guicore/winlist.h"

class DrawingFrame;
class SourceTextCanvas;
class wxSplitterWindow;
class wxTextCtrl;
class wxToolBar;
class wxDC;
struct OptionList;

// Tool and command ids of a drawing frame.
enum {
    DRAW_TOOL_BACK = 1,
    DRAW_TOOL_FORWARD = 2,
    DRAW_TOOL_NEW_WINDOW = 3,
    DRAW_TOOL_ZOOM = 4,
    DRAW_TOOL_SAVE = 5,
    DRAW_TOOL_PRINT = 6,
    DRAW_TOOL_COPY = 8,
    DRAW_TOOL_SYNC = 9,
    DRAW_CMD_CLOSE = 200,
    DRAW_CMD_PRINT = 202,
    DRAW_CMD_PRINT_CODE = 203,
    DRAW_CMD_GREP = 204,
    DRAW_CMD_SOURCE_PREFS = 206,
    DRAW_CMD_COPY = 210,
    DRAW_CMD_POSTER = 230,
    DRAW_CMD_POSTER_SETUP = 232,
    DRAW_CMD_SAVE_BMP = 2002,
    DRAW_HISTORY_BASE = 7000
};
// Bitmaps larger than this many pixels are refused, whatever their sides.
enum { DRAW_BITMAP_MAX_SIDE = 32000 };
constexpr long long DRAW_BITMAP_MAX_AREA = 100LL * 1000 * 1000;
// Whether a width x height bitmap may be made.
bool drawBitmapFits(int width, int height);
// The path a bitmap is saved to: ".bmp" appended unless the name contains it.
std::string drawBitmapPath(const std::string &chosen);

class DrawingCanvas : public wxScrolledWindow {
public:
    // A frame's canvas over the copied model; fontSize in points.
    DrawingCanvas(DrawingFrame *frame, wxWindow *parent, DrawingModel &&model, int fontSize);
    // A stand-alone canvas (printouts, class browser pages): 12-point fonts, the hand
    // cursor, and a one-entry history of its own that owns its diagram.
    static DrawingCanvas *StandAlone(wxWindow *parent, int entry, int view, OptionList *options);
    ~DrawingCanvas() override;
    DrawingModel model;
    DrawingFrame *frame;
    DrawingHistory *ownHistory = nullptr;
    int scaleIndex = 2;
    int fontSize;
    bool busy = false;
    // Stand-alone canvases of the class browser: a left double click on a tree node hands
    // the node's entity (appended to the history) here; the receiver must not destroy the
    // canvas before the handler has returned.
    std::function<void(int entry)> onNodeDoubleClick;
    void paintAll(wxDC &dc, bool printing);
    bool clearSelection();
    // Paints the part of the drawing from (left, top), width x height drawing pixels, at
    // the device's origin.
    void paintArea(wxDC &dc, int left, int top, int width, int height);
    // 1 saved or copied; 0 failed, with the warning shown unless quiet, or the user
    // cancelled. A drawing larger than image viewers open (drawexport.h) is saved, unless
    // quiet, as the user answers: reduced to fit them (savedFactor), as a vector file
    // (savedVectorPath), or at full size while a bitmap file holds it; quiet, or at full size,
    // one too large for a bitmap file is saved as a vector file. One too large for the
    // clipboard is copied reduced (copiedFactor); a text drawing copies as text. Either tells
    // the user so unless quiet.
    int SaveAsBitmap(const std::string &path, bool quiet = false);
    int CopyToClipboard(bool quiet = false);
    std::string savedVectorPath;
    double savedFactor = 1;
    double copiedFactor = 0;
    // Drawing coordinates of the window's top-left corner.
    int scrollX() const;
    int scrollY() const;
    // Window pixels per drawing pixel: 1, or less when the drawing is shown whole (the
    // "Whole" Scale value), painted reduced to fit the window.
    double zoom = 1.0;
    void SetZoom(double factor);
    // The zoom that fits the whole drawing in the window, at most 1.
    double FitZoom() const;
    // Scrolls the root (tree) or main node (declaration) into the middle of the window.
    // Until the user scrolls, the canvas keeps doing so whenever its size changes, so a
    // window that gets its final size late still opens on the root.
    void ShowRoot();
    bool followRoot = false;
    // The user scrolled: the window no longer follows the root, and a change of scale keeps
    // the node then in the middle.
    void userScrolled();
    bool fitWhole = false;  // keeps the zoom that fits the window as the window changes size
    // A change of scale shows the window busy (the busy cursor, the frame's status text) until
    // the canvas has painted the drawing laid out anew; the status line then says restore
    // again. A canvas destroyed before it painted ends its busy cursor.
    void holdBusyUntilPainted(const wxString &restore);
    bool busyUntilPainted() const { return busyHeld; }
    const wxString &busyRestoreText() const { return busyRestore; }
    int paints = 0;  // paints finished

private:
    bool busyHeld = false;
    wxString busyRestore;
    void releaseBusy();
    void OnPaint(wxPaintEvent &event);
    void OnMouse(wxMouseEvent &event);
    void popup(int x, int y, const wxPoint &at);
    void syncSelect(int x, int y);

public:
    // The keys of the canvas: arrows, Page Up and Down, Home and End scroll (Ctrl or not),
    // Alt+Left and Alt+Right go back and forward in the frame's history. False for any
    // other key.
    bool KeyScroll(int key, int modifiers);
};

class DrawingFrame : public wxFrame, public ListedWindow {
public:
    // A new frame showing view for history entry entry, or null when nothing opened.
    static DrawingFrame *FromEntity(int view, int entry);
    ~DrawingFrame() override;
    // The frame whose canvas raised the last popup (ShowDrawingWindow replaces its drawing),
    // null once it has closed.
    static DrawingFrame *popupFrame();

    DrawingCanvas *canvas = nullptr;
    DrawingHistory history;
    int historyPos = 0;
    int viewNumber = 0;
    int entityEntry = 0;
    int scaleFontSize = 12;
    DrawScaleState scale;
    OptionList *optionList = nullptr;
    wxToolBar *toolBar = nullptr;
    wxSplitterWindow *splitter = nullptr;
    wxWindow *drawingPane = nullptr;
    SourceTextCanvas *sourcePane = nullptr;
    wxMenu *fileMenu, *scaleMenu, *textMenu, *optionsMenu, *historyMenu;
    bool notApplicableShown = false;
    bool widenForBorders = true;  // until the first size with the frame's borders known

    bool synced() const;
    bool newWindowTool() const;  // tool 3: views chosen in the popup open in new windows
    bool zoomTool() const;
    // Opens view in this frame for entry (after the current position).
    bool ShowInFrame(int view, int entry);
    int GoToHistoryEntry(int n);
    // A change of scale (the Scale menu) keeps a node in the middle of the window: the
    // selected node, else centreNode, else the node nearest the window's middle; the
    // zoom tool's clicks keep the node nearest the point clicked (drawing pixels). The
    // window is busy (cursor, status text) while the drawing is laid out again.
    void SetScale(int index);
    void SetScale(int index, int centreX, int centreY);
    // The node a change of scale keeps in the middle: the root or main node from the
    // opening, the node the last change of scale kept; none once the user scrolls.
    DrawNodeRef centreNode;
    void ShowNotApplicable();
    // Text drawings: the source pane shows path (located along the search paths when it is
    // not where it is named) centred on the source line of reference line lineIndex, marks
    // it and names the line's entity on it; the drawing marks that reference line. A null
    // path empties the pane. A file found nowhere leaves the pane as it was.
    void ShowSourceFile(const char *path, int lineIndex);
    void FitToScreen();
    void UpdateNavigation();
    void UpdateMenus();
    // The history entry shown keeps the part of the drawing now in the window.
    void RememberScroll();
    void RebuildHistoryMenu();
    void RunCommand(int id);

    // ListedWindow.
    std::string listTitle() const override { return GetTitle().utf8_string(); }
    void listRaise() override
    {
        Show();
        Raise();
    }
    void listClose() override { Close(false); }
    bool listSynced() const override { return synced(); }
    void listSetSynced(bool on) override;
    // Drops the drawing's selected node or line.
    void clearSelection();
    // Follows a selection when synchronised: the frame shows its view for the entity, or
    // says its view does not apply; true when it followed.
    bool follow(const EntitySelection &selection);

private:
    HubLink onSelected, onCleared, onSettings;
    DrawingFrame();
    // Builds the canvas from the core's current diagram of kind (opened or selected).
    void buildCanvas(DiagramKind kind);
    bool openNew(int view, int entry, int position);
    void fillOptionMenus();
    void OnMenu(wxCommandEvent &event);
    void OnTool(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnSourcePaneSync(wxCommandEvent &event);
    std::vector<int> optionIds;  // ids of the option items now in the Text and Options menus
    void scaleAround(int index, const DrawNodeRef &anchor, int centreX, int centreY);
    // Text drawings: the reference list's share of the split, kept as the split's height
    // changes; a split the user drags sets it here and for the session's next text drawing.
    double listShare = DRAW_TEXT_LIST_SHARE;
    void placeTextSplit();
};

// Opens view for history entry entry: in a new frame, or in place of the frame whose
// canvas raised the last popup (the opener of ViewRequest::drawing). Returns the frame, or
// null when nothing opened.
DrawingFrame *ShowDrawingWindow(bool newWindow, int view, int entry);
// Makes every synced drawing frame follow the entity of entry (viewsFollow): frames whose
// view is among views show it, the others say their view does not apply. A call while a
// selection is being followed is refused (returns false).
bool drawingsFollowEntity(int entry, const std::vector<int> &views);
// The drawing frames open now, in the order they opened.
std::vector<DrawingFrame *> drawingFramesOpen();

// When set, stands in for the canvas's entity popup: gets the menu and returns the chosen
// id (0 for none).
extern std::function<int(wxMenu &)> drawingPopupChooser;
// The popup's "View Source File": a File Browser at the declaration of history entry
// entry, naming it there; the status text says so when the entity has no file.
void drawingOpenSourceFile(int entry);

#endif
