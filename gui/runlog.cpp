// runlog.cpp - the log of a run window (see runlog.h).
#include "gui/runlog.h"

#include <chrono>

#include <wx/app.h>
#include <wx/utils.h>

RunLog::RunLog(wxWindow *parent, const wxPoint &pos, const wxSize &size)
    : wxStyledTextCtrl(parent, wxID_ANY, pos, size, wxBORDER_THEME)
{
    SetWrapMode(wxSTC_WRAP_WORD);
    SetWrapVisualFlags(wxSTC_WRAPVISUALFLAG_NONE);
    SetUseHorizontalScrollBar(false);
    for (int margin = 0; margin < 5; margin++)
        SetMarginWidth(margin, 0);
    SetCaretStyle(wxSTC_CARETSTYLE_INVISIBLE);
    SetUndoCollection(false);  // the log is written by the run, never undone
    SetReadOnly(true);
    Bind(wxEVT_PAINT, [this](wxPaintEvent &event) {
        paints++;
        event.Skip();  // the control draws itself
    });
}

void RunLog::AwaitDrawn()
{
    const unsigned before = paints;
    Refresh();
    // The toolkit draws at its next frame, which a yield that finds nothing pending yet
    // would not wait for.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (paints == before && IsShownOnScreen() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
}

void RunLog::NotifyChanged()
{
    wxCommandEvent event(wxEVT_TEXT, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void RunLog::AppendText(const wxString &text)
{
    SetReadOnly(false);
    wxStyledTextCtrl::AppendText(text);
    SetReadOnly(true);
    ScrollToEnd();
    NotifyChanged();
}

void RunLog::Clear()
{
    SetReadOnly(false);
    ClearAll();
    SetReadOnly(true);
    NotifyChanged();
}

bool RunLog::SetFont(const wxFont &font)
{
    bool changed = wxStyledTextCtrl::SetFont(font);
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleClearAll();
    return changed;
}
