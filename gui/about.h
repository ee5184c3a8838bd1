// about.h - the About dialog: the logo, the product title and the version.
//
// The caller runs it with ShowModal. OK hides it, enables and shows the main frame, clears
// the command server's busy flag and ends it; the close box only hides and ends it.
#ifndef VLK_GUI_ABOUT_H
#define VLK_GUI_ABOUT_H

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>

class AboutDialog : public wxDialog {
public:
    explicit AboutDialog(wxWindow *parent);

    wxPanel *panel;
    wxButton *okButton;
    wxRect logoRect, titleRect, versionRect;
    int paintCount = 0;  // paints so far, for tests that wait for the first one

private:
    wxBitmap logo;
    void OnOk(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnPaint(wxPaintEvent &event);
};

#endif
