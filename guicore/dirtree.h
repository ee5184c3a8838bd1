// dirtree.h - the Sources page's model: the tree of folders that hold a project's source
// files (DirectoryTree), and the page's lists around it (ProjectSources): the project's
// saved sources, the enabled and disabled folders, the file-name patterns, and what Save
// hands to the project.
//
// Paths use "/" and compare exactly. A root is "/" followed by the first folder of a path
// ("/usr" for "/usr/src/a.c"); a file directly in "/" has the root "/". A relative path
// (never produced by the page, which resolves them first) takes its first folder, or ".", as
// its root. Roots keep the order in which they were first met; the sub-folders of a folder
// are held in byte order of their names.
//
// A folder node records three sets of full paths: projectFiles (the project's sources in
// the folder), invalidFiles (those of them missing on disk when entered) and allFiles (every
// file known there: listed from disk or entered); invalidFiles is always part of allFiles.
// A source is enabled (parsed) when its folder and every folder above it are enabled.
//
// The file counts are set differences, never running counters: added is the number of
// enabled sources that the saved source list lacks, removed the number of saved sources that
// are not enabled now, so no path counts twice whatever the order of the edits.
#ifndef VLK_GUI_DIRTREE_H
#define VLK_GUI_DIRTREE_H

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct DirectoryNode {
    std::string name;  // own component; a root's whole root path
    std::string path;  // the folder's full path
    std::set<std::string> projectFiles, invalidFiles, allFiles;
    int expanded = 0, enabled = 1, showAll = 0;
    bool listed = false;  // allFiles holds the folder's listing from disk
    DirectoryNode *parent = nullptr;
    std::map<std::string, std::unique_ptr<DirectoryNode>> children;  // byte order

    bool OnlyChild() const { return !parent || parent->children.size() == 1; }
};

// The root and the further components of a folder path; empty components are skipped.
void dirtreeSplit(const std::string &folder, std::string &root, std::vector<std::string> &rest);

class DirectoryTree {
public:
    std::vector<std::unique_ptr<DirectoryNode>> roots;  // first met first

    // Enters paths, as the flags say: asSource makes each a project file (listing its
    // folder's files from disk the first time, and recording it as invalid when missing);
    // otherwise a path with a leaf only joins allFiles. enabled 0 disables the file's
    // folder; remove takes the path out of projectFiles (and out of allFiles when invalid).
    void AddFiles(const std::vector<std::string> &paths, int asSource, int remove, int enabled);
    // The node of a folder path, or null; with create, missing nodes are made.
    DirectoryNode *Find(const std::string &folder, bool create = false);
    // Marks the root and every folder along path open; 0 with nothing changed when one is
    // missing.
    int ExpandPath(const std::string &folder);
    // Disables the folder's node; 0 when it is missing.
    int DisablePath(const std::string &folder);
    // Takes a node and everything below it out of the tree.
    void Remove(DirectoryNode *node);
    // Opens single-child chains from each root: while a folder is enabled, has sub-folders,
    // is its parent's only sub-folder and holds no project file, it opens and the walk goes
    // on to its first sub-folder.
    void OpenSingleChains();

    std::set<std::string> EnabledSources() const;
    // Project files below a disabled folder (or in one).
    std::set<std::string> DisabledSources() const;

private:
    DirectoryNode *Root(const std::string &root, bool create);
};

// What the Sources page saves.
struct SourcesSaved {
    std::vector<std::string> enabledSources, disabledSources;  // sorted
    std::vector<std::string> enabledDirs, disabledDirs;        // in the order added
    std::string wildCards;
};

// The Sources page without its windows. Long operations report each folder they enter
// through progress; when it returns false they stop there.
class ProjectSources {
public:
    DirectoryTree tree;
    std::set<std::string> sourceList;  // the project's sources as the page was built
    std::vector<std::string> enabledDirs, disabledDirs;
    std::vector<std::string> filterPatterns;
    std::string filterText;
    int addSubdirs = 1;
    std::function<bool(const std::string &folder)> progress;

    // Builds the tree from the project's lists, as stored (absolute paths expected).
    void Build(const std::vector<std::string> &sources, const std::vector<std::string> &disabledSources,
               const std::vector<std::string> &dirsEnabled, const std::vector<std::string> &dirsDisabled,
               const std::string &wildCards);
    // Splits filterText at "," into filterPatterns, dropping leading blanks and empty pieces.
    void ParseFilter();
    // Whether a file of a folder without showAll is shown: it is a project file, or its
    // leaf matches a pattern.
    bool Shows(const DirectoryNode &node, const std::string &path) const;
    // Enters the folder's files whose leaf matches a pattern as project files, and with
    // recursive those of every sub-folder; a symbolic link to a folder is never entered.
    void AddFilesFrom(const std::string &folder, int recursive);
    // A typed, chosen or dropped folder: listed as enabled, its files entered, opened.
    // 0 when it does not exist (nothing changes).
    int AddDirectory(std::string folder);
    // Dropped paths: folders as AddDirectory (with the page's sub-folder choice), files as
    // project files whatever the patterns.
    void AddDropped(const std::vector<std::string> &paths);

    // The popup commands of a folder.
    void ShowAllFiles(DirectoryNode *node);
    void ShowFiltered(DirectoryNode *node) { node->showAll = 0; }
    void RemoveAllFiles(DirectoryNode *node);
    void Disable(DirectoryNode *node);
    void Enable(DirectoryNode *node);
    // Takes the folder out of the tree, and it and every folder below it (a prefix compare
    // on folder + "/") out of both folder lists.
    void RemoveDirectory(DirectoryNode *node);
    // The popup commands of a file.
    void RemoveInvalidFile(const std::string &path);
    void SetParsed(const std::string &path, bool parse);

    // The file count: enabled sources, and the two differences against sourceList.
    void Count(int &files, int &added, int &removed) const;
    SourcesSaved Save() const;
};

#endif
