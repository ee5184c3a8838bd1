// services.cpp - what every window may use of the shell (see services.h).
#include "gui/services.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "guicore/hub.h"
#include "guicore/inifile.h"
#include "guicore/prefs.h"
#include "gui/scheme.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "guicore/shellset.h"
#include "guicore/srctool.h"
#include "guicore/views.h"
#include "project/cpars.h"

namespace fs = std::filesystem;

namespace {

// True only for an existing regular file; an empty path or a directory gives false.
bool svc_isFile(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Falls back to a fixed list of common directories when PATH is unset.
std::string svc_searchPath()
{
    const char *path = std::getenv("PATH");
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

// With max 480, a 500-character text becomes its first 480 characters plus "...", 483 in all; a
// text of 480 characters or fewer stays whole.
std::string svc_cut(const std::string &text, size_t max)
{
    return text.size() > max ? text.substr(0, max) + "..." : text;
}

}  // namespace

void shellStatus(const wxString &text)
{
    if (wxFrame *frame = shellFrame())
        frame->SetStatusText(text);
}

void shellStatusClear(const wxString &said)
{
    if (ShellHost *host = shellHost())
        if (host->StatusText() == said)
            shellStatus(wxString());
}

void shellCommand(int id)
{
    if (ShellHost *host = shellHost())
        host->RunCommand(id);
}

// found is cleared first, so every 0 return leaves it empty.
int shellLocateSource(const std::string &path, std::string &found)
{
    found.clear();
    Session *session = shellSession();
    if (path.empty() || !session)
        return 0;
    found = session->findSource(path);
    if (!found.empty())
        return 1;
    // The bare file name serves as both the default file and the wildcard, so only files of that
    // name are offered.
    std::string leaf = fs::path(path).filename().string();
    // Over the main window, and naming the file: the filter alone does not say which of
    // the project's files of one name is sought.
    wxFileDialog dialog(shellFrame(), wxString::FromUTF8(sessionLookingForText(path)),
                        fs::path(path).parent_path().string(), leaf, leaf,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    found = dialog.GetPath().utf8_string();
    // The dialog may have run a close of the main frame.
    if ((session = shellSession()))
        session->addFoundFolder(fs::path(found).parent_path().string());
    return 1;
}

std::string locateSourceFile(const std::string &path)
{
    // A relative path (an older database's) starts where the session's rule says, not
    // wherever the browser runs.
    if (placeIsAbsolute(path) && svc_isFile(path))
        return path;
    // Whatever the search or the user yields must still be a regular file, else the result is
    // empty.
    std::string found;
    if (shellLocateSource(path, found) && svc_isFile(found))
        return found;
    return "";
}

// argv is taken by value, so replacing argv[0] with the full program path does not change the
// caller's vector.
bool shellStartProgram(std::vector<std::string> argv)
{
    if (argv.empty())
        return false;
    std::string program = toolFindProgram(argv[0], svc_searchPath());
    if (program.empty())
        return false;
    argv[0] = program;
    // The pointers point into argv's strings and stay valid while argv lives; the final null ends
    // the list as wxExecute expects.
    std::vector<const char *> raw;
    for (const std::string &a : argv)
        raw.push_back(a.c_str());
    raw.push_back(nullptr);
    // wxLogNull silences the toolkit's log for the rest of this call; an asynchronous wxExecute
    // returns a positive process id on success.
    wxLogNull quiet;
    return wxExecute(raw.data(), wxEXEC_ASYNC) > 0;
}

bool runExternalTool(const std::string &command, const std::vector<std::string> &arguments)
{
    wxFrame *frame = shellFrame();
    // Without a main frame the command is split into words and run directly, with no PATH check,
    // status text or message box.
    if (!frame) {
        std::vector<std::string> words = toolSplitWords(command);
        if (words.empty())
            return false;
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<const char *> argv;
        for (const std::string &w : words)
            argv.push_back(w.c_str());
        argv.push_back(nullptr);
        return wxExecute(argv.data(), wxEXEC_ASYNC) > 0;
    }
    std::vector<std::string> argv = toolArgv(command, arguments);
    if (argv.empty())
        return false;
    // The status line shows the command and its arguments joined by blanks, cut at 480 characters.
    std::string shown = command;
    for (const std::string &a : arguments)
        shown += " " + a;
    frame->SetStatusText(wxString::FromUTF8("Sent Command: " + svc_cut(shown, 480)));
    // The messages name the program field of the command, cut at 200 characters, not the resolved
    // path.
    std::string program = prefsProgramField(command);
    if (toolFindProgram(argv[0], svc_searchPath()).empty()) {
        wxMessageBox(wxString::FromUTF8("The configured tool \"" + svc_cut(program, 200) + "\" was not found."),
                     "Warning", wxOK | wxICON_EXCLAMATION, frame);
        return false;
    }
    if (!shellStartProgram(argv)) {
        wxMessageBox(wxString::FromUTF8("Unable to run configured tool command \"" + svc_cut(program, 200) + "\" "),
                     "Warning", wxOK | wxICON_EXCLAMATION, frame);
        return false;
    }
    return true;
}

bool shellCloseAllViews()
{
    bool all = viewsCloseAll();
    // Every registered tool window marked to close with the views is asked; one refusal does not
    // stop the rest from being asked.
    for (int k = 0; k < TOOL_WINDOWS; k++) {
        const ToolWindow tool = static_cast<ToolWindow>(k);
        wxFrame *frame = toolWindow(tool);
        if (!frame || !toolClosesWithViews(tool))
            continue;
        frame->Close(false);
        // A frame that accepted leaves the registry in its close handler.
        if (toolWindow(tool) == frame && !frame->IsBeingDeleted())
            all = false;
    }
    return all;
}

void shellApplySourceSettings()
{
    IniFile *settings = shellSettings();
    if (settings && theColourScheme)
        theColourScheme->loadSettings(*settings);
    // Without a settings file p is passed on as constructed; settingsChanged is published in every
    // case, even without a host or a scheme.
    SourcePrefs p;
    if (settings)
        prefsSourceRead(*settings, p);
    if (ShellHost *host = shellHost())
        host->Prefs().setTabSpace(p.tabSpace);
    theHub().settingsChanged.publish();
}
