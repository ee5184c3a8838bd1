// mainprefs.cpp - the main frame starts user tools and document browsers and opens the
// preferences and configuration windows; preferences reach every open source view.
#include "gui/mainframe.h"

#include <sys/stat.h>

#include <cstdlib>

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "gui/configdlg.h"
#include "gui/inifile.h"
#include "gui/prefs.h"
#include "gui/prefsdlg.h"
#include "gui/project.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "gui/srctool.h"
#include "gui/views.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"

namespace {

// Text longer than max keeps its first max characters and gains "..."; with max 200, a
// 250-character program line becomes 200 characters plus "...". Text of exactly max characters is
// left whole.
std::string prefs_cut(const std::string &text, size_t max)
{
    return text.size() > max ? text.substr(0, max) + "..." : text;
}

}  // namespace

// The result is whatever runExternalTool reports for the command and its arguments.
bool MainFrame::RunExternalTool(const std::string &command, const std::vector<std::string> &arguments)
{
    return runExternalTool(command, arguments);
}

void MainFrame::OpenInBrowser(const std::string &browser, const std::string &document, const char *kind)
{
    // The stored browser goes through prefsProgramField first, the same step
    // SoftwarePrefsDialog::OnOkay applies before storing it.
    std::string program = prefsProgramField(browser);
    // find_first_not_of returns npos for an empty string too, so an empty program and one of only
    // blanks and tabs both count as unset.
    bool blank = program.find_first_not_of(" \t") == std::string::npos;
    if (!blank) {
        // The document is one argument, whatever blanks or quotes its path holds.
        if (shellStartProgram(toolArgv(program, {document})))
            return;
        // After a failed start the user may go to Software Preferences. The program is cut to 200
        // characters so a long command line cannot swell the message box.
        if (wxMessageBox(wxString::FromUTF8("Could not execute " + prefs_cut(program, 200) + "\nChange Browser?"),
                         "Warning", wxYES_NO | wxICON_QUESTION, this) == wxYES)
            ShowSoftwarePrefs();
        return;
    }
    // With no browser set, the document goes to xdg-open. Only when that also fails is the user
    // told and sent to Software Preferences. kind names the browser in the text, e.g. "Need to set
    // what HTML Browser to use".
    if (shellStartProgram({"xdg-open", document}))
        return;
    std::string text = kind ? std::string("Need to set what ") + kind + " Browser to use"
                            : std::string("Need to set what Browser to use");
    wxMessageBox(wxString::FromUTF8(text), "Browser not set or is not valid", wxOK | wxICON_QUESTION, this);
    ShowSoftwarePrefs();
}

void MainFrame::ViewReport(bool html)
{
    // The path the item was offered for: the file may have gone since.
    std::string path = html ? session.htmlReportPath() : session.textReportPath();
    // When the session offers no path, the open project's own setting (htmlIndex or
    // textReportFile) is resolved instead. With no project the path stays empty and the
    // missing-file message follows.
    if (path.empty() && session.project()) {
        const Project &p = *session.project();
        path = p.Resolve(html ? p.htmlIndex : p.textReportFile);
    }
    struct stat st;
    // Only a regular file counts: an empty path, a failed stat and a directory all take this
    // branch.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Runs before the message, so the report items are redone now that the file they were
        // offered for is gone.
        RefreshReportItems();
        std::string text = std::string(html ? "The HTML report" : "The text report") + " file is missing:\n" +
                           (path.empty() ? std::string("(no report file is set)") : path) +
                           "\nGenerate the reports again (Report > Generate).";
        wxMessageBox(wxString::FromUTF8(text), html ? "View Html" : "View Text", wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    OpenInBrowser(html ? prefs.htmlBrowser() : prefs.textBrowser(), path, html ? "HTML" : "Text");
}

void MainFrame::ShowSoftwarePrefs()
{
    SoftwarePrefsDialog dialog(this);
    ::CenterOnScreen(&dialog);
    dialog.ShowModal();
}

void MainFrame::ShowBannerPrefs()
{
    BannerPrefsDialog dialog(this);
    ::CenterOnScreen(&dialog);
    dialog.ShowModal();
}

void MainFrame::ShowSourcePrefs()
{
    // Only one frame exists: an open one is reused, shown and raised. Centring happens only for a
    // new frame, so an open frame stays where the user moved it.
    wxFrame *frame = toolWindow(ToolWindow::SourcePrefs);
    if (!frame) {
        frame = new SourcePrefsFrame(this);
        ::CenterOnScreen(frame);
    }
    frame->Show();
    frame->Raise();
}

void MainFrame::ShowConfigurations()
{
    ConfigurationsDialog dialog(this);
    ::CenterOnScreen(&dialog);
    dialog.ShowModal();
}

// Reaches every open source view through shellApplySourceSettings, the same call
// SourcePrefsFrame::Save makes.
void MainFrame::RefreshSourceViews() { shellApplySourceSettings(); }

// Returns true for each id it handles and false for all others, so the caller can pass those ids
// on.
bool MainFrame::RunPrefsCommand(int id)
{
    switch (id) {
    case CMD_SOFTWARE_PREFS:
        ShowSoftwarePrefs();
        return true;
    case CMD_BANNER_PREFS:
        ShowBannerPrefs();
        return true;
    case CMD_SOURCE_PREFS:
        ShowSourcePrefs();
        return true;
    case CMD_CONFIGURATIONS:
        ShowConfigurations();
        return true;
    case CMD_VIEW_HTML:
    case CMD_VIEW_TEXT:
        ViewReport(id == CMD_VIEW_HTML);
        return true;
    case CMD_MANUAL:
    case CMD_EXAMPLE_TEXT:
    case CMD_EXAMPLE_HTML:
    case CMD_WEB_SITE: {
        // prefsHelpDocument fills in kind and path for the id. A kind of exactly "Text" picks the
        // text browser; any other kind picks the HTML browser.
        HelpDocument document;
        prefsHelpDocument(id, &document);
        OpenInBrowser(std::string(document.kind) == "Text" ? prefs.textBrowser() : prefs.htmlBrowser(), document.path,
                      document.kind);
        return true;
    }
    default:
        return false;
    }
}
