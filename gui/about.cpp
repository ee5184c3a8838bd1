// about.cpp - the About dialog.
#include "gui/about.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>

#include "gui/pictures.h"
#include "gui/shell.h"
#include "guicore/startup.h"
#include "gui/wxhelp.h"

namespace {
// The dialog and its panel share this fixed size; the OK button's x derives from the width.
const int about_width = 300;
const int about_height = 370;
}  // namespace

AboutDialog::AboutDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "About", wxPoint(300, 300), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      logo(vlk_logo_xpm)
{
    SetSize(about_width, about_height);
    panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(about_width, about_height));
    panel->SetFont(shellPanelFont());
    // Paint style leaves erasing to OnPaint, which buffered painting needs; OnPaint therefore
    // clears the background itself.
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Sample text with ascenders and descenders gives the line height h that spaces the version
    // text and the button.
    int h = panel->GetTextExtent("AaBbCgGy").y;
    wxSize title = panel->GetTextExtent(VLK_PRODUCT_TITLE);
    wxSize version = panel->GetTextExtent("Version: " VLK_PRODUCT_VERSION);
    logoRect = wxRect(centredX(about_width, logo.GetWidth()), 10, logo.GetWidth(), logo.GetHeight());
    titleRect = wxRect(centredX(about_width, title.x), 150, title.x, title.y);
    // With h of 16 the version text sits at y 202.
    versionRect = wxRect(centredX(about_width, version.x), 2 * h + 170, version.x, version.y);
    // x is 300/2 - 30 = 120, so the 60-wide button spans 120 to 180, centred; with h of 16 its top
    // is at 304.
    okButton = new wxButton(panel, wxID_OK, "OK", wxPoint(about_width / 2 - 30, 4 * h + 240),
                            wxSize(60, 25));
    okButton->SetFont(shellPanelFont());
    panel->Bind(wxEVT_PAINT, &AboutDialog::OnPaint, this);
    okButton->Bind(wxEVT_BUTTON, &AboutDialog::OnOk, this);
    Bind(wxEVT_CLOSE_WINDOW, &AboutDialog::OnClose, this);
    // With no escape id, Escape neither presses OK nor cancels the dialog.
    SetEscapeId(wxID_NONE);
    ::CenterOnScreen(this);
}

void AboutDialog::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(panel);
    // Counted before drawing so tests can wait for the first paint.
    paintCount++;
    dc.SetBackground(wxBrush(panel->GetBackgroundColour()));
    // Needed because the paint background style skips the automatic erase.
    dc.Clear();
    dc.SetFont(panel->GetFont());
    dc.SetTextForeground(*wxBLACK);
    // True draws with the logo's mask, keeping its transparent parts transparent.
    dc.DrawBitmap(logo, logoRect.x, logoRect.y, true);
    dc.DrawText(VLK_PRODUCT_TITLE, titleRect.x, titleRect.y);
    dc.DrawText("Version: " VLK_PRODUCT_VERSION, versionRect.x, versionRect.y);
}

void AboutDialog::OnOk(wxCommandEvent &)
{
    // Ending the modal state hides the dialog; hiding it first would end it as cancelled.
    bool modal = IsModal();
    if (modal)
        EndModal(wxID_OK);
    else
        Hide();
    // The main frame is touched only once it exists and is ready.
    if (wxFrame *frame = theReadyMainFrame ? shellFrame() : nullptr) {
        frame->Enable();
        frame->Show();
    }
    // A modal dialog is left for its caller to delete after ShowModal returns; a modeless one
    // destroys itself.
    if (!modal)
        Destroy();
}

void AboutDialog::OnClose(wxCloseEvent &)
{
    // The close box cancels a modal run instead of destroying the dialog under its caller.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Destroy();
}
