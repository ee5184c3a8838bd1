// openplan.cpp - questions and names of the main frame's open commands.
#include "guicore/openplan.h"

#include <filesystem>

#include "guicore/menuplan.h"

OpenQuestion openQuestion(int command, bool projectOpen, bool databaseOpen)
{
    // A default OpenQuestion has ask false and empty texts; commands outside the switch return it
    // unchanged.
    OpenQuestion q;
    const char *closeProject = "Close the current project and all associated windows?";
    const char *closeDatabase = "Close the database and all associated windows?";
    switch (command) {
    case CMD_OPEN_PROJECT:
        q = {true, projectOpen ? closeProject : closeDatabase, "Open Project"};
        break;
    case CMD_NEW_PROJECT:
        q = {true, projectOpen ? closeProject : closeDatabase, "Create New Project"};
        break;
    // This case and the database case return at once, so ask follows only their own flag and skips
    // the shared rule at the end.
    case CMD_CLOSE_PROJECT:
        q = {projectOpen, closeProject, "Close Project"};
        return q;
    case CMD_OPEN_DATABASE:
        q = {databaseOpen, "Close the database and all Associated Windows?", "Open New Database"};
        return q;
    case CMD_EXAMPLE_DATABASE:
        q = {true, projectOpen ? closeProject : closeDatabase, "Open Example Project"};
        break;
    case OPEN_BY_DROP:
        q = {true,
             projectOpen ? "Close the current Project and all associated windows?" : closeDatabase,
             projectOpen ? "Open Project" : "Open new Project or Database"};
        break;
    default:
        // Recent-file commands 801 to 808 get their own wording.
        if (command >= CMD_RECENT_FIRST && command <= CMD_RECENT_LAST) {
            q = {true, projectOpen ? closeProject : "Close the current database and all associated windows?",
                 projectOpen ? "Open File" : "Open"};
            break;
        }
        return q;
    }
    // For every case that breaks, ask is true whenever a project or a database is open; for
    // example, Open Project with only a database open asks closeDatabase.
    q.ask = projectOpen || databaseOpen;
    return q;
}

std::string openProjectName(const std::string &path)
{
    // The suffix is searched anywhere, so "a.vdc.bak" is kept as is while "a" becomes "a.vdc".
    return path.find(".vdc") == std::string::npos ? path + ".vdc" : path;
}

std::string openDatabaseName(const std::string &path)
{
    return path.find(".vdb") == std::string::npos ? path + ".vdb" : path;
}

std::string openRecentPath(const std::string &path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // If the path cannot be made absolute, it is returned exactly as given.
    if (ec)
        return path;
    std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
    // If canonicalising fails, the absolute path is normalised only lexically.
    return ec ? p.lexically_normal().string() : c.string();
}

MainViewsLayout openMainViewsLayout(int sw, int sh, bool declarationOpened)
{
    MainViewsLayout l;
    l.declarationRoom = sw >= 1200;
    bool declaration = l.declarationRoom && declarationOpened;
    l.invocation = {0, sh / 2, sw, sh / 2};
    // With sw 1600 and sh 900, this gives {975, 0, 625, 450}; the File Browser is then 625 wide,
    // or 1250 without the declaration drawing.
    l.declaration = {350 + (sw - 350) / 2, 0, (sw - 350) / 2, sh / 2};
    l.fileBrowser = {350, 0, declaration ? (sw - 350) / 2 : sw - 350, sh / 2};
    l.mainFrame = {0, 0, 350, sh / 2};
    return l;
}
