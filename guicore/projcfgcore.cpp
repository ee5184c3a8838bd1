// projcfgcore.cpp - the project configuration frame's decisions.
#include "guicore/projcfgcore.h"

#include <algorithm>

#include "guicore/dirhelp.h"
#include "guicore/dirtree.h"
#include "guicore/project.h"
#include "project/cpars.h"
#include "runtime/fil.h"

// Only the net change is shown: 12 files with 5 added and 2 removed give "12 files: ( +3 ) since
// last project save"; equal counts, even nonzero ones, give just "12 files".
std::string projcfgFileCountText(int files, int added, int removed)
{
    std::string text = std::to_string(files) + " files";
    if (added == removed)
        return text;
    if (removed > added)
        return text + ": ( -" + std::to_string(removed - added) + " ) since last project save";
    return text + ": ( +" + std::to_string(added - removed) + " ) since last project save";
}

// ---- MacroList -----------------------------------------------------------------------------

std::string MacroList::NameOf(const std::string &definition)
{
    // With no '=' find gives npos and the whole definition is the name: "DEBUG" gives "DEBUG",
    // "X=1" gives "X".
    return definition.substr(0, definition.find('='));
}

std::string MacroList::ValueOf(const std::string &definition)
{
    size_t eq = definition.find('=');
    // "DEBUG" and "DEBUG=" both give an empty value.
    return eq == std::string::npos ? std::string() : definition.substr(eq + 1);
}

bool MacroList::Add(const std::string &name, const std::string &value)
{
    if (name.empty())
        return false;
    // An earlier definition with the same name is removed first, so the new value replaces it;
    // only the first match is erased.
    for (auto it = definitions.begin(); it != definitions.end(); ++it)
        if (NameOf(*it) == name) {
            definitions.erase(it);
            break;
        }
    definitions.push_back(name + "=" + value);
    // Sorted on the whole "name=value" text; the selection keeps its index, pulled back inside the
    // list, and does not follow the added definition.
    std::sort(definitions.begin(), definitions.end());
    if (selected >= (int)definitions.size())
        selected = (int)definitions.size() - 1;
    return true;
}

void MacroList::Remove()
{
    if (selected < 0 || selected >= (int)definitions.size())
        return;
    definitions.erase(definitions.begin() + selected);
    // The selection moves to the entry before the removed one; removing the first keeps index 0,
    // now the next entry, and an emptied list selects nothing.
    if (selected > 0)
        selected--;
    if (definitions.empty())
        selected = -1;
}

bool MacroList::Click(int index)
{
    // Any index outside the list clears the selection; the result tells whether something is now
    // selected.
    selected = index >= 0 && index < (int)definitions.size() ? index : -1;
    return selected >= 0;
}

std::string macroFitName(const std::string &name, int maxChars)
{
    // A name within maxChars comes back unchanged; a non-positive maxChars treats every non-empty
    // name as too long.
    if ((int)name.size() <= (maxChars > 0 ? maxChars : 0))
        return name;
    int keep = maxChars - 3;
    if (keep < 0)
        keep = 0;
    // Cut to maxChars - 3 characters with ".." appended: "LONGMACRONAME" with maxChars 8 becomes
    // "LONGM..".
    return name.substr(0, (size_t)keep) + "..";
}

// ---- IncludeList ---------------------------------------------------------------------------

bool IncludeList::Add(const std::string &text)
{
    // Only leading spaces are dropped, not tabs, and trailing spaces stay; an empty or all-space
    // text is refused.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    std::string entry = text.substr(first);
    auto at = std::find(entries.begin(), entries.end(), entry);
    // Add never appends a text already listed; that entry is selected instead.
    if (at == entries.end()) {
        entries.push_back(entry);
        at = entries.end() - 1;
    }
    selected = (int)(at - entries.begin());
    return true;
}

void IncludeList::Remove()
{
    if (selected < 0 || selected >= (int)entries.size())
        return;
    // The index stays put and now points at the entry that followed; removing the last entry
    // selects the new last one, and an emptied list gives -1.
    entries.erase(entries.begin() + selected);
    if (selected >= (int)entries.size())
        selected = (int)entries.size() - 1;
}

void IncludeList::MoveUp()
{
    // The selection follows the moved entry, as in MoveDown.
    if (selected <= 0 || selected >= (int)entries.size())
        return;
    std::swap(entries[selected], entries[selected - 1]);
    selected--;
}

void IncludeList::MoveDown()
{
    if (selected < 0 || selected + 1 >= (int)entries.size())
        return;
    std::swap(entries[selected], entries[selected + 1]);
    selected++;
}

void IncludeList::Buttons(bool &up, bool &down) const
{
    int n = (int)entries.size(), s = selected;
    // An only entry is both first and last, so it is tested first and gets neither button;
    // otherwise the last entry can only go up, the first only down, and any other selection, -1
    // included, enables both.
    if (n == 1) {
        up = down = false;
    } else if (s == n - 1) {
        up = true;
        down = false;
    } else if (s == 0) {
        up = false;
        down = true;
    } else {
        up = down = true;
    }
}

// ---- Options and File Types checks -----------------------------------------------------------

bool projcfgCheckDatabase(const std::string &typed, DatabaseCheckHost &host, std::string &name)
{
    // Refusals of the name itself tell PROJCFG_NEED_DATABASE when tell is set; the folder cases
    // below report differently.
    auto refuse = [&] {
        if (host.tell)
            host.tell(PROJCFG_NEED_DATABASE, "Warning");
        return false;
    };
    // Leading spaces are dropped, so "  my" becomes "my".
    size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos)
        return refuse();
    name = typed.substr(first);
    if (filLeafPart(name).empty())
        return refuse();
    // A name without a folder lies in the project's folder, as vlkc takes it ("-vdb my"
    // writes "DbFilename:my").
    std::string folder = filFolderPart(name);
    // resolve is optional, but folderExists, askYesNo, createFolder and folderWritable are called
    // whenever their case is reached; an empty folder is resolved as ".", while without resolve
    // onDisk stays empty.
    std::string onDisk = host.resolve ? host.resolve(folder.empty() ? "." : folder) : folder;
    if (folder.empty())
        folder = ".";
    // A missing folder is created only after the user agrees; declining refuses with the warning,
    // and a failed creation tells its own message instead.
    if (!host.folderExists(onDisk)) {
        if (!host.askYesNo("Directory \"" + folder + "\" does not exist\nCreate Directory?",
                           "Create Directory"))
            return refuse();
        if (!host.createFolder(onDisk)) {
            if (host.tell)
                host.tell("Could not create Directory \"" + folder + "\"",
                          "Warning, could not create directory");
            return false;
        }
    } else if (!host.folderWritable(onDisk)) {
        if (!host.askYesNo("Directory \"" + folder + "\" is read only.\nSave as directory anyways?",
                           "Warning"))
            return false;
    }
    // ".vdb" is appended only when it occurs nowhere in the name: "my" becomes "my.vdb", while
    // "old.vdb.bak" stays as it is.
    if (name.find(".vdb") == std::string::npos)
        name += ".vdb";
    return true;
}

bool projcfgCheckExtensions(const std::string &extC, const std::string &extCpp)
{
    return !extC.empty() && !extCpp.empty();
}

std::string projcfgCompilerOf(int index, const std::string &label)
{
    // Index 0 is the PROJCFG_NO_COMPILER entry that Load puts first, so it and that label both
    // mean no compiler, stored as an empty name.
    return index <= 0 || label == PROJCFG_NO_COMPILER ? std::string() : label;
}

// ---- Save ----------------------------------------------------------------------------------

int projcfgSave(Project &project, const ProjectConfigPages &pages, const ProjectConfigSaveHost &host)
{
    // Every check runs before anything is stored: a refusal leaves the project, project
    // control and the settings as they were, so a later save cannot write half an edit.
    if (pages.options && !pages.options->Check())
        return 0;
    // Only a File Types refusal switches the frame to tab 4; an Options refusal leaves the tab as
    // it is.
    if (pages.fileTypes && !pages.fileTypes->Check()) {
        if (host.selectTab)
            host.selectTab(4);
        return 0;
    }
    // busy(true) is matched by busy(false) below on both the saved and the failed path; the
    // refusals above return before it.
    if (host.busy)
        host.busy(true);
    // A project file that cannot be written leaves the project as it was, in the browser as
    // on disk: the edits stay the pages' own, not saved, and are asked about as any others.
    const Project before = project;
    // The analysis settings are captured because the Commit calls push the pages' values into them
    // as well as into the project.
    const CparsSettings settingsBefore = cparsSettingsGet();
    const time_t databaseTimeBefore = project.DatabaseTime();
    // Pages commit in this fixed order and null pages are skipped; OptionsPageModel::Commit stores
    // the name its Check has just produced.
    ProjectConfigPage *const inOrder[] = {pages.options, pages.fileTypes, pages.includes, pages.macros,
                                          pages.sources};
    for (ProjectConfigPage *page : inOrder)
        if (page)
            page->Commit(project);
    project.CheckModifiedFiles(0);
    project.CheckReports();
    // A save that fails has said why; the frame stays open, so it can be saved again.
    const bool saved = project.Save();
    if (saved) {
        // Pages hear of the save only after it succeeded, so the last compiler is recorded only
        // for a saved project.
        for (ProjectConfigPage *page : inOrder)
            if (page)
                page->Saved();
    } else {
        // savedWrites is the one field kept from the failed attempt; the settings and database
        // time are restored too, and the checks rerun on the restored project.
        const int writes = project.savedWrites;
        project = before;
        project.savedWrites = writes;
        cparsSettingsSet(settingsBefore);
        project.SetDatabaseTimeExternally(databaseTimeBefore);
        project.CheckModifiedFiles(0);
        project.CheckReports();
    }
    if (host.busy)
        host.busy(false);
    return saved ? 1 : 0;
}

bool projcfgChanged(const Project &project, const ProjectConfigPages &pages)
{
    // Stops at the first page that reports a change; absent pages count as unchanged.
    for (ProjectConfigPage *page : {pages.options, pages.fileTypes, pages.includes, pages.macros,
                                    pages.sources})
        if (page && page->Changed(project))
            return true;
    return false;
}

// ---- The pages' models -----------------------------------------------------------------------

namespace {


// list is taken by value, so the pointers from data() point into this copy and stay valid only
// until the function returns.
void projcfg_setList(void (*set)(char **, int), std::vector<std::string> list)
{
    std::vector<char *> items;
    for (std::string &s : list)
        items.push_back(s.data());
    set(items.data(), (int)items.size());
}

}  // namespace

void OptionsPageModel::Load(const Project &project)
{
    databaseText = project.databaseFile;
    analyzeLocalobj = project.analyzeLocalobj;
    analyzeParameter = project.analyzeParameter;
    analyzeIncludecache = project.analyzeIncludecache;
    compilers = {PROJCFG_NO_COMPILER};
    for (const std::string &name : projectStringList(cparsCompilerList))
        compilers.push_back(name);
    compilerIndex = 0;
    // Searches from index 1; an empty or unlisted project compiler leaves index 0, no compiler.
    for (size_t i = 1; i < compilers.size() && !project.compiler.empty(); i++)
        if (compilers[i] == project.compiler) {
            compilerIndex = (int)i;
            break;
        }
}

// The checked name is kept in checkedName, which Commit stores, so Check must succeed before
// Commit.
bool OptionsPageModel::Check() { return projcfgCheckDatabase(databaseText, host, checkedName); }

void OptionsPageModel::Commit(Project &project)
{
    project.databaseFile = checkedName;
    // t starts at -1 and is passed on as such unless fileModTime sets it; the time is that of the
    // newly stored database path.
    time_t t = -1;
    fileModTime(project.DatabasePath(), t);
    if (setDatabaseTime)
        setDatabaseTime(t);
    // Each option is stored as 0 or 1 and pushed to the analysis settings as well.
    project.analyzeLocalobj = analyzeLocalobj ? 1 : 0;
    project.analyzeParameter = analyzeParameter ? 1 : 0;
    project.analyzeIncludecache = analyzeIncludecache ? 1 : 0;
    cparsAnalyzeLocalobjSet(project.analyzeLocalobj);
    cparsAnalyzeParameterSet(project.analyzeParameter);
    cparsAnalyzeIncludecacheSet(project.analyzeIncludecache);
    // An index outside the list falls back to the no-compiler label.
    std::string label = compilerIndex >= 0 && compilerIndex < (int)compilers.size()
                            ? compilers[(size_t)compilerIndex]
                            : std::string(PROJCFG_NO_COMPILER);
    project.compiler = projcfgCompilerOf(compilerIndex, label);
    cparsCompilerSet(project.compiler.empty() ? nullptr : project.compiler.c_str());
    // The label, not the stored name, is kept for Saved, so no compiler is written as its label.
    committedCompiler = label;
}

void OptionsPageModel::Saved()
{
    if (writeLastCompiler)
        writeLastCompiler(committedCompiler);
}

bool OptionsPageModel::Changed(const Project &project) const
{
    std::string label = compilerIndex >= 0 && compilerIndex < (int)compilers.size()
                            ? compilers[(size_t)compilerIndex]
                            : std::string(PROJCFG_NO_COMPILER);
    // The name as Save would store it: leading blanks gone, ".vdb" added when missing.
    auto stored = [](std::string name) {
        size_t first = name.find_first_not_of(' ');
        name = first == std::string::npos ? std::string() : name.substr(first);
        if (!name.empty() && name.find(".vdb") == std::string::npos)
            name += ".vdb";
        return name;
    };
    // The comparison skips the folder checks and prompts; flags compare as truth values and the
    // compiler in its stored form.
    return stored(databaseText) != stored(project.databaseFile) ||
           (analyzeLocalobj != 0) != (project.analyzeLocalobj != 0) ||
           (analyzeParameter != 0) != (project.analyzeParameter != 0) ||
           (analyzeIncludecache != 0) != (project.analyzeIncludecache != 0) ||
           projcfgCompilerOf(compilerIndex, label) != project.compiler;
}

void FileTypesPageModel::Load(const Project &project)
{
    language = project.language;
    extC = project.languageExtC;
    extCpp = project.languageExtCpp;
}

bool FileTypesPageModel::Check()
{
    if (projcfgCheckExtensions(extC, extCpp))
        return true;
    if (tell)
        tell(PROJCFG_NEED_EXTENSION, "Warning");
    return false;
}

void FileTypesPageModel::Commit(Project &project)
{
    project.language = language;
    project.languageExtC = extC;
    project.languageExtCpp = extCpp;
    // The language and both extensions go to the analysis settings as well as the project.
    cparsLanguageSet(language);
    cparsLanguageExtensionsCSet(extC.c_str());
    cparsLanguageExtensionsCppSet(extCpp.c_str());
}

bool FileTypesPageModel::Changed(const Project &project) const
{
    return language != project.language || extC != project.languageExtC || extCpp != project.languageExtCpp;
}

void IncludesPageModel::Load(const Project &project) { list.entries = project.includes; }

// The lists compare in order, so moving an entry up or down counts as a change.
bool IncludesPageModel::Changed(const Project &project) const { return list.entries != project.includes; }

bool MacrosPageModel::Changed(const Project &project) const { return list.definitions != project.defines; }

void IncludesPageModel::Commit(Project &project) { project.includes = list.entries; }

void MacrosPageModel::Load(const Project &project) { list.definitions = project.defines; }

void MacrosPageModel::Commit(Project &project)
{
    project.defines = list.definitions;
    // The definitions also go to the analysis as a list of C strings.
    projcfg_setList(cparsDefinelistSet, project.defines);
}

void SourcesPageModel::Load(const Project &project)
{
    // Both maps are rebuilt on each Load, so no mapping survives from an earlier Load.
    asStored.clear();
    fromListFile.clear();
    // Drops empty names and resolves each against the project, recording in asStored how a changed
    // path was written so Commit can write it back in that form.
    auto resolved = [&](const std::vector<std::string> &read) {
        std::vector<std::string> list;
        for (const std::string &name : read)
            if (!name.empty())
                list.push_back(name);
        for (std::string &path : list) {
            std::string full = project.Resolve(path);
            // A folder written with a trailing "/" meets the same folder without one.
            while (full.size() > 1 && full.back() == '/')
                full.pop_back();
            // emplace keeps the first form recorded, so when two spellings resolve alike, the
            // first one read wins.
            if (full != path) {
                asStored.emplace(full, path);
                // The folder of a relative source keeps a relative name too.
                std::string folder = filFolderPart(path);
                if (!folder.empty())
                    asStored.emplace(filFolderPart(full), folder);
            }
            path = full;
        }
        return list;
    };
    // The sources of the project's list file are its sources too: shown and counted, but
    // they stay in the list file, which Save never copies into the project file.
    std::vector<std::string> all = resolved(project.sourceFiles);
    // A null or empty list file from the analysis settings adds no sources.
    char *listFile = nullptr;
    cparsSourceListfileGet(&listFile);
    if (listFile && *listFile) {
        // The list's own entries start at its folder, as the analysis takes them.
        std::vector<std::string> listed;
        std::string list = project.Resolve(listFile);
        cparsListfileRead(
            list.c_str(),
            [](const char *entry, void *out) { static_cast<std::vector<std::string> *>(out)->push_back(entry); },
            &listed);
        for (const std::string &entry : listed) {
            std::string full = placeResolve(placeFolderOf(list), entry);
            // An entry that appears twice in the list file is added once.
            if (fromListFile.insert(full).second)
                all.push_back(full);
        }
    }
    sources.Build(all, resolved(projectStringList(cparsSourcelistDisabledGet)),
                  resolved(projectStringList(cparsDirectoriesEnabledlistGet)),
                  resolved(projectStringList(cparsDirectoriesDisabledlistGet)), project.wildCards);
    // The tree's state right after Load is the base that Changed compares against.
    loaded = sources.Save();
}

// The project argument is not used; only edits made in the tree since Load count.
bool SourcesPageModel::Changed(const Project &) const
{
    SourcesSaved now = sources.Save();
    return now.enabledSources != loaded.enabledSources || now.disabledSources != loaded.disabledSources ||
           now.enabledDirs != loaded.enabledDirs || now.disabledDirs != loaded.disabledDirs ||
           now.wildCards != loaded.wildCards;
}

void SourcesPageModel::Commit(Project &project)
{
    // Nothing edited: the project's lists stay as they were read, byte for byte.
    if (!Changed(project))
        return;
    SourcesSaved s = sources.Save();
    // A name keeps the form it was read in; a folder new to the project is stored relative
    // to the project's folder when it lies inside it, as the project's other paths are.
    auto stored = [&](std::vector<std::string> &list, bool sort, bool folders) {
        for (std::string &path : list) {
            auto at = asStored.find(path);
            if (at != asStored.end())
                path = at->second;
            else if (folders)
                path = placeRelative(project.directory, path);
        }
        if (sort)
            std::sort(list.begin(), list.end());
    };
    // Sources that came from the list file are dropped, so they never reach the project's own
    // list.
    std::vector<std::string> own;
    for (const std::string &path : s.enabledSources)
        if (!fromListFile.count(path))
            own.push_back(path);
    s.enabledSources = own;
    // Sources are sorted after being mapped back; folder lists keep the tree's order, and a folder
    // with no recorded form is made relative to project.directory.
    stored(s.enabledSources, true, false);
    stored(s.disabledSources, true, false);
    stored(s.enabledDirs, false, true);
    stored(s.disabledDirs, false, true);
    // Only the enabled sources and wildcards are stored in the project; the disabled sources and
    // both folder lists go to the analysis settings alone.
    project.sourceFiles = s.enabledSources;
    projcfg_setList(cparsSourcelistSet, s.enabledSources);
    projcfg_setList(cparsSourcelistDisabledSet, s.disabledSources);
    projcfg_setList(cparsDirectoriesEnabledlistSet, s.enabledDirs);
    projcfg_setList(cparsDirectoriesDisabledlistSet, s.disabledDirs);
    project.wildCards = s.wildCards;
    cparsWildCardsSet(project.wildCards.c_str());
}
