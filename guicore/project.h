// project.h - the browser's copy of the open project file (".vdc") over project control
// (project/cpars.h), with what the browser derives: the project name, the report index
// page, the search folders, the source files changed since the last analysis and the two
// up-to-date flags of the status panel's lights.
//
// At most one Project exists at a time (project control's settings are process-wide). Make
// it with Project::Create (a new file) or Project::Load (an existing one); call
// cparsProjectClose before deleting it.
//
// Paths in the project file that are not absolute are taken from the project file's folder
// (Resolve), as the analyzer takes them when it runs there; they are stored as written.
//
// Everything the Project says to the user or to the main frame goes through ProjectHooks,
// so the model runs without windows; a hook left empty does nothing.
#ifndef VLK_GUI_PROJECT_H
#define VLK_GUI_PROJECT_H

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ProjectHooks {
    std::function<void(const std::string &text, const std::string &caption)> message;
    std::function<void(const std::string &text)> status;
    std::function<void(bool busy)> busy;  // busy cursor on, off; lets events run
    std::function<void(int upToDate)> databaseLight;
    std::function<void(int upToDate)> reportsLight;
    time_t *databaseTime = nullptr;  // the main frame's; -1 without a database
    std::string lastCompiler;        // "LAST_COMPILER" "compiler", empty: none
};

// Compares dotted version texts number by number ("1.2.10" > "1.2.4"); a part that is not
// a number compares byte-wise. <0, 0 or >0.
int projectVersionCompare(const std::string &a, const std::string &b);
// The project name and base path of a project file: the file name and path less a final
// ".vdc" (case matters; a name of three characters or fewer is taken whole).
void projectBaseName(const std::string &file, std::string &name, std::string &basePath);
// The strings of one of project control's list settings (getter such as
// cparsSourcelistGet), in stored order; null entries are skipped.
std::vector<std::string> projectStringList(void (*get)(char ***, int *));

class Project {
public:
    // A new project file in directory (not yet written: call Save).
    static std::unique_ptr<Project> Create(const std::string &directory, const std::string &file,
                                           const ProjectHooks &hooks);
    // Reads an existing project file. Null, after one message ("Unable of open Project" /
    // "Error"), when project control cannot read it; null, after one message naming the
    // list file and the reason (caption "Unable to Open Project"), when the project's list
    // file exists but is no readable regular file (a FIFO, a device, a folder).
    static std::unique_ptr<Project> Load(const std::string &file, const ProjectHooks &hooks);

    std::string projectFile;
    time_t projectFileTime = -1;
    std::string name;
    std::string directory;  // the project file's folder
    std::string databaseFile, textReportFile, htmlDir, htmlIndex, sepPrefix;
    std::string wildCards = "*.c,*.cpp,*.h";
    int report = 0, text = 1, sep = 0, html = 1, htmlOption = 1, htmlOptionSplitsize = 250;
    int analyzeLocalobj = 1, analyzeParameter = 1, analyzeIncludecache = 1, memory = 0;
    std::string compiler;  // empty: none
    int language = 0;
    std::string languageExtC = ".c", languageExtCpp = ".cpp";
    std::string version;
    std::vector<std::string> defines, includes, sourceFiles;
    std::vector<std::string> searchDirs;  // in the order added; no two alike
    std::vector<std::string> modifiedFiles;
    int databaseUpToDate = 0, reportsUpToDate = 0;
    int savedWrites = 0;  // project file writes so far (each Save writes once)
    // The project file holds this project: false for a new one until a write succeeds, so
    // a new project given up before its first Save leaves no file.
    bool written = true;

    // A path of the project file taken from the project's folder when it is relative.
    std::string Resolve(const std::string &path) const;
    // The database the project's runs write and the browser opens: databaseFile with the
    // extension ".vdb" forced, as stored (DatabaseName, to show) and from the project's
    // folder (DatabasePath). Project control's rule (cparsDatabaseFile): "x" is "x.vdb".
    std::string DatabaseName() const;
    std::string DatabasePath() const;
    // Every source of the project: sourceFiles as stored, then the entries of the project's
    // list file (taken from the list file's folder, absolute), each once.
    std::vector<std::string> Sources() const;

    // Recomputes databaseUpToDate and sets the database light; with rescan, first rebuilds
    // modifiedFiles from the sources (Sources) newer than the database.
    void CheckModifiedFiles(int rescan);
    // Recomputes reportsUpToDate and sets the reports light.
    void CheckReports();
    // Adds a folder to the search list unless it is empty or already there.
    void AddSearchPath(const std::string &dir);
    // Hands every field to project control and writes the project file once, whole; false,
    // after the message "Saving project failed:" with the file and the system's reason /
    // "Warning", when it cannot be written (the file on disk then stays as it was).
    bool Save();
    // Hands the search folders to project control and writes the project file.
    bool SaveSearchList();

    time_t DatabaseTime() const { return hooks.databaseTime ? *hooks.databaseTime : -1; }
    // The check of updated files refreshes the main frame's database time through here.
    void SetDatabaseTimeExternally(time_t t) { SetDatabaseTime(t); }

private:
    explicit Project(const ProjectHooks &h) : hooks(h) { }
    ProjectHooks hooks;
    void SetDatabaseTime(time_t t);
    bool Newer(const std::string &path) const;
    bool WriteFile();
};

#endif
