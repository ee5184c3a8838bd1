// clsdisplay.h - the class browser's member display grid (the class hierarchy drawn as a
// matrix of 16-pixel cells with expand markers, display toggles, access icons and names),
// the printout of the Members tab and the "Icon Key" window.
//
// A MemberDisplayGrid draws a ClassHierarchy it does not own (the class browser's history
// owns it) and tells its ClassDisplayHost, the class browser frame, what the user did:
// the frame re-lists the members, redraws the other grid, follows a clicked class in the
// drawings, browses a double-clicked class and opens the entity popup. The grid itself
// never reaches the frame's code, so it can be shown and tested alone. A grid without a
// host still toggles, expands and collapses its own drawing.
//
// The host's calls may replace the hierarchy (a browse): the grid does nothing after a
// host call that can browse.
#ifndef VLK_GUI_CLSDISPLAY_H
#define VLK_GUI_CLSDISPLAY_H

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/print.h>
#include <wx/scrolwin.h>

#include "guicore/clshier.h"
#include "guicore/clsprint.h"

class MemberDisplayGrid;

class ClassDisplayHost {
public:
    virtual ~ClassDisplayHost() = default;
    // Display flags changed (already recomputed in the hierarchy): re-list the members of
    // the member grid and the name list, and refresh every grid drawing the hierarchy
    // (MemberDisplayGrid::refreshToggles).
    virtual void classDisplayChanged(MemberDisplayGrid *grid) = 0;
    // A node was expanded or collapsed: draw every other grid of the hierarchy again
    // (MemberDisplayGrid::drawHierarchy); grid has drawn itself.
    virtual void classExpansionChanged(MemberDisplayGrid *grid) = 0;
    // A class name was clicked: make the class the current entity of the drawings; true
    // when drawings follow it, so the grid highlights the name.
    virtual bool classNameClicked(MemberDisplayGrid *grid, ClassNode *node) = 0;
    // A class name was double-clicked and its class is browsable: browse it.
    virtual void classBrowseRequested(MemberDisplayGrid *grid, ClassNode *node) = 0;
    // A class name was right-clicked: open the entity popup for the node's class at the
    // grid's client point.
    virtual void classPopupRequested(MemberDisplayGrid *grid, ClassNode *node, const wxPoint &at) = 0;
};

// The bitmap of a cell picture (ClassCellPicture) or member icon (CLASS_ICON_*); a null
// bitmap for none and for the connectors, which are drawn as lines.
const wxBitmap &classBrowserBitmap(int picture);
// The 12-point roman fonts of the grids: normal, italic, bold.
wxFont classGridFont(bool italic = false, bool bold = false);

// Draws one cell of the matrix with its top-left corner at (x, y): the picture, the
// connector lines over a cell of width by height, or the text in the given colour.
// When printing, expanded and collapsed markers print as the leaf marker.
void paintClassCell(wxDC &dc, const ClassCell &cell, int x, int y, int width, int height,
                    const wxColour &text, bool printing);

class MemberDisplayGrid : public wxScrolledWindow {
public:
    enum { SOURCE_MODE = 0,
           MEMBERS_MODE = 1 };
    enum { CELL_WIDTH = 16 };

    MemberDisplayGrid(wxWindow *parent, int mode, ClassDisplayHost *host = nullptr);

    int mode() const { return gridMode; }
    void setHost(ClassDisplayHost *h) { host = h; }
    // Draws h (not owned; null for none), every scroll position kept.
    void setHierarchy(ClassHierarchy *h);
    ClassHierarchy *hierarchy() const { return tree; }
    // Lays the matrix out again from the hierarchy, keeping the scroll position.
    void drawHierarchy();
    // Takes the toggles from the nodes' display flags and repaints.
    void refreshToggles();
    // Every node drawn expanded (for printing); draws again.
    void setExpandAll(bool on);
    bool expandAll() const { return allExpanded; }
    const ClassCellMatrix &matrix() const { return cells; }
    int rowHeight() const { return lineHeight; }

    // The highlighted name cell (magenta), -1 when none; clearing repaints.
    int highlightRow() const { return highlight; }
    void clearHighlight();

    // The clicks, by cell (what the mouse handler calls after computing the cell).
    void cellLeftClick(int row, int column);
    void cellDoubleClick(int row, int column);
    // Opens the display popup or asks the host for the entity popup; at is a client point.
    void cellRightClick(int row, int column, const wxPoint &at);
    // The cell under a client point (row -1 when none).
    void cellAt(const wxPoint &client, int *row, int *column) const;

    // The display commands 201 to 206 on the popup node, as from the popup.
    void runDisplayCommand(int id);
    ClassNode *popupNode() const { return popup; }
    void setPopupNode(ClassNode *node) { popup = node; }

private:
    void OnPaint(wxPaintEvent &event);
    void OnMouse(wxMouseEvent &event);
    void updateVirtualSize();
    void displayChanged();

    int gridMode;
    ClassDisplayHost *host;
    ClassHierarchy *tree = nullptr;
    ClassCellMatrix cells;
    bool allExpanded = false;
    int lineHeight = 20;
    int highlight = -1;
    int popupRow = -1, popupColumn = -1;
    ClassNode *popup = nullptr;
};

// The Members tab on paper: the hierarchy with every class expanded, the icon key, and the
// members in the member grid's columns, laid out by clsprint.h: the columns fit the page's
// width, long cells wrap onto more lines, and the pages count every line. The hierarchy and
// the member texts are copied at construction; later changes do not reach a running print.
// The layout is measured in OnPreparePrinting on the printer's device context (a member
// takes one line until then). The class browser prints its Members tab with
//     ClassMemberRows rows(*hierarchy, listedMembers, shownColumnsInOrder, iconFlags);
//     ClassBrowserPrintout printout(*hierarchy, rows, className);
// handed to a wxPrinter.
class ClassBrowserPrintout : public wxPrintout {
public:
    ClassBrowserPrintout(const ClassHierarchy &hierarchy, const ClassMemberTable &members,
                         const std::string &className, const wxString &title = "Print File");

    // The banners; taken from the main frame at construction when there is one.
    void setBanners(bool header, const std::string &headerText, bool footer, const std::string &footerText);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;

    int pageCount() const { return plan.pageCount(); }
    const ClassPrintPlan &pagePlan() const { return plan; }
    // The member table's columns as laid out for the page (after OnPreparePrinting).
    const ClassPrintColumns &tableColumns() const { return columns; }
    // Members drawn so far, in order, each once (what a test checks for completeness).
    const std::vector<int> &printedMembers() const { return printed; }
    // The right edge, in device pixels, of every text and icon drawn so far: no column runs
    // past the page's printable width.
    int rightmostDrawn() const { return rightmost; }

private:
    // Where everything goes on a page of the device context's size, in the page's logical
    // units after SetUserScale(scale, scale).
    struct PageMetrics {
        int line = 1;       // the text line's height
        double scale = 1;   // device pixels per logical unit
        int width = 0;      // the page's width
        int cell = 1;       // a hierarchy cell
        int left = 0;       // the left margin, and the right one
        int tableLeft = 0;  // where the member table starts
        int top = 0;        // the page line's top, on the margins' top
        int footer = 0;     // the footer's top, a line above the margins' bottom
    };
    PageMetrics metrics(wxDC &dc) const;
    // Measures the columns and wraps the cells on dc; the plan then counts each member's lines.
    void layout(wxDC &dc);
    void replan();

    ClassCellMatrix tree;
    std::string name;
    std::vector<std::string> labels;
    std::vector<bool> iconColumns;
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<int>> icons;
    bool useHeader = false, useFooter = false;
    std::string headerText, footerText;
    ClassPrintPlan plan;
    ClassPrintColumns columns;
    std::vector<std::vector<std::vector<std::string>>> cellLines;  // [member][column] lines
    std::vector<int> memberLines;                                  // empty until laid out
    std::vector<int> printed;
    int rightmost = 0;
};

// Draws the icon key in a box whose top-left corner is (x, y), rows line apart; its size.
wxSize paintClassIconKey(wxDC &dc, int x, int y, int line);

// The "Icon Key" window: one at a time; closing destroys it.
class IconKeyFrame : public wxFrame {
public:
    IconKeyFrame();
    ~IconKeyFrame() override;
};

extern IconKeyFrame *theIconKeyFrame;
// Opens the icon key (a new one when none is open), centres it and shows it.
IconKeyFrame *ShowIconKey();

#endif
