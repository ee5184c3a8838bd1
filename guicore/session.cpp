// session.cpp - what the browser has open (see session.h).
#include "guicore/session.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "browse/maini.h"
#include "guicore/dirhelp.h"
#include "guicore/hub.h"
#include "project/cpars.h"
#include "runtime/fil.h"

namespace {

// An empty path gives false without calling stat. A failed stat or a directory also gives false;
// only a regular file gives true.
bool session_isFile(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> sessionFilesInSourceOrder(const std::vector<std::string> &sources,
                                                   const std::vector<std::string> &resolved,
                                                   const std::vector<std::string> &files)
{
    // The path must be strictly longer than the tail and have a '/' just before it. So "sub/x.c"
    // ends "/w/sub/x.c" but not "/w/asub/x.c" or itself; equality is tested separately.
    auto endsWith = [](const std::string &path, const std::string &tail) {
        return path.size() > tail.size() &&
               path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
               path[path.size() - tail.size() - 1] == '/';
    };
    // A file can only be named by a source of the same last component: the sources by
    // their last component, so a big project is not scanned once per file.
    std::unordered_map<std::string, std::vector<size_t>> byLeaf;
    // Empty sources are never indexed. Sources sharing a last component stay in ascending index
    // order, which decides ties below.
    for (size_t s = 0; s < sources.size(); s++)
        if (!sources[s].empty())
            byLeaf[filLeafPart(sources[s])].push_back(s);
    // named[s] gathers the indices of the files owned by source s, in the database's order.
    std::vector<std::vector<size_t>> named(sources.size());
    for (size_t i = 0; i < files.size(); i++) {
        auto same = byLeaf.find(filLeafPart(files[i]));
        if (same == byLeaf.end())
            continue;
        const std::string &f = files[i];
        long owner = -1;
        size_t longest = 0;
        for (size_t s : same->second) {
            // An exact match on the written or resolved form ends the search at once, even after a
            // suffix match. resolved may be shorter than sources, hence the size check.
            if (f == sources[s] || (s < resolved.size() && f == resolved[s])) {
                owner = (long)s;
                break;
            }
            // Otherwise the longest suffix wins, and a tie keeps the earlier source because the
            // test is strict. For example, "/w/a/sub/x.c" against sources "x.c" and "sub/x.c" goes
            // to "sub/x.c".
            if (sources[s].size() > longest && endsWith(f, sources[s])) {
                owner = (long)s;
                longest = sources[s].size();
            }
        }
        if (owner >= 0)
            named[(size_t)owner].push_back(i);
    }
    // Files come out grouped by source order, and each file appears at most once.
    std::vector<std::string> out;
    for (const std::vector<size_t> &mine : named)
        for (size_t i : mine)
            out.push_back(files[i]);
    return out;
}

std::string sessionLookingForText(const std::string &path)
{
    return "Looking for File \"" + path + "\": not in set in current paths";
}

Session::~Session()
{
    if (openProject)
        closeProject();
}

void Session::setProject(std::unique_ptr<Project> project, const std::string &file)
{
    openProject = std::move(project);
    path = file;
    // paths points into the project's searchDirs, so it must not outlive the project; closeProject
    // clears it.
    paths = openProject ? &openProject->searchDirs : nullptr;
}

void Session::closeProject()
{
    if (!openProject)
        return;
    // Project control is told of the close before the Project is deleted. paths is then cleared
    // because it pointed into that Project.
    cparsProjectClose();
    openProject.reset();
    paths = nullptr;
}

ProjectState Session::projectState() const
{
    ProjectState state;
    if (openProject) {
        state.databaseUpToDate = openProject->databaseUpToDate;
        state.reportsUpToDate = openProject->reportsUpToDate;
        state.modifiedFiles = openProject->modifiedFiles.size();
    }
    return state;
}

void Session::databaseOpened(const std::string &title)
{
    isOpen = true;
    dbTitle = title;
}

void Session::closeDatabase()
{
    isOpen = false;
    loaded = 0;
    dbTitle.clear();
    // The event is published after the state is cleared, so listeners reading the session already
    // see no database.
    theHub().databaseClosed.publish();
}

void Session::forgetDatabase()
{
    path.clear();
    textReport.clear();
    htmlReport.clear();
    paths = nullptr;
    databaseFolders.clear();
}

void Session::useDatabaseFolders()
{
    databaseFolders.clear();
    // This empties the database's folder list and makes it the search list.
    paths = &databaseFolders;
}

void Session::addDatabaseFolder(const std::string &dir)
{
    // With no search list yet, the database folders become the search list before the folder is
    // added.
    if (!paths)
        useDatabaseFolders();
    databaseFolders.push_back(dir);
}

void Session::addFoundFolder(const std::string &dir)
{
    if (openProject) {
        // A folder inside the project is kept relative, as the project's own paths are.
        std::string relative = placeRelative(openProject->directory, dir);
        // The answer of placeRelative is stored unless it is absolute or ".", in which case dir is
        // stored as given. The list is saved at once. An empty dir is not filtered on this branch.
        openProject->AddSearchPath(placeIsAbsolute(relative) || relative == "." ? dir : relative);
        openProject->SaveSearchList();
        return;
    }
    // Without a project, an empty dir is ignored and an exact duplicate is not added again.
    if (dir.empty())
        return;
    if (!paths)
        useDatabaseFolders();
    for (const std::string &d : databaseFolders)
        if (d == dir)
            return;
    databaseFolders.push_back(dir);
}

std::string Session::findSource(const std::string &file) const
{
    // A relative search folder starts at the project's folder, as the project's own paths do.
    std::vector<std::string> folders;
    if (paths)
        for (const std::string &dir : *paths)
            folders.push_back(openProject ? openProject->Resolve(dir) : dir);
    std::string database = openProject ? openProject->DatabasePath() : path;
    return placeSourceFind(file, database, openProject ? openProject->directory : "", folders);
}

std::string Session::findAlongSearchPaths(const std::string &leaf) const
{
    // The first folder in list order holding a regular file named leaf wins, joined with '/'.
    if (paths && !leaf.empty())
        for (const std::string &dir : *paths)
            if (session_isFile(dir + "/" + leaf))
                return dir + "/" + leaf;
    return "";
}

int Session::collectDatabaseFiles(std::vector<std::string> &files) const
{
    if (!isOpen)
        return 0;
    mainiLocatorFilesLoad();  // the file kinds of the view configuration
    mainiAllFilesLoad();
    int count = mainiAllFilesCount();
    int any = 0;
    // Files are numbered from 1 to count, and a null name is skipped.
    for (int n = 1; n <= count; n++) {
        const char *name = nullptr;
        mainiAllFilesNext(&name, n);
        if (!name)
            continue;
        std::string found = findSource(name);
        // An unfound file keeps its recorded name, so every recorded file is listed. any becomes 1
        // as soon as findSource finds one of them.
        files.push_back(found.empty() ? std::string(name) : found);
        any = (any || !found.empty()) ? 1 : 0;
    }
    return any;
}

int Session::collectAnalyzedFiles(std::vector<std::string> &files) const
{
    std::vector<std::string> all;
    // When there is no database or no file is found, this returns 0 and leaves files untouched.
    if (!collectDatabaseFiles(all))
        return 0;
    std::vector<std::string> chosen;
    if (openProject) {
        // A source as the project names it (relative to the project's folder, or to where
        // the analysis ran) and as the database records it meet on their trailing path.
        std::vector<std::string> sources = openProject->sourceFiles;
        // The list file's entries are appended after the project's Sources, so they sort after
        // them in the output.
        char *listName = nullptr;
        cparsSourceListfileGet(&listName);
        const std::string list = listName ? listName : "";
        if (!list.empty())
            cparsListfileRead(
                openProject->Resolve(list).c_str(),
                [](const char *entry, void *data) {
                    static_cast<std::vector<std::string> *>(data)->push_back(entry);
                },
                &sources);
        std::vector<std::string> resolved;
        for (std::string &source : sources) {
            // Every leading "./" is removed, so "././a.c" becomes "a.c". An empty source stays
            // empty in resolved so the indices line up.
            while (source.rfind("./", 0) == 0)
                source.erase(0, 2);
            resolved.push_back(source.empty() ? source : openProject->Resolve(source));
        }
        chosen = sessionFilesInSourceOrder(sources, resolved, all);
    }
    // When there is no project, or no source names any file, every database file is used, sorted
    // byte-wise.
    if (chosen.empty()) {
        chosen = std::move(all);
        std::sort(chosen.begin(), chosen.end());
    }
    int any = 0;
    // All chosen files are appended. any only tells whether at least one is an existing regular
    // file.
    for (const std::string &f : chosen) {
        any = any || session_isFile(f);
        files.push_back(f);
    }
    return any;
}

void Session::setReportPaths(const std::string &text, const std::string &html)
{
    textReport = text;
    htmlReport = html;
}

void Session::refreshReportPaths()
{
    if (!openProject)
        return;
    const Project &p = *openProject;
    // An empty name, or a resolved file whose modification time cannot be read, gives "", so that
    // report is dropped.
    auto existing = [&p](const std::string &name) {
        if (name.empty())
            return std::string();
        std::string path = p.Resolve(name);
        time_t t;
        return fileModTime(path, t) ? path : std::string();
    };
    setReportPaths(existing(p.textReportFile), existing(p.htmlIndex));
}

void Session::setSelectedLibraries(const int *numbers, int count)
{
    // A zero or negative count gives an empty list without reading numbers.
    libraries.assign(numbers, numbers + (count > 0 ? count : 0));
}
