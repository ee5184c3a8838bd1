// printplan.h - what the printouts decide without the toolkit: pages of text and of the
// entity list, the texts of their page and title lines, the geometry of a drawing fitted to
// one page and of a poster of tiles, and the poster settings typed in their dialog.
//
// Text printouts (source files, result lists, text drawings, the entity list) put at most 80
// lines on a page, 3 fewer for each banner in use, and scale the page so that 80 lines plus
// 120 units fit inside its margins whatever the banners. Pages count from 1; a list of 0
// lines has 0 pages. Every printout draws inside the margins (printBands): headers on their
// top, footers on their bottom, the body between.
//
// Units of the text printouts: the printer's page is first mapped to screen resolution
// (printer pixels per inch / screen pixels per inch), so the fixed offsets (35, 120 units)
// mean the same on every printer; the page is then scaled to hold the 80 lines.
//
// Drawings scale by s, the smaller integer ratio of printer to screen pixels per inch; a
// printer coarser than the screen gives an integer ratio of 0, and then the float ratio
// stands in (a ratio of 0 would divide by zero).
//
// Posters: the page in drawing units (page pixels / s) less the margins on both sides gives
// the tile; the columns and rows are the truncated quotients of the drawing's size by the
// tile plus one (a drawing exactly two tiles wide gets three columns). Pages run left to
// right, then top to bottom. A margin of half the page or more leaves no tile: the dialog
// refuses it (shellMarginsCheck) and printing clamps it to a quarter of the page.
#ifndef VLK_GUI_PRINTPLAN_H
#define VLK_GUI_PRINTPLAN_H

#include <string>
#include <string_view>
#include <vector>

class IniFile;
struct PageMargins;

enum { PRINT_SCALE_LINES = 80,
       PRINT_BANNER_LINES = 3,
       PRINT_LOCATOR_COLUMNS = 4 };

// Lines of a page: 80 less 3 per banner in use.
int printLinesPerPage(bool headerBanner, bool footerBanner);
// Pages for count lines (0 for none, or for linesPerPage below 1).
int printPageCount(long count, int linesPerPage);
// Lines [first, end) of page (from 1); empty when the page does not exist.
struct PrintRange {
    long first = 0, end = 0;
};
PrintRange printPageRange(int page, int linesPerPage, long count);

// Page scale of the text printouts: pageHeight / (80 x lineHeight + 120), both in the
// same units (pageHeight the height inside the margins); 1 when either is not positive.
double printTextScale(double pageHeight, double lineHeight);

// "%5d" of a line number.
std::string printLineNumber(long number);
// "Page: %d  of %d  File: %s" (source files, result lists).
std::string printTextPageLine(int page, int pages, const std::string &fileLabel);
// "Page: %d of %d" (text drawings).
std::string printDrawingPageLine(int page, int pages);
// A line as printed: up to its first newline, tabs expanded to the next multiple of
// tabStop (cairo draws a tab as a box), other control bytes kept.
std::string printExpandTabs(std::string_view line, int tabStop);
// The intro of a text drawing cut at each newline: every piece ending in a newline is a
// line, a last piece without one is a line when not empty.
std::vector<std::string> printIntroLines(const std::string &intro);

// The entity list.
// The file name part of a database path: after the last "/" or "\", or after "X:".
std::string printDatabaseName(const std::string &path);
// "Database: %s" + 53 blanks + "PAGE %d of %d".
std::string printLocatorTitle(const std::string &databaseName, int page, int pages);
// "Entity List [ %s: %s   Filtered by: %s%s ]" with ",label:text" when a filter is on.
std::string printLocatorListLine(const std::string &mode, const std::string &group, const std::string &searchText,
                                 bool filterActive, const std::string &filterLabel, const std::string &filterText);
// Column widths from the widest text of each grid position: widest + 20, or 0 when the
// widest is 0 (an empty or hidden column takes no room).
std::vector<int> printColumnWidths(const std::vector<int> &widest);
// Left edges: position 0 at 50, each following column with a width after the widths
// before it; a column of width 0 gets -1 (not printed).
std::vector<int> printColumnLefts(const std::vector<int> &widths);

// Where a drawing printout puts its title and banners, in device pixels: inside the
// printable area the printer reports (0, 0 to pageWidth, pageHeight) and at least margin
// inches from the paper's edges (the paper at paperX, paperY, paperWidth x paperHeight in
// the same pixels; its corner lies at or before the printable area's).
struct PrintTextArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};
PrintTextArea printTextArea(int paperX, int paperY, int paperWidth, int paperHeight, int pageWidth, int pageHeight,
                            int ppiX, int ppiY, double margin);
// The margin every printout keeps from the paper's edges, in inches: printers cut off
// what lies nearer.
constexpr double PRINT_EDGE_MARGIN = 0.25;

// The scale that fits units of height into the area's height of device pixels, given map
// device pixels per unit before the scale; 1 when a value is not positive.
double printFitScale(const PrintTextArea &area, double map, double units);
// The area in the units of a printout drawn at scale device pixels per unit (its edges
// rounded inwards), and where its banners go: the header's top on the area's top, the
// first line below it 3 lines lower when there is a header (else on the top), the footer's
// top one line above the area's bottom. A scale that is not positive counts as 1.
struct PrintBands {
    int left = 0, top = 0, right = 0, bottom = 0;
    int header = 0, first = 0, footer = 0;
};
PrintBands printBands(const PrintTextArea &area, double scale, int lineHeight, bool header);

// Drawings.
// s from the pixels per inch of printer and screen (see above); 1 when a value is not
// positive.
double printScreenRatio(int printerX, int printerY, int screenX, int screenY);

// A drawing fitted to one page (device units of the page): the page less 150 units on
// every side holds the drawing with a 150-unit margin of its own, at the smaller of s and
// the scale that fits; centred across the page, its top at least 150 drawing units down.
struct DrawingFit {
    double scale = 1;
    int offsetX = 0, offsetY = 0;  // device units
    int scrollX = 0, scrollY = 0;  // the copy's scroll offsets (drawing units)
};
DrawingFit printFitDrawing(int drawingWidth, int drawingHeight, int pageWidth, int pageHeight, bool landscape,
                           double s);

struct PosterInput {
    int drawingWidth = 0, drawingHeight = 0;
    int pageWidth = 0, pageHeight = 0;  // device units
    int printerPpiX = 0, printerPpiY = 0;
    double s = 1;
    double lr = 0.5, tb = 0.5;  // inches
    bool landscape = false;
    int titleHeight = 0;  // the title's line height when the title is printed, else 0
};
struct PosterLayout {
    int pw = 0, ph = 0;            // page in drawing units
    int ppx = 0, ppy = 0;          // printer dots per inch in drawing units
    int marginX = 0, marginY = 0;  // drawing units, clamped below a quarter of the page
    int tileWidth = 0, tileHeight = 0;
    int columns = 0, rows = 0, pageCount = 0;
    int titleHeight = 0;
};
PosterLayout printPosterLayout(const PosterInput &in);
struct PosterTile {
    int row = 0, column = 0;
    int scrollX = 0, scrollY = 0;  // the copy's scroll offsets
};
// The tile of page (from 1); page outside 1 .. pageCount gives row = column = -1.
PosterTile printPosterTile(const PosterLayout &layout, int page);
struct PrintLine {
    int x1, y1, x2, y2;
    bool operator==(const PrintLine &) const = default;
};
// The eight 25-unit corner marks of the printable area.
std::vector<PrintLine> printPosterMarks(const PosterLayout &layout);

// The poster dialog's Okay: margins typed as text (a text that is no number reads as 0, as
// the settings file reads it), margins holding what the dialog showed (printMarginText of
// each margin, the flags on when not 0). Refused (SHELL_BAD_MARGIN, nothing written or
// changed) when a margin is negative or half the paper or more; else the items the user
// changed are written, "MARGIN" "lr" and "tb" as typed, "cut" and "title" as 0 or 1, and
// margins takes the values read back (the ones not changed stay).
int printPosterSettingsApply(IniFile &ini, PageMargins &margins, const std::string &lrText, const std::string &tbText,
                             bool markers, bool title);
// A margin as the dialog shows it ("%1.2f").
std::string printMarginText(double inches);

#endif
