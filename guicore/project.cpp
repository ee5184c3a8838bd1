// project.cpp - the Project model over project control.
#include "guicore/project.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "browse/maini.h"
#include "guicore/dirhelp.h"
#include "project/cpars.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/shown.h"

namespace fs = std::filesystem;

namespace {

// Reads one text setting of project control through its getter; a getter that leaves the pointer
// null gives an empty string, so this cannot tell an unset setting from an empty one (project_has
// can).
std::string project_text(void (*get)(char **))
{
    char *value = nullptr;
    get(&value);
    return value ? std::string(value) : std::string();
}

// true and out set only when the getter gives a pointer; on false out keeps its old content, which
// is why Load and Create can reuse one variable across several calls.
bool project_has(void (*get)(char **), std::string &out)
{
    char *value = nullptr;
    get(&value);
    if (!value)
        return false;
    out = value;
    return true;
}

// Any nonzero value of the setting comes back as 1, so flags compare as 0 or 1.
int project_flag(void (*get)(unsigned int *))
{
    unsigned int v = 0;
    get(&v);
    return v ? 1 : 0;
}

// 0 when the getter writes nothing.
int project_int(void (*get)(int *))
{
    int v = 0;
    get(&v);
    return v;
}


// A browse-layer path text (freed here), or empty.
std::string project_owned(char *text)
{
    std::string s = text ? text : "";
    if (text)
        memFree(text, "project_owned");
    return s;
}


// Cuts "." plus a three-letter ext from the end of name and the same four characters from path,
// which must end with name; e.g. "p.vdc" and "/w/p.vdc" become "p" and "/w/p". The match is
// case-sensitive, and an ext of any other length never matches.
bool project_cutSuffix(std::string &name, std::string &path, const char *ext)
{
    if (name.size() < 4 || name[name.size() - 4] != '.' || name.compare(name.size() - 3, 3, ext))
        return false;
    name.erase(name.size() - 4);
    path.erase(path.size() - 4);
    return true;
}

}  // namespace

// Compares dot-separated versions part by part and returns -1, 0 or 1. All-digit parts compare by
// value at any length ("1.10" > "1.9"), other parts by bytes.
int projectVersionCompare(const std::string &a, const std::string &b)
{
    size_t i = 0, j = 0;
    // A version with fewer parts goes on with empty parts, so "1.2" equals "1.2.0".
    while (i < a.size() || j < b.size()) {
        size_t ie = a.find('.', i), je = b.find('.', j);
        std::string pa = i < a.size() ? a.substr(i, ie == std::string::npos ? std::string::npos
                                                                            : ie - i)
                                      : "";
        std::string pb = j < b.size() ? b.substr(j, je == std::string::npos ? std::string::npos
                                                                            : je - j)
                                      : "";
        bool na = !pa.empty() && pa.find_first_not_of("0123456789") == std::string::npos;
        bool nb = !pb.empty() && pb.find_first_not_of("0123456789") == std::string::npos;
        int c = 0;
        // An empty part counts as the number zero against a number or another empty part. Against
        // a non-numeric part it compares by bytes and so sorts first.
        if ((na || pa.empty()) && (nb || pb.empty())) {
            // Numbers of any length: drop leading zeros, then the longer is larger.
            size_t za = pa.find_first_not_of('0'), zb = pb.find_first_not_of('0');
            // Leading zeros are dropped, so "007" equals "7" and "0" becomes empty, equal to a
            // missing part.
            std::string ta = za == std::string::npos ? "" : pa.substr(za);
            std::string tb = zb == std::string::npos ? "" : pb.substr(zb);
            c = ta.size() != tb.size() ? (ta.size() < tb.size() ? -1 : 1) : ta.compare(tb);
        } else {
            c = pa.compare(pb);
        }
        if (c != 0)
            return c < 0 ? -1 : 1;
        // Steps past the dot; a trailing dot ends the loop, so "1." equals "1".
        i = ie == std::string::npos ? a.size() : ie + 1;
        j = je == std::string::npos ? b.size() : je + 1;
    }
    return 0;
}

// name is the text after the last '/'; basePath is the whole path. Both lose a trailing ".vdc",
// and stay as they are without one.
void projectBaseName(const std::string &file, std::string &name, std::string &basePath)
{
    size_t slash = file.rfind('/');
    name = slash == std::string::npos ? file : file.substr(slash + 1);
    basePath = file;
    project_cutSuffix(name, basePath, "vdc");
}

std::string Project::Resolve(const std::string &path) const
{
    return placeResolve(directory, path);
}

std::string Project::DatabaseName() const
{
    return cparsDatabaseName(databaseFile);
}

std::string Project::DatabasePath() const
{
    return cparsDatabaseFile(directory, databaseFile);
}

// The project file's own sources as stored, then each list-file entry resolved against the list
// file's folder. An entry is added only if its absolute path is not already among the resolved own
// sources or an earlier entry.
std::vector<std::string> Project::Sources() const
{
    std::vector<std::string> all = sourceFiles;
    char *listName = nullptr;
    cparsSourceListfileGet(&listName);
    // No list file name, or an empty one: only the own sources.
    if (!listName || !*listName)
        return all;
    std::string list = Resolve(listName);
    std::vector<std::string> entries;
    cparsListfileRead(
        list.c_str(),
        [](const char *entry, void *out) { static_cast<std::vector<std::string> *>(out)->push_back(entry); },
        &entries);
    std::set<std::string> seen;
    for (const std::string &own : sourceFiles)
        seen.insert(Resolve(own));
    std::string folder = placeFolderOf(list);
    for (const std::string &entry : entries) {
        std::string full = placeResolve(folder, entry);
        if (seen.insert(full).second)
            all.push_back(full);
    }
    return all;
}

void Project::SetDatabaseTime(time_t t)
{
    // Without a databaseTime hook the time is dropped.
    if (hooks.databaseTime)
        *hooks.databaseTime = t;
}

// A new project named after the file, with defaults held by this object and project control;
// nothing is written to disk (written stays false).
std::unique_ptr<Project> Project::Create(const std::string &dir, const std::string &file,
                                         const ProjectHooks &hooks)
{
    std::unique_ptr<Project> p(new Project(hooks));
    std::string base;
    projectBaseName(file, p->name, base);
    p->projectFile = file;
    p->directory = placeFolderOf(file);
    p->projectFileTime = -1;
    // -1 stays when the file has no modification time yet.
    fileModTime(file, p->projectFileTime);
    p->written = false;
    // The database beside the project file, its outputs in one folder beside the database.
    p->databaseFile = base + ".vdb";
    cparsProjectNew(p->databaseFile.c_str());
    CparsOutputNames outputs = cparsOutputDefaults(p->databaseFile.c_str());
    p->textReportFile = outputs.textFile;
    p->sepPrefix = outputs.sepPrefix;
    p->htmlDir = outputs.htmlDir;
    // The browse layer's text is freed by project_owned after the copy.
    p->htmlIndex = project_owned(mainiGetHtmlIndex(p->htmlDir.c_str()));
    // -1 marks that there is no database yet.
    p->SetDatabaseTime(-1);
    p->version = project_text(cparsVersionGet);
    p->language = project_int(cparsLanguageGet);
    std::string ext;
    p->languageExtC = project_has(cparsLanguageExtensionsCGet, ext) ? ext : ".c";
    p->languageExtCpp = project_has(cparsLanguageExtensionsCppGet, ext) ? ext : ".cpp";
    // A last compiler from the hooks wins over project control's own, and is set back into project
    // control so both agree.
    p->compiler = !hooks.lastCompiler.empty() ? hooks.lastCompiler
                                              : project_text(cparsCompilerGet);
    cparsCompilerSet(p->compiler.c_str());
    // The given folder is searched first, then the library sources when the browse layer names a
    // folder.
    p->AddSearchPath(dir);
    if (const char *lib = mainiGetLibrarySrcDir())
        p->AddSearchPath(lib);
    // 0: no rescan of the sources, only the project file's time against the database time.
    p->CheckModifiedFiles(0);
    p->CheckReports();
    return p;
}

std::unique_ptr<Project> Project::Load(const std::string &file, const ProjectHooks &hooks)
{
    std::unique_ptr<Project> p(new Project(hooks));
    std::string base;
    projectBaseName(file, p->name, base);
    // A ".vdr" left after ".vdc" is cut from the name as well; cut is a throwaway copy of the same
    // length, so "p.vdr.vdc" gives the name "p".
    std::string cut = p->name;
    project_cutSuffix(p->name, cut, "vdr");
    p->projectFile = file;
    p->directory = placeFolderOf(file);
    p->projectFileTime = -1;
    fileModTime(file, p->projectFileTime);

    // A failed open leaves no project and reports through the message hook when one is set.
    if (cparsProjectOpen(file.c_str()) != 0) {
        if (hooks.message)
            hooks.message("Unable of open Project", "Error");
        return nullptr;
    }
    // A list file that is there but no readable regular file (a FIFO, a device, a folder)
    // would give a project without its sources and no word: it is refused as the analyzer
    // refuses it. One that does not exist yet is no harm.
    std::string listName;
    if (project_has(cparsSourceListfileGet, listName) && !listName.empty()) {
        std::string list = p->Resolve(listName);
        struct stat st;
        const char *problem = filReadProblem(list.c_str());
        // Refused only when reading has a problem and the file either exists or stat failed for a
        // reason other than its absence; a missing list file (ENOENT) passes.
        if (problem && (stat(list.c_str(), &st) == 0 || errno != ENOENT)) {
            if (hooks.message)
                hooks.message("Cannot read list file '" + strShown(list) + "': " + problem,
                              "Unable to Open Project");
            return nullptr;
        }
    }
    // Settings the file lacks get defaults here, relative to the project's folder: the
    // database beside the project file, the outputs beside the database. Opening never
    // writes them: the file changes only when the user saves or runs something.
    bool filled = false;
    std::string value;
    // The comma expression marks filled and then yields the default; a default database name is
    // relative, e.g. "p.vdb".
    p->databaseFile =
        project_has(cparsDbFilenameGet, value) ? value : (filled = true, p->name + ".vdb");
    CparsOutputNames outputs = cparsOutputDefaults(p->databaseFile.c_str());
    p->version = project_text(cparsVersionGet);
    p->memory = project_flag(cparsMemoryGet);
    p->textReportFile =
        project_has(cparsTextFilenameGet, value) ? value : (filled = true, outputs.textFile);
    // Unlike the other outputs, an HTML folder that is set but empty also takes the default.
    p->htmlDir = project_has(cparsHtmlDirnameGet, value) && !value.empty()
                     ? value
                     : (filled = true, outputs.htmlDir);
    p->sepPrefix =
        project_has(cparsSepPrefixGet, value) ? value : (filled = true, outputs.sepPrefix);
    p->htmlIndex = project_owned(mainiGetHtmlIndex(p->htmlDir.c_str()));

    // The database file's time on disk, or -1 when it does not exist.
    time_t t = -1;
    fileModTime(p->DatabasePath(), t);
    p->SetDatabaseTime(t);

    p->text = project_flag(cparsTextGet);
    p->html = project_flag(cparsHtmlGet);
    p->sep = project_flag(cparsSepGet);
    p->report = project_flag(cparsReportGet);
    p->htmlOption = project_int(cparsHtmlOptionGet);
    p->htmlOptionSplitsize = project_int(cparsHtmlOptionSplitsizeGet);
    // With neither text nor sep output on, text is switched on. Reports are switched on only when
    // some setting above was defaulted, and a complete file keeps its report flag.
    if (!p->text && !p->sep) {
        p->text = 1;
        if (filled)
            p->report = 1;
    }
    p->wildCards = project_has(cparsWildCardsGet, value) ? value : "*.c, *.cpp, *.h";
    p->analyzeLocalobj = project_flag(cparsAnalyzeLocalobjGet);
    p->analyzeParameter = project_flag(cparsAnalyzeParameterGet);
    p->analyzeIncludecache = project_flag(cparsAnalyzeIncludecacheGet);
    p->language = project_int(cparsLanguageGet);
    p->languageExtC = project_has(cparsLanguageExtensionsCGet, value) ? value : ".c";
    p->languageExtCpp = project_has(cparsLanguageExtensionsCppGet, value) ? value : ".cpp";
    p->compiler = project_text(cparsCompilerGet);
    p->defines = projectStringList(cparsDefinelistGet);
    p->includes = projectStringList(cparsIncludelistGet);
    p->sourceFiles = projectStringList(cparsSourcelistGet);

    // An empty version compares as older: "" against "1.2.4" gives -1 on the first part.
    if (projectVersionCompare(p->version, "1.2.4") <= 0) {
        // Written by an older version: paths compare exactly here, so nothing is re-cased,
        // but the file is written back with the defaults of this version.
        filled = true;
        if (hooks.status)
            hooks.status("Verifying Project Files....");
        if (hooks.busy)
            hooks.busy(true);
        if (hooks.status)
            hooks.status("Loading Database....");
        if (hooks.busy)
            hooks.busy(false);
    }

    // The project's folder comes first, then the file's search list, then the library sources;
    // AddSearchPath keeps the first place of any folder named twice.
    p->AddSearchPath(p->directory);
    for (const std::string &dir : projectStringList(cparsSearchlistGet))
        p->AddSearchPath(dir);
    if (const char *lib = mainiGetLibrarySrcDir())
        p->AddSearchPath(lib);
    p->CheckModifiedFiles(0);
    p->CheckReports();
    return p;
}

// false when the file has no modification time; otherwise it must be strictly newer than the
// database.
bool Project::Newer(const std::string &path) const
{
    time_t t = -1;
    return fileModTime(Resolve(path), t) && t > DatabaseTime();
}

// With rescan the list of modified sources is rebuilt; without it the earlier list is reused.
void Project::CheckModifiedFiles(int rescan)
{
    if (rescan)
        modifiedFiles.clear();
    time_t t = -1;
    // A project file newer than the database makes it out of date without looking at the sources;
    // after a rescan the list then stays empty.
    if (fileModTime(projectFile, t) && t > DatabaseTime()) {
        databaseUpToDate = 0;
    } else {
        if (rescan)
            for (const std::string &source : Sources())
                if (Newer(source))
                    modifiedFiles.push_back(source);
        // Up to date needs no modified source and a known database time (not -1).
        databaseUpToDate = modifiedFiles.empty() && DatabaseTime() >= 0 ? 1 : 0;
    }
    if (hooks.databaseLight)
        hooks.databaseLight(databaseUpToDate);
}

// Reports start up to date. HTML needs its index newer than the database; with report on, the text
// file and then the sep prefix's ".dic" are checked only while still up to date.
void Project::CheckReports()
{
    reportsUpToDate = 1;
    if (html)
        reportsUpToDate = Newer(htmlIndex) ? 1 : 0;
    if (report) {
        if (reportsUpToDate && text)
            reportsUpToDate = Newer(textReportFile) ? 1 : 0;
        if (reportsUpToDate && sep)
            reportsUpToDate = Newer(sepPrefix + ".dic") ? 1 : 0;
    }
    if (hooks.reportsLight)
        hooks.reportsLight(reportsUpToDate);
}

// Empty folders are ignored and duplicates are found by exact text, so "a" and "a/" are both kept.
void Project::AddSearchPath(const std::string &dir)
{
    if (dir.empty())
        return;
    for (const std::string &have : searchDirs)
        if (have == dir)
            return;
    searchDirs.push_back(dir);
}

bool Project::WriteFile()
{
    // The project's own folder and the library sources are searched always: only the
    // folders the project file named or the user added are written, as they were given.
    const char *lib = mainiGetLibrarySrcDir();
    // The pointers point into searchDirs' strings and hold only while the list is unchanged during
    // this call.
    std::vector<char *> dirs;
    for (std::string &d : searchDirs)
        if (d != directory && !(lib && d == lib))
            dirs.push_back(d.data());
    cparsSearchlistSet(dirs.data(), (int)dirs.size());
    // Counted before the save, so failed writes count too.
    savedWrites++;
    if (cparsProjectSave(projectFile.c_str()) != 0)
        return false;
    written = true;
    return true;
}

bool Project::Save()
{
    // Project control gets every field listed below before the single write.
    std::vector<char *> inc;
    for (std::string &d : includes)
        inc.push_back(d.data());
    cparsIncludelistSet(inc.data(), (int)inc.size());
    cparsDbFilenameSet(databaseFile.c_str());
    cparsMemorySet(memory);
    cparsTextFilenameSet(textReportFile.c_str());
    cparsSepPrefixSet(sepPrefix.c_str());
    cparsHtmlDirnameSet(htmlDir.c_str());
    cparsHtmlOptionSplitsizeSet(htmlOptionSplitsize);
    cparsHtmlOptionSet(htmlOption);
    cparsReportSet(report);
    cparsTextSet(text);
    cparsSepSet(sep);
    cparsHtmlSet(html);
    cparsWildCardsSet(wildCards.c_str());
    // One write carries the search list too, so a failure is seen and reported.
    bool ok = WriteFile();
    if (!ok && hooks.message)
        hooks.message(std::string("Saving project failed:\n") + cparsProjectSaveFailure() +
                          "\nThe project file was left as it was.",
                      "Warning");
    // The project file's time is read again whether or not the write succeeded; -1 when it cannot
    // be read.
    projectFileTime = -1;
    fileModTime(projectFile, projectFileTime);
    return ok;
}

// Writes what project control already holds plus the search list, without pushing the fields Save
// sets.
bool Project::SaveSearchList()
{
    bool ok = WriteFile();
    projectFileTime = -1;
    fileModTime(projectFile, projectFileTime);
    return ok;
}

std::vector<std::string> projectStringList(void (*get)(char ***, int *))
{
    char **items = nullptr;
    int count = 0;
    get(&items, &count);
    std::vector<std::string> out;
    // A null array gives an empty list, and null entries are skipped.
    for (int i = 0; items && i < count; i++)
        if (items[i])
            out.push_back(items[i]);
    return out;
}
