// runlog.h - the log of a run window: read-only text whose long lines wrap without a
// character added, so a path in the log reads and copies as it is.
//
// The toolkit's text field on GTK hyphenates a word it breaks across lines, so a wrapped
// path would show a '-' it does not have. This log is drawn by the styled text control,
// which wraps at blanks and, inside a word longer than the line, between any two
// characters, adding nothing. Only AppendText and Clear change the text (the user can
// select and copy it, not edit it); each change sends wxEVT_TEXT, as the text field does.
#ifndef VLK_GUI_RUNLOG_H
#define VLK_GUI_RUNLOG_H

#include <wx/stc/stc.h>

class RunLog : public wxStyledTextCtrl {
public:
    RunLog(wxWindow *parent, const wxPoint &pos, const wxSize &size);

    // Adds text at the end and keeps the end in view.
    void AppendText(const wxString &text) override;
    // Empties the log (the control's own Clear would delete the selection only).
    void Clear() override;
    // The font of every line of the log.
    bool SetFont(const wxFont &font) override;
    // Lets the toolkit run until the log has been drawn again (two seconds at most): the
    // toolkit draws a window's changes together, so whatever else changed before has been
    // drawn with it.
    void AwaitDrawn();

private:
    unsigned paints = 0;  // the log's paints so far
    void NotifyChanged();
};

#endif
