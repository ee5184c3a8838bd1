// clsprint.h - the layout of the class browser's printout of its Members page: the pages
// in lines, the member table's columns across the page, and the cells cut into lines.
//
// Lines. A page holds CLASS_PRINT_PAGE_LINES lines, CLASS_PRINT_BANNER_LINES fewer for each
// banner in use. Page 1 starts with the hierarchy (at least CLASS_PRINT_HIERARCHY_LINES
// lines, beside the icon key); every page that lists members then has the "Members of
// class" title and the column header line before them. A member takes as many lines as its
// tallest cell; its lines stay on one page unless they are more than a page holds, and then
// they go on over the next pages. Every line a page draws is counted, so nothing falls off
// the foot of a page, and every member's every line is printed once.
//
// Columns. Widths are in the units the printout measures texts in. Each column gets its
// natural width (its widest text or its label) while the table fits the width it is given;
// else the columns wider than a common cap are narrowed to it, the cap as large as lets the
// table fit but never below a column's minimum (its label, an icon), and their texts wrap.
// When even the minimums do not fit, the columns keep them and the whole table is drawn
// smaller (scale below 1), so no column ever runs past the page's edge.
#ifndef VLK_GUI_CLSPRINT_H
#define VLK_GUI_CLSPRINT_H

#include <functional>
#include <string>
#include <vector>

enum { CLASS_PRINT_PAGE_LINES = 80,
       CLASS_PRINT_BANNER_LINES = 3,
       CLASS_PRINT_HIERARCHY_LINES = 14 };

struct ClassPrintPage {
    int firstHierarchyRow = 0, hierarchyRows = 0;  // hierarchy rows drawn on this page
    bool membersHeader = false;                    // the title and the column header line
    int headerLine = 0;                            // body line of the title
    int firstMember = 0, members = 0;              // members with lines on this page
    int firstLine = 0;                             // lines of firstMember on earlier pages
    int lines = 0;                                 // member lines on this page
};

struct ClassPrintPlan {
    int linesPerPage = CLASS_PRINT_PAGE_LINES;
    std::vector<ClassPrintPage> pages;
    int pageCount() const { return (int)pages.size(); }
};

// Members of one line each.
ClassPrintPlan classPrintPlan(int hierarchyRows, int memberCount, bool headerBanner, bool footerBanner);
// Members of memberLines[m] lines each (a count below 1 counts as 1).
ClassPrintPlan classPrintPlan(int hierarchyRows, const std::vector<int> &memberLines, bool headerBanner,
                              bool footerBanner);

struct ClassPrintColumns {
    std::vector<int> widths;  // room for each column's text, the gap after it not counted
    std::vector<int> lefts;   // each column's left edge from the table's left, gaps included
    double scale = 1;         // below 1: the table is drawn that much smaller to fit
};
// natural[c] and minimum[c] for every column (a minimum above its natural width counts as
// the natural width too); gap after every column; available is the table's width.
ClassPrintColumns classPrintColumns(const std::vector<int> &natural, const std::vector<int> &minimum, int gap,
                                    int available);

// A text cut into lines no wider than width as measure gives it: after the last blank or
// comma that lets the line fit (blanks at a cut are dropped), else inside a word. Every line
// holds at least one character, a UTF-8 sequence is never split, and a text that fits (an
// empty one too) is one line. measure is asked about a few prefixes per line, never about
// the whole rest of a long text.
std::vector<std::string> classPrintWrap(const std::string &text, int width,
                                        const std::function<int(const std::string &)> &measure);

#endif
