// printouts.h - the browser's printouts and their dialogs: lines of text with line numbers
// (source files, result lists), text drawings, the entity list, a drawing fitted to one
// page, a drawing as a poster of tiles, and the poster print dialog.
//
// Every printout does its pagination in OnPreparePrinting, where the device context, its
// size and its resolution are known: wxGTK reads the page count once, right after it. Pages
// and geometry are printplan's (printplan.h). Text printouts copy what they print when
// they are built, so the window may change or close while the print dialog is up; the
// drawing printouts build their own copy of the drawing once per job (the core lays it out
// with the print box factor) and delete it when the job ends.
//
// Each printout draws on the device context it is given (SetDC), so a test renders a page
// into a wxMemoryDC after SetPPIPrinter, SetPPIScreen and SetPageSizePixels.
#ifndef VLK_GUI_PRINTOUTS_H
#define VLK_GUI_PRINTOUTS_H

#include <array>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/print.h>

#include "guicore/printplan.h"

class wxCheckBox;
class wxTextCtrl;
class DrawingCanvas;
class DrawingFrame;
struct DrawingRegion;
class LocatorPanel;
class SourceTextCanvas;

// The main frame's banners as the printouts read them (none without a main frame).
struct PrintBanners {
    bool header = false, footer = false;
    std::string headerText, footerText;
};
PrintBanners printBannersNow();

// The rectangle of the page every printout draws in, in device pixels: PRINT_EDGE_MARGIN
// inside the paper's edges and inside the printable area (printTextArea).
PrintTextArea printMarginArea(const wxPrintout &printout, wxDC &dc);

// Prints through the toolkit's printer with its print dialog, from the program's print
// set-up (Letter paper), which keeps the choices made in the dialog. False when printing
// failed or was cancelled. Callers print nothing of no lines: wxGTK takes a printout of 0
// pages for an error.
bool printWithDialog(wxWindow *parent, wxPrintout &printout);

// Lines of text with "%5d" numbers and the page line "Page: %d  of %d  File: %s".
class TextPrintout : public wxPrintout {
public:
    // The lines of a list; the title is also the file label.
    TextPrintout(const std::vector<std::string> &lines, const std::string &title);
    // The lines of the file a source view shows, labelled with its name.
    TextPrintout(const SourceTextCanvas &view, const std::string &title);
    // The lines of a file read through the line cache, labelled with its path; none when
    // it cannot be read.
    static TextPrintout *OfFile(const std::string &path, const std::string &title);

    void OnPreparePrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    std::vector<std::string> lines;  // tabs expanded, without line ends
    std::string fileLabel;
    wxFont printFont;
    int linesPerPage = PRINT_SCALE_LINES;
    int pageCount = 0;
    PrintBanners banners;
};

// A text drawing: its intro lines, then its reference lines, without numbers.
class DrawingTextPrintout : public wxPrintout {
public:
    // Copies the intro and the formatted lines of a text drawing as its window holds them
    // (the copy its kind's row of guicore/drawmodel.cpp made), whatever the drawing's kind.
    DrawingTextPrintout(const std::string &title, const DrawingRegion &text);
    DrawingTextPrintout(const std::string &title, const std::vector<std::string> &intro,
                        const std::vector<std::string> &lines);

    void OnPreparePrinting() override;
    void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    std::vector<std::string> introLines, drawingLines;
    wxFont printFont;
    int linesPerPage = PRINT_SCALE_LINES;
    int pageCount = 0;
    PrintBanners banners;
};

// The entity list as the locator shows it: its rows in display order, its shown columns.
struct LocatorPrintData {
    std::string databaseName;
    std::array<std::string, PRINT_LOCATOR_COLUMNS> labels;
    std::vector<std::array<std::string, PRINT_LOCATOR_COLUMNS>> rows;
    std::string listLine;  // "Entity List [ ... ]"
};
LocatorPrintData locatorPrintData(LocatorPanel &panel, const std::string &databasePath);

class LocatorPrintout : public wxPrintout {
public:
    LocatorPrintout(const std::string &title, LocatorPrintData data);

    void OnPreparePrinting() override;
    void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    LocatorPrintData data;
    wxFont font;
    int linesPerPage = PRINT_SCALE_LINES;
    int pageCount = 0;
    std::vector<int> widths;  // measured once per job
    int measureCount = 0;     // how many texts were measured (the widths are measured once)
    PrintBanners banners;

private:
    void measureWidths(wxDC &dc);
};

// A declaration or tree drawing fitted to one page.
class DrawingPrintout : public wxPrintout {
public:
    DrawingPrintout(const std::string &title, DrawingFrame *frame);
    ~DrawingPrintout() override;

    void OnPreparePrinting() override;
    void OnEndPrinting() override;
    void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    DrawingFrame *frame;
    int entry, view;
    std::string drawingTitle;
    PrintBanners banners;
    DrawingCanvas *copy = nullptr;

private:
    wxFrame *hidden = nullptr;
    void buildCopy();
    void deleteCopy();
};

// A drawing at screen size over a grid of pages, with margins, corner marks and a title.
class PosterPrintout : public wxPrintout {
public:
    PosterPrintout(const std::string &title, DrawingFrame *frame);
    ~PosterPrintout() override;

    void OnPreparePrinting() override;
    void OnEndPrinting() override;
    void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    DrawingFrame *frame;
    int entry, view;
    std::string drawingTitle;
    PrintBanners banners;
    double lr = 0.5, tb = 0.5;
    bool markers = true, title = true;
    PosterLayout layout;
    int pageCount = 0;
    int copiesBuilt = 0;  // copies of the drawing made for this job
    DrawingCanvas *copy = nullptr;

private:
    wxFrame *hidden = nullptr;
    double s = 1;
    void buildCopy();
    void deleteCopy();
};

// The print commands of the windows, with their failure messages: the main frame's
// "Print Entities", a drawing frame's "Print Drawing", "Print Poster", "Poster Print Setup"
// and "Print Code File" (by command id).
void mainFramePrintEntities(wxWindow *parent, LocatorPanel *locator);
void drawingFramePrint(DrawingFrame *frame, int command);

// "Poster Print Preferences": the margins, corner marks and title of posters.
class PosterPrintDialog : public wxDialog {
public:
    explicit PosterPrintDialog(wxWindow *parent);
    wxTextCtrl *leftRightText, *topBottomText;
    wxCheckBox *markersBox, *titleBox;
    // Okay: stores the items the user changed in the settings and commits them, then
    // closes; a margin of half the page or more is refused with a message and the dialog
    // stays. True when stored.
    bool OnPosterPrintOkay();
};

#endif
