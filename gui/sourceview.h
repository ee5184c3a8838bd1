// sourceview.h - the read-only source view (SourceTextCanvas) that the File Browser and
// later windows embed: label bar, scroll bars, coloured lines with numbers, inactive rows
// shaded, marker, selection, mouse, keys, clipboard and popups.
//
// What the view decides lives in SourceViewModel (srcview.h); this class measures, paints
// and turns events into model calls. Every view shares the process's line cache
// (sourceLineCache). The owner releases the file by closeFile (or destroying the view).
// Inactive rows are asked of the browsing services for the file shown.
#ifndef VLK_GUI_SOURCEVIEW_H
#define VLK_GUI_SOURCEVIEW_H

#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "guicore/srcview.h"

class SourceTextCanvas;

// The process's line cache: 25 files, tab stop from SOURCEFILE tabspace; made on first use
// and kept in MainFrame::lineCache while a main frame exists.
SourceLineCache &sourceLineCache();

// The label bar: "File:" and the file's path; a right press opens the file popup.
class SourceTextPanel : public wxPanel {
public:
    explicit SourceTextPanel(SourceTextCanvas *view);
    wxStaticText *fileLabel, *nameLabel;

private:
    SourceTextCanvas *view;
    void OnRightDown(wxMouseEvent &event);
};

class SourceTextCanvas : public wxWindow {
public:
    SourceTextCanvas(wxWindow *parent, int x, int y, int width, int height);
    ~SourceTextCanvas() override;

    SourceViewModel model;
    SourceMetrics metrics;
    SourceTextPanel *labelBar;
    wxPanel *hScrollPanel;
    wxScrollBar *vScrollBar, *hScrollBar;
    wxCheckBox *syncBox = nullptr;
    wxFont sourceFont;
    bool synced = false;
    // False from a click that will make the synchronised views follow until its release.
    bool syncPending = true;
    long clickLine = -1;
    long clickColumn = -1;
    // The token drawn in the highlight colour after a click that made windows follow.
    long highlightLine = -1;
    long highlightTokenIndex = -1;

    // Shows path; false (with the "Could not Open File:" message box) when it cannot be
    // read, keeping the file shown.
    bool openFile(const std::string &path);
    void clear();
    void closeFile() { model.close(); }
    const std::string &fileName() const { return model.fileName(); }
    void layout();
    void scrollToLine(long top);
    void goToLine(long line, bool mark);
    void highlightName(long line, const std::string &name);
    int findAll(const std::string &text);
    int findNext(bool forward);
    std::string buildSelectionText() const { return model.selectionText(); }
    void copySelection();
    void reloadSettings();
    void repaintAll() { Refresh(false); }
    // Puts a "Sync" box at the left end of the bottom strip.
    wxCheckBox *addSyncBox();
    void setSync(bool on);
    // The rows painted into dc, as the paint handler does (tests draw into a bitmap).
    void paintTo(wxDC &dc);
    // Geometry read by owners and tests.
    int scrollThickness() const { return thickness; }
    int textTop() const { return metrics.labelHeight + 2; }
    long rowY(long row) const { return textTop() + row * metrics.lineHeight; }

    // Mouse handling at a point of the view, as the event handlers call it.
    void mouseLeftDown(int x, int y);
    void mouseDrag(int x, int y);
    void mouseLeftUp(int x, int y);
    void mouseRightDown(int x, int y);
    void runPopupCommand(int id);

private:
    int thickness = 16;
    bool dragged = false;
    std::vector<bool> inactiveRows;
    long shadedTop = -1;
    std::string shadedFile;
    bool lookup(const TokenLine &line, const TokenHit &hit, long lineNumber, int *entry);
    void refreshShading();
    void syncScrollBars();
    void measure();
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnScrollV(wxScrollEvent &event);
    void OnScrollH(wxScrollEvent &event);
    void OnKey(wxKeyEvent &event);
    void OnMouse(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void OnWheel(wxMouseEvent &event);
    void showPopup(const std::vector<struct PopupItem> &items, int x, int y);
    friend class SourceTextPanel;

public:
    // The popup's state between its opening and its command.
    int popupEntry = 0;
    std::string popupWord;
    // The item chosen by the popup; tests set a chooser instead of a person.
    static int (*popupChooser)(wxWindow *view, wxMenu &menu, int x, int y);
};

// Decodes source bytes for drawing: UTF-8 when valid, else Latin-1.
wxString srcDecode(const std::string &bytes);

#endif
