// session.h - what the browser has open, without the toolkit: the project (owned), the
// database, the folders searched for source files, the report files the View menu opens,
// the locator's title line and the libraries chosen for it, and what the drawing windows
// keep from one to the next (a split, a folder).
//
// The main frame owns the one Session and carries out the openings and closings; every
// other window reads it through shellSession() (shell.h) and changes it only through the
// calls below. Four states: nothing open, a project without its database, a project with
// its database, a database alone.
//
// closeDatabase is the one way the database goes (its entities are gone from the browsing
// services once the locator has reset): it forgets the title and the count and publishes
// the hub's databaseClosed, to which the main frame's locator resets and which every window
// that keeps entities hears. closeProject closes project control's project
// (cparsProjectClose) and deletes the Project; it never touches the database.
#ifndef VLK_GUI_SESSION_H
#define VLK_GUI_SESSION_H

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "guicore/project.h"

// What the status panel's lights read of the open project.
struct ProjectState {
    int databaseUpToDate = 0;
    int reportsUpToDate = 0;
    size_t modifiedFiles = 0;
};

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // ---- The project ----
    Project *project() const { return openProject.get(); }
    bool projectOpen() const { return openProject != nullptr; }
    // Takes a loaded or new project: the database path becomes its file (as the recent list
    // names it) and source files are looked for along its search list.
    void setProject(std::unique_ptr<Project> project, const std::string &file);
    void closeProject();
    // The up-to-date flags and the changed sources of the project (all 0 without one).
    ProjectState projectState() const;

    // ---- The database ----
    bool databaseOpen() const { return isOpen; }
    // The file opened: the project file while a project is open, else the database file;
    // empty: none.
    const std::string &openedFile() const { return path; }
    void setOpenedFile(const std::string &p) { path = p; }
    // The database file's modification time, -1 without one; the project control hooks
    // write it through databaseTimeSlot.
    time_t databaseTime() const { return dbTime; }
    void setDatabaseTime(time_t t) { dbTime = t; }
    time_t *databaseTimeSlot() { return &dbTime; }
    // "C Database: name" while one is open, and the entities the locator loaded.
    const std::string &title() const { return dbTitle; }
    long loadedEntities() const { return loaded; }
    void setLoadedEntities(long n) { loaded = n; }
    // Marks the database open under title.
    void databaseOpened(const std::string &title);
    void closeDatabase();
    // Forgets everything of the database: path, report files, search folders.
    void forgetDatabase();

    // ---- Where source files are looked for ----
    // The project's search list while a project is open, else the database's folders;
    // null when nothing is open.
    const std::vector<std::string> *searchPaths() const { return paths; }
    // A database alone: its folders, emptied, become the search list.
    void useDatabaseFolders();
    void addDatabaseFolder(const std::string &dir);
    // A folder the user found a file in: the project's list (saved), else the database's.
    void addFoundFolder(const std::string &dir);
    // Where a recorded source is, without asking: project control's rule (placeSourceFind)
    // from the open database's and project's folders, then along the search list (a
    // relative search folder starts at the project's folder). "" when nowhere.
    std::string findSource(const std::string &path) const;
    // The first file named leaf in a folder of the search list; empty when there is none.
    std::string findAlongSearchPaths(const std::string &leaf) const;

    // Appends the source files recorded in the open database, each where findSource finds
    // it (as recorded when it finds none); 1 when one of them exists, 0 without a database.
    int collectDatabaseFiles(std::vector<std::string> &files) const;
    // The files Doroz Evur searches by default: the database's files that were analysed as
    // the project's sources (its Sources and the lines of its list file), not the headers
    // they only included, in the order the project lists its sources. Without a project,
    // or when none of the project's sources is recorded, every file of the database,
    // byte-wise by path. 1 when one of them exists, 0 without a database.
    int collectAnalyzedFiles(std::vector<std::string> &files) const;

    // ---- Reports and libraries ----
    const std::string &textReportPath() const { return textReport; }
    const std::string &htmlReportPath() const { return htmlReport; }
    void setReportPaths(const std::string &text, const std::string &html);
    // The open project's text report and HTML index, resolved from the project's folder,
    // each kept only when the file exists (View Text and View Html open them); a session
    // without a project keeps what it has.
    void refreshReportPaths();
    const std::vector<int> &selectedLibraries() const { return libraries; }
    void setSelectedLibraries(const int *numbers, int count);

    // ---- What the drawing windows keep for the session ----
    // The reference list's share of a text drawing's split (drawmenus.h), once the user
    // has dragged one; 0 until then.
    double textListShare() const { return listShare; }
    void setTextListShare(double share) { listShare = share; }
    // The folder of the last drawing saved as a file, where the next Save dialog starts;
    // empty until one was saved.
    const std::string &drawingSaveFolder() const { return saveFolder; }
    void setDrawingSaveFolder(const std::string &folder) { saveFolder = folder; }

private:
    std::unique_ptr<Project> openProject;
    bool isOpen = false;
    std::string path;
    time_t dbTime = -1;
    std::string dbTitle;
    long loaded = 0;
    const std::vector<std::string> *paths = nullptr;
    std::vector<std::string> databaseFolders;
    std::string textReport, htmlReport;
    std::vector<int> libraries;
    double listShare = 0;
    std::string saveFolder;
};

// The database's files in the order of the project's sources. A file goes with the source
// that names it: the source as written or resolved (from the project's folder) equal to its
// path, else the longest source that ends its path at a "/" (the analysis ran elsewhere);
// so "x.c" never takes "sub/x.c" from a source "sub/x.c". Each source's files come in the
// database's order, the sources in theirs; files that no source names are left out.
// resolved[i] is sources[i] resolved; sources are taken without leading "./".
std::vector<std::string> sessionFilesInSourceOrder(const std::vector<std::string> &sources,
                                                   const std::vector<std::string> &resolved,
                                                   const std::vector<std::string> &files);

// The message of the file dialog that asks the user for a source found nowhere.
std::string sessionLookingForText(const std::string &path);

#endif
