// drawmenus.h - what a drawing window's Options, Text and Scale menus hold for a drawing's
// option list, the ids of their commands, and where a drawing window goes on the screen.
//
// The option list is flat: per option a header entry, then one entry per value. Option
// commands are optionIdBase + position; scale commands scaleIdBase + position. The id
// ranges are sized from the list (a range of at least 100, in hundreds) so long lists
// never collide. The Scale menu is built once per window, from the first drawing whose
// global "Scale" option has at least two values; it holds at most DRAW_SCALE_SIZES
// entries, and values beyond that are ignored.
#ifndef VLK_GUI_DRAWMENUS_H
#define VLK_GUI_DRAWMENUS_H

#include <string>
#include <vector>

enum { DRAW_SCALE_SIZES = 25,
       DRAW_OPTION_ID_BASE = 500 };

struct DrawOptionEntry {
    std::string text;
    bool hidden = false, global = false, isValue = false, isCurrent = false;
};

struct DrawMenuItem {
    int id = 0;
    std::string label;
    bool checked = false;
};

struct DrawSubMenu {
    int id = 0;  // the header's id
    std::string label;
    bool shown = true;  // hidden options get no menu entry
    std::vector<DrawMenuItem> items;
};

// The per-window state of the Scale menu.
struct DrawScaleState {
    bool pending = true;    // the Scale menu is not built yet
    int scaleIdBase = 600;  // ids of the built Scale menu
    int firstScalePos = 0;
    int lastScaleIndex = -1;
    int currentScaleIndex = -1;
    int fontSizes[DRAW_SCALE_SIZES] = {};
    std::vector<DrawMenuItem> items;  // the built Scale menu, its check marks kept here
};

struct DrawOptionMenus {
    int optionIdBase = DRAW_OPTION_ID_BASE;
    int scaleIdBase = 600;
    std::vector<DrawMenuItem> text;
    std::vector<DrawSubMenu> options;
    bool scaleBuilt = false;  // the Scale menu was built by this call
    int scaleIndex = 2;       // the canvas's scale index
};

// The first id after the option ids of a list of count entries.
int drawScaleIdBase(int count);
// Fills the menus for one drawing; scaleIndex is the canvas's index before (2).
DrawOptionMenus drawOptionMenus(const std::vector<DrawOptionEntry> &list, DrawScaleState &scale, int scaleIndex);
// The point size of a Scale value text: leading blanks skipped, cut before the first 'p'.
int drawScalePointSize(const std::string &value);
// Option position of a scale command id, and the Scale index of it; -1 when outside.
int drawScaleCommandIndex(const DrawScaleState &scale, int id);
// The option position that chooses Scale index.
int drawScaleOptionPosition(const DrawScaleState &scale, int index);
// A Scale value without a point size ("Whole") shows the drawing whole: laid out at the
// smallest point size of the menu and painted reduced to fit the window.
bool drawScaleIsWhole(const DrawScaleState &scale, int index);
// The point size a drawing at Scale index is laid out at; 0 when the menu has none.
int drawScaleFontSize(const DrawScaleState &scale, int index);
// What the window's status line says while it lays the drawing out at Scale index.
std::string drawScaleBusyText(const DrawScaleState &scale, int index);

// After a change of scale: the scroll position (in units of unit pixels, at least 0) that
// puts drawing point centre of the old drawing (oldLength long) in the middle of a window
// visible pixels long over the new drawing (newLength long).
int drawCentredScroll(int centre, int oldLength, int newLength, int visible, int unit);
// Along one axis, the scroll position (in units of unit pixels) that shows the box from
// low to high in a window visible pixels long over a drawing length pixels long: the box
// in the middle of the window, as far as the drawing reaches; a box longer than the
// window shows its start.
int drawScrollToShow(int low, int high, int length, int visible, int unit);

// Where a drawing window goes: the usable screen area (task bar excluded) behind an
// interface, so the arithmetic is tested with made-up screens.
class ScreenArea {
public:
    virtual ~ScreenArea() = default;
    virtual void usableSize(int *width, int *height) const = 0;
};
// The window is at least as wide as its tool bar wants (toolBarWidth) plus the width its
// frame takes (frameWidth: the window manager's borders, 0 without one), so no tool hides
// behind the bar's overflow arrow, as far as the screen allows. It opens centred or, while
// another drawing window is open (hasLast), DRAW_CASCADE_STEP right of and below the last
// one opened (lastX, lastY), back at the area's left or top edge where it would stand out.
enum { DRAW_CASCADE_STEP = 24 };
struct FitInput {
    int drawingWidth = 0, drawingHeight = 0, toolBarWidth = 0;
    int toolBarHeight = 0, hScrollHeight = 0, vScrollWidth = 0;
    int frameWidth = 0;
    bool text = false;
    double sourceCharWidth = 0, sourceCharHeight = 0;
    bool hasLast = false;
    int lastX = 0, lastY = 0;
};
struct FitResult {
    int x = 0, y = 0, width = 0, height = 0;
};
FitResult drawFitToScreen(const FitInput &input, const ScreenArea &screen);

// Text drawings split the frame: the reference list over the source pane. The list's share
// of the split on opening, until the user drags the split; then the share dragged to is
// kept for the next text drawing of the session.
constexpr double DRAW_TEXT_LIST_SHARE = 0.5;
// The sash position (the list's height) for a split height pixels high: share of it, each
// pane at least minPane high when the height allows both.
int drawTextSashPosition(int height, double share, int minPane);
// The share of a split height pixels high that a sash at position gives the list, kept
// between a tenth and nine tenths; DRAW_TEXT_LIST_SHARE for a height that says nothing.
double drawTextListShare(int position, int height);

// The title of a synced drawing window whose view does not apply to the selected entity:
// the shown drawing's title up to its first ":", the shown entity's name in it (its last
// occurrence) replaced by the selected entity's name (or the selected name added when the
// title does not hold the shown one), then ": Not Applicable For Selected Entity".
std::string drawNotApplicableTitle(const std::string &shownTitle, const std::string &shownName,
                                   const std::string &selectedName);

#endif

// The user tools of an entity popup: "TOOL_MENU" labels by number (from 1) and the
// "POPUP_TOOL_MENU" tool numbers; parameters[w - 1] is tool w's "TOOL_PARAMETER" text.
// A tool number outside the labels names no tool and is skipped. A tool that needs a
// source position ("$c") is disabled; one that needs a declaration file ("$d") is enabled
// only when the entity has one. Ids are 3000 + tool number.
std::vector<DrawMenuItem> drawPopupTools(const std::vector<std::string> &labels, const std::vector<int> &popupTools,
                                         const std::vector<std::string> &parameters, bool hasFile,
                                         std::vector<bool> &enabled);
