// mainprefs.cpp - the main frame starts user tools and document browsers and opens the
// preferences and configuration windows; preferences reach every open source view.
#include "gui/mainframe.h"

#include <cstdlib>

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "gui/configdlg.h"
#include "gui/filebrowser.h"
#include "gui/inifile.h"
#include "gui/prefs.h"
#include "gui/prefsdlg.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/srctool.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"

namespace {

std::string prefs_searchPath()
{
    const char *path = std::getenv("PATH");
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

// Starts argv without a shell and without waiting; false when its program is not found or
// cannot be started (checked first, so the toolkit logs nothing of its own).
bool prefs_start(std::vector<std::string> argv)
{
    if (argv.empty())
        return false;
    std::string program = toolFindProgram(argv[0], prefs_searchPath());
    if (program.empty())
        return false;
    argv[0] = program;
    std::vector<const char *> raw;
    for (const std::string &a : argv)
        raw.push_back(a.c_str());
    raw.push_back(nullptr);
    wxLogNull quiet;
    return wxExecute(raw.data(), wxEXEC_ASYNC) > 0;
}

std::string prefs_cut(const std::string &text, size_t max)
{
    return text.size() > max ? text.substr(0, max) + "..." : text;
}

}  // namespace

bool MainFrame::RunExternalTool(const std::string &command, const std::vector<std::string> &arguments)
{
    std::vector<std::string> argv = toolArgv(command, arguments);
    if (argv.empty())
        return false;
    std::string shown = command;
    for (const std::string &a : arguments)
        shown += " " + a;
    SetStatusText(wxString::FromUTF8("Sent Command: " + prefs_cut(shown, 480)));
    std::string program = prefsProgramField(command);
    if (toolFindProgram(argv[0], prefs_searchPath()).empty()) {
        wxMessageBox(wxString::FromUTF8("The configured tool \"" + prefs_cut(program, 200) + "\" was not found."),
                     "Warning", wxOK | wxICON_EXCLAMATION, this);
        return false;
    }
    if (!prefs_start(argv)) {
        wxMessageBox(wxString::FromUTF8("Unable to run configured tool command \"" + prefs_cut(program, 200) + "\" "),
                     "Warning", wxOK | wxICON_EXCLAMATION, this);
        return false;
    }
    return true;
}

void MainFrame::OpenInBrowser(const std::string &browser, const std::string &document, const char *kind)
{
    std::string program = prefsProgramField(browser);
    bool blank = program.find_first_not_of(" \t") == std::string::npos;
    if (!blank) {
        // The document is one argument, whatever blanks or quotes its path holds.
        if (prefs_start(toolArgv(program, {document})))
            return;
        if (wxMessageBox(wxString::FromUTF8("Could not execute " + prefs_cut(program, 200) + "\nChange Browser?"),
                         "Warning", wxYES_NO | wxICON_QUESTION, this) == wxYES)
            ShowSoftwarePrefs();
        return;
    }
    if (prefs_start({"xdg-open", document}))
        return;
    std::string text = kind ? std::string("Need to set what ") + kind + " Browser to use"
                            : std::string("Need to set what Browser to use");
    wxMessageBox(wxString::FromUTF8(text), "Browser not set or is not valid", wxOK | wxICON_QUESTION, this);
    ShowSoftwarePrefs();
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
    if (!sourcePrefsFrame) {
        sourcePrefsFrame = new SourcePrefsFrame(this);
        ::CenterOnScreen(sourcePrefsFrame);
    }
    sourcePrefsFrame->Show();
    sourcePrefsFrame->Raise();
}

void MainFrame::ShowConfigurations()
{
    ConfigurationsDialog dialog(this);
    ::CenterOnScreen(&dialog);
    dialog.ShowModal();
}

void MainFrame::RefreshSourceViews()
{
    if (settings && theColourScheme)
        theColourScheme->loadSettings(*settings);
    SourcePrefs p;
    if (settings)
        prefsSourceRead(*settings, p);
    tabSpace = p.tabSpace;
    drawingWindows.RefreshSourcePanes();
    fileBrowsers.reloadSettingsAll();
    grepWindows.reloadSettingsAll();
    classBrowsers.RefreshSourcePanes();
}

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
        OpenInBrowser(htmlBrowser, htmlReportPath, "HTML");
        return true;
    case CMD_VIEW_TEXT:
        OpenInBrowser(textBrowser, textReportPath, "Text");
        return true;
    case CMD_MANUAL:
    case CMD_EXAMPLE_TEXT:
    case CMD_EXAMPLE_HTML:
    case CMD_WEB_SITE: {
        HelpDocument document;
        prefsHelpDocument(id, &document);
        OpenInBrowser(std::string(document.kind) == "Text" ? textBrowser : htmlBrowser, document.path,
                      document.kind);
        return true;
    }
    default:
        return false;
    }
}
