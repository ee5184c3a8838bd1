// projcfgcore.h - what the project configuration frame decides, without windows: the file
// count text, the macro list, the include list with its button states, the checks of the
// Options (database) and File Types pages, and Save over the five pages.
//
// Save checks before it stores: the Options page and then the File Types page may refuse
// their input, and when either does nothing at all is committed (no page, no project
// control setting, no settings value, no project file). Only then does every page commit,
// in the order Options, File Types, Includes, Macros, Sources, and the project is written.
#ifndef VLK_GUI_PROJCFGCORE_H
#define VLK_GUI_PROJCFGCORE_H

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guicore/dirtree.h"

class Project;

// "%d files", or with a difference since the project was last saved
// "%d files: ( +%d ) since last project save" / "( -%d )".
std::string projcfgFileCountText(int files, int added, int removed);

// ---- Macros page ---------------------------------------------------------------------------

// Definitions "NAME=value"; the name is the text before the first "=".
class MacroList {
public:
    std::vector<std::string> definitions;
    int selected = -1;

    static std::string NameOf(const std::string &definition);
    static std::string ValueOf(const std::string &definition);
    // Adds name=value, replacing a definition of the same name, and sorts the list (byte
    // order of the whole text). false, with nothing changed, for an empty name.
    bool Add(const std::string &name, const std::string &value);
    // Removes the selected definition; the selection moves to the one before, stays on the
    // first, or becomes -1 when the list is empty. Nothing without a selection.
    void Remove();
    // A click on line index (from the top of the list): selects it, or clears the
    // selection below the last definition. true when a definition is selected.
    bool Click(int index);
};

// A macro name cut to fit a column of maxChars characters: its first maxChars - 3
// characters (never fewer than none) followed by "..".
std::string macroFitName(const std::string &name, int maxChars);

// ---- Includes page -------------------------------------------------------------------------

class IncludeList {
public:
    std::vector<std::string> entries;  // the search order; no two alike (exact compare)
    int selected = -1;

    // Adds a folder (leading blanks dropped) at the end unless listed, and selects it. false
    // for an empty text.
    bool Add(const std::string &text);
    void Remove();
    // Swap the selected entry with its neighbour; nothing without a selection or at the
    // end of the list.
    void MoveUp();
    void MoveDown();
    // The Move buttons' states for the selection: none with one entry; the last entry (or
    // an empty list) only up; the first only down; else both (a Move without a selection
    // does nothing).
    void Buttons(bool &up, bool &down) const;
};

// ---- Options page --------------------------------------------------------------------------

// The questions the Options page's check asks and the file system it looks at.
struct DatabaseCheckHost {
    std::function<void(const std::string &text, const std::string &caption)> tell;
    std::function<bool(const std::string &text, const std::string &caption)> askYesNo;
    std::function<bool(const std::string &folder)> folderExists;
    std::function<bool(const std::string &folder)> createFolder;
    std::function<bool(const std::string &folder)> folderWritable;
    // Turns a name of the project file into a path on disk (relative names are taken from
    // the project's folder).
    std::function<std::string(const std::string &name)> resolve;
};

#define PROJCFG_NEED_DATABASE "Need to enter a valid database file name"
#define PROJCFG_NEED_EXTENSION "Need to enter a valid file extentsion"
#define PROJCFG_NO_COMPILER "[ None ]"

// Checks a typed database name; true with the name to store (".vdb" appended unless the
// name holds it) or false after the page's message.
bool projcfgCheckDatabase(const std::string &typed, DatabaseCheckHost &host, std::string &name);
// Checks the two extension lists of the File Types page (blanks count as content).
bool projcfgCheckExtensions(const std::string &extC, const std::string &extCpp);
// The compiler a choice of the compiler list stands for: none for "[ None ]" (index 0).
std::string projcfgCompilerOf(int index, const std::string &label);

// ---- Save ----------------------------------------------------------------------------------

// One page of the frame: Check may refuse (after telling the user why), Commit stores.
class ProjectConfigPage {
public:
    virtual ~ProjectConfigPage() = default;
    virtual bool Check() { return true; }
    virtual void Commit(Project &project) = 0;
    // The project file now holds what Commit stored: what the page keeps outside the project
    // (the settings) follows. A save that failed takes the commit back and calls nothing.
    virtual void Saved() { }
    // Whether the page shows something else than the project holds: an edit not saved.
    virtual bool Changed(const Project &project) const = 0;
};


struct ProjectConfigPages {
    ProjectConfigPage *options = nullptr, *includes = nullptr, *macros = nullptr,
                      *fileTypes = nullptr, *sources = nullptr;
};

// Whether any page has an edit not saved.
bool projcfgChanged(const Project &project, const ProjectConfigPages &pages);

struct ProjectConfigSaveHost {
    std::function<void(int tab)> selectTab;  // 1 to 5
    std::function<void(bool busy)> busy;
};

// ---- The pages' models -----------------------------------------------------------------------
// Each holds what its page shows; the page copies its controls in before Save.

// Tab 1 "Options": the database name, the three analysis options and the compiler.
class OptionsPageModel : public ProjectConfigPage {
public:
    std::string databaseText;
    int analyzeLocalobj = 1, analyzeParameter = 1, analyzeIncludecache = 1;
    int compilerIndex = 0;               // in the choice; 0 is "[ None ]"
    std::vector<std::string> compilers;  // the choice's items: "[ None ]", then project control's
    DatabaseCheckHost host;
    std::function<void(const std::string &compiler)> writeLastCompiler;  // "LAST_COMPILER"
    std::function<void(time_t t)> setDatabaseTime;                       // the main frame's database time

    void Load(const Project &project);
    bool Check() override;
    void Commit(Project &project) override;
    bool Changed(const Project &project) const override;
    void Saved() override;

private:
    std::string checkedName;
    std::string committedCompiler;  // the choice's label, written as the last compiler once saved
};

// Tab 4 "File Types".
class FileTypesPageModel : public ProjectConfigPage {
public:
    int language = 0;
    std::string extC, extCpp;
    std::function<void(const std::string &text, const std::string &caption)> tell;

    void Load(const Project &project);
    bool Check() override;
    void Commit(Project &project) override;
    bool Changed(const Project &project) const override;
};

// Tab 2 "Includes".
class IncludesPageModel : public ProjectConfigPage {
public:
    IncludeList list;
    void Load(const Project &project);
    void Commit(Project &project) override;
    bool Changed(const Project &project) const override;
};

// Tab 3 "Macros".
class MacrosPageModel : public ProjectConfigPage {
public:
    MacroList list;
    void Load(const Project &project);
    void Commit(Project &project) override;
    bool Changed(const Project &project) const override;
};

// Tab 5 "Sources": the tree model of dirtree.h.
class SourcesPageModel : public ProjectConfigPage {
public:
    ProjectSources sources;
    // Builds from the project and project control's folder lists; relative names are
    // taken from the project's folder.
    void Load(const Project &project);
    // Stores the lists; a path the project file named relatively keeps that name, new
    // paths are absolute.
    void Commit(Project &project) override;
    bool Changed(const Project &project) const override;

    // The sources the project's list file names (absolute): counted and shown with the
    // others, never stored as the project file's own.
    std::set<std::string> fromListFile;

private:
    std::map<std::string, std::string> asStored;  // absolute path -> relative name read
    SourcesSaved loaded;                          // the lists as the page was built
};

// Saves every page into the project and writes it; 1 when saved, 0 when a page refused
// (nothing committed; a refusal of File Types shows tab 4) or the project file could not
// be written (Project::Save has said why; the commit is taken back: the project, project
// control, the database time and the settings are as before, the file on disk stays as it
// was, and the pages still hold their edits, not saved).
int projcfgSave(Project &project, const ProjectConfigPages &pages, const ProjectConfigSaveHost &host);

#endif
