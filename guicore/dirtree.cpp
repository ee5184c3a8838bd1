// dirtree.cpp - the Sources page's folder tree and lists.
#include "guicore/dirtree.h"

#include <sys/stat.h>

#include <algorithm>

#include "guicore/dirhelp.h"
#include "runtime/fil.h"

namespace {

std::string dirtree_join(const std::string &folder, const std::string &name)
{
    // An empty folder yields the bare name, and "/" avoids a doubled slash.
    if (folder.empty())
        return name;
    if (folder == "/")
        return "/" + name;
    return folder + "/" + name;
}

// stat follows links. A missing path, or a folder, is not a file; AddFiles marks such project
// entries invalid.
bool dirtree_isFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// lstat does not follow links. Only an existing real folder gives false, and only such folders are
// queued by AddFilesFrom.
bool dirtree_isLinkOrMissing(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode);
}

// Removes only the first equal entry, so if a path occurs twice, one copy stays.
void dirtree_eraseFirst(std::vector<std::string> &list, const std::string &value)
{
    auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end())
        list.erase(at);
}

bool dirtree_has(const std::vector<std::string> &list, const std::string &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// With enabledOnly, a disabled folder hides the project files of its whole subtree, even files of
// enabled sub-folders.
void dirtree_collect(const DirectoryNode *node, bool enabledOnly, std::set<std::string> &out)
{
    if (enabledOnly && !node->enabled)
        return;
    out.insert(node->projectFiles.begin(), node->projectFiles.end());
    for (const auto &child : node->children)
        dirtree_collect(child.second.get(), enabledOnly, out);
}

}  // namespace

// Splits on "/" and drops empty pieces. The first piece is the root, which keeps the leading slash
// of an absolute path. For example, "/usr/src//x/" gives root "/usr" and rest {"src", "x"}; "/"
// gives "/"; "" gives "."; "a/b" gives root "a" and rest {"b"}.
void dirtreeSplit(const std::string &folder, std::string &root, std::vector<std::string> &rest)
{
    rest.clear();
    std::vector<std::string> parts;
    size_t at = 0;
    // Using <= lets the piece after the last slash be read; setting at to size + 1 ends the loop.
    while (at <= folder.size()) {
        size_t slash = folder.find('/', at);
        if (slash == std::string::npos)
            slash = folder.size();
        if (slash > at)
            parts.push_back(folder.substr(at, slash - at));
        at = slash + 1;
    }
    bool absolute = !folder.empty() && folder[0] == '/';
    if (parts.empty()) {
        // Nothing after the root: the folder's root itself.
        root = absolute ? "/" : ".";
        return;
    }
    root = absolute ? "/" + parts[0] : parts[0];
    rest.assign(parts.begin() + 1, parts.end());
}

// ---- DirectoryTree ----------------------------------------------------------------------------

DirectoryNode *DirectoryTree::Root(const std::string &name, bool create)
{
    // Roots are matched by their full name, such as "/usr", with a linear search.
    for (auto &root : roots)
        if (root->name == name)
            return root.get();
    if (!create)
        return nullptr;
    // A root's path is its name.
    auto node = std::make_unique<DirectoryNode>();
    node->name = name;
    node->path = name;
    roots.push_back(std::move(node));
    return roots.back().get();
}

// Descends from the root one name at a time. When create is false, the first missing level gives
// null. For "/usr/src" with create set, it makes root "/usr" and child "src" with path "/usr/src".
DirectoryNode *DirectoryTree::Find(const std::string &folder, bool create)
{
    std::string rootName;
    std::vector<std::string> rest;
    dirtreeSplit(folder, rootName, rest);
    DirectoryNode *node = Root(rootName, create);
    for (size_t i = 0; node && i < rest.size(); i++) {
        auto at = node->children.find(rest[i]);
        if (at != node->children.end()) {
            node = at->second.get();
        } else if (create) {
            auto child = std::make_unique<DirectoryNode>();
            child->name = rest[i];
            child->path = dirtree_join(node->path, rest[i]);
            child->parent = node;
            DirectoryNode *made = child.get();
            node->children.emplace(rest[i], std::move(child));
            node = made;
        } else {
            node = nullptr;
        }
    }
    return node;
}

// With asSource set, the path becomes a project file, and a path that is missing or a folder
// becomes invalid too. Otherwise it is only an entry of allFiles. enabled == 0 disables the file's
// folder, but enabled == 1 never re-enables it. With remove set, the path leaves the project
// files, and an invalid one leaves allFiles as well.
void DirectoryTree::AddFiles(const std::vector<std::string> &paths, int asSource, int remove, int enabled)
{
    for (const std::string &path : paths) {
        DirectoryNode *d = Find(filFolderPart(path), true);
        if (asSource) {
            // listed makes a folder's full listing happen only once, the first time it receives a
            // source.
            if (!d->listed) {
                std::string folder = d->path;
                std::vector<std::string> listing;
                dirListFiles(folder, listing, {"*"});
                d->allFiles.insert(listing.begin(), listing.end());
                d->listed = true;
            }
            d->projectFiles.insert(path);
            d->allFiles.insert(path);
            if (!dirtree_isFile(path))
                d->invalidFiles.insert(path);
        } else if (!filLeafPart(path).empty()) {
            d->allFiles.insert(path);
        }
        if (!enabled)
            d->enabled = 0;
        if (remove) {
            d->projectFiles.erase(path);
            if (d->invalidFiles.erase(path))
                d->allFiles.erase(path);
        }
    }
}

int DirectoryTree::ExpandPath(const std::string &folder)
{
    // Returns 0 without expanding anything when the folder is not in the tree.
    DirectoryNode *node = Find(folder);
    if (!node)
        return 0;
    // Opens the folder and every ancestor, so that its row is shown.
    for (; node; node = node->parent)
        node->expanded = 1;
    return 1;
}

int DirectoryTree::DisablePath(const std::string &folder)
{
    DirectoryNode *node = Find(folder);
    if (!node)
        return 0;
    // Only this node's flag changes. EnabledSources still skips the whole subtree below it.
    node->enabled = 0;
    return 1;
}

// Erasing the owning pointer destroys the node and everything below it. DirGridModel rows or other
// pointers into that subtree must not be used afterwards.
void DirectoryTree::Remove(DirectoryNode *node)
{
    if (!node)
        return;
    if (!node->parent) {
        for (auto at = roots.begin(); at != roots.end(); ++at)
            if (at->get() == node) {
                roots.erase(at);
                return;
            }
        return;
    }
    node->parent->children.erase(node->name);
}

void DirectoryTree::OpenSingleChains()
{
    // Starting at each root, opens folders while they are enabled, have a single child as
    // OnlyChild reports, and own no project files. The folder where the chain stops is left as it
    // was.
    for (auto &root : roots) {
        DirectoryNode *node = root.get();
        while (node && node->enabled && !node->children.empty() && node->OnlyChild() &&
               node->projectFiles.empty()) {
            node->expanded = 1;
            node = node->children.begin()->second.get();
        }
    }
}

std::set<std::string> DirectoryTree::EnabledSources() const
{
    std::set<std::string> out;
    for (const auto &root : roots)
        dirtree_collect(root.get(), true, out);
    return out;
}

std::set<std::string> DirectoryTree::DisabledSources() const
{
    // All project files minus the enabled ones, meaning the files found only below disabled
    // folders.
    std::set<std::string> all, enabled = EnabledSources(), out;
    for (const auto &root : roots)
        dirtree_collect(root.get(), false, all);
    for (const std::string &path : all)
        if (!enabled.count(path))
            out.insert(path);
    return out;
}

// ---- ProjectSources ---------------------------------------------------------------------------

void ProjectSources::Build(const std::vector<std::string> &sources,
                           const std::vector<std::string> &disabledSources,
                           const std::vector<std::string> &dirsEnabled,
                           const std::vector<std::string> &dirsDisabled, const std::string &wildCards)
{
    sourceList.clear();
    // Putting the sources into a set drops duplicates and sorts them.
    sourceList.insert(sources.begin(), sources.end());
    enabledDirs.clear();
    disabledDirs.clear();
    // Each source's folder is recorded as enabled, once.
    for (const std::string &path : sourceList) {
        std::string folder = filFolderPart(path);
        if (!dirtree_has(enabledDirs, folder))
            enabledDirs.push_back(folder);
    }
    filterText = wildCards;
    ParseFilter();
    // Loaded sources become project files in enabled folders; missing ones are marked invalid.
    tree.AddFiles(std::vector<std::string>(sourceList.begin(), sourceList.end()), 1, 0, 1);
    // Each extra enabled folder contributes its files as non-project entries, and Find makes sure
    // the folder exists even when it is empty.
    for (const std::string &dir : dirsEnabled) {
        if (dirtree_has(enabledDirs, dir))
            continue;
        enabledDirs.push_back(dir);
        std::string folder = dir;
        std::vector<std::string> listing;
        dirListFiles(folder, listing, {"*"});
        tree.Find(dir, true);
        tree.AddFiles(listing, 0, 0, 1);
    }
    // Disabled sources are added exactly like enabled ones. They end up disabled only through the
    // disabled folders marked next.
    tree.AddFiles(disabledSources, 1, 0, 1);
    for (const std::string &dir : dirsDisabled) {
        if (dirtree_has(disabledDirs, dir))
            continue;
        disabledDirs.push_back(dir);
        std::string folder = dir;
        std::vector<std::string> listing;
        dirListFiles(folder, listing, {"*"});
        tree.AddFiles(listing, 0, 0, 0);
        // A disabled folder without files is marked as well.
        tree.Find(dir, true)->enabled = 0;
    }
    // Runs last, so it sees every folder and project file.
    tree.OpenSingleChains();
}

// Splits filterText at commas, strips leading blanks and skips pieces that are all blanks. For
// example, " *.c,, *.h" gives {"*.c", "*.h"}.
void ProjectSources::ParseFilter()
{
    filterPatterns.clear();
    size_t at = 0;
    while (at <= filterText.size()) {
        size_t comma = filterText.find(',', at);
        if (comma == std::string::npos)
            comma = filterText.size();
        std::string piece = filterText.substr(at, comma - at);
        size_t first = piece.find_first_not_of(' ');
        if (first != std::string::npos)
            filterPatterns.push_back(piece.substr(first));  // trailing blanks stay
        at = comma + 1;
    }
}

// With showAll set, every file is shown. With no patterns, nothing is shown, not even project
// files. Otherwise project files are always shown, and other files only when their leaf name
// matches a pattern.
bool ProjectSources::Shows(const DirectoryNode &node, const std::string &path) const
{
    if (node.showAll)
        return true;
    if (filterPatterns.empty())
        return false;
    if (node.projectFiles.count(path))
        return true;
    std::string leaf = filLeafPart(path);
    for (const std::string &mask : filterPatterns)
        if (dirMaskMatch(mask, leaf))
            return true;
    return false;
}

void ProjectSources::AddFilesFrom(const std::string &start, int recursive)
{
    // An explicit stack rather than recursion: a deep tree cannot exhaust the call stack.
    std::vector<std::string> pending{start};
    while (!pending.empty()) {
        std::string folder = pending.back();
        pending.pop_back();
        if (progress && !progress(folder))
            return;
        std::vector<std::string> files;
        // Only files matching the filter are listed, so an empty pattern list adds nothing.
        dirListFiles(folder, files, filterPatterns);
        // A file that two patterns match is listed twice; the tree holds it once.
        tree.AddFiles(files, 1, 0, 1);
        if (!recursive)
            continue;
        std::vector<std::string> subdirs;
        dirListSubdirs(folder, subdirs);
        // Links to folders are never entered: a link to a parent would never end.
        for (auto it = subdirs.rbegin(); it != subdirs.rend(); ++it)
            if (!dirtree_isLinkOrMissing(*it))
                pending.push_back(*it);
    }
}

int ProjectSources::AddDirectory(std::string folder)
{
    // Strips the trailing slash as dirListFiles would, so the folder's name matches the tree's
    // nodes.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!dirExists(folder.c_str()))
        return 0;
    // Appended without a duplicate check, so the same folder can be listed twice in enabledDirs.
    enabledDirs.push_back(folder);
    // The patterns are re-read from filterText, since it may have changed since the last parse.
    ParseFilter();
    AddFilesFrom(folder, addSubdirs);
    // Shown even when no file of it matches, as the project file will list it.
    tree.Find(folder, true);
    tree.ExpandPath(folder);
    return 1;
}

// A readable folder is scanned like AddDirectory. Any other path is added as one project file
// without any existence check, so a missing one shows up as invalid. In both cases the folder is
// recorded as enabled and expanded.
void ProjectSources::AddDropped(const std::vector<std::string> &paths)
{
    ParseFilter();
    for (const std::string &path : paths) {
        std::string folder;
        if (dirExists(path.c_str())) {
            folder = path;
            if (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            AddFilesFrom(folder, addSubdirs);
        } else {
            folder = filFolderPart(path);
            tree.AddFiles({path}, 1, 0, 1);
        }
        enabledDirs.push_back(folder);
        tree.Find(folder, true);
        tree.ExpandPath(folder);
    }
}

// Lists every file, not just the filtered ones, and sets showAll so Shows passes all of them.
void ProjectSources::ShowAllFiles(DirectoryNode *node)
{
    std::string folder = node->path;
    std::vector<std::string> listing;
    dirListFiles(folder, listing, {"*"});
    node->allFiles.insert(listing.begin(), listing.end());
    node->showAll = 1;
}

// Invalid files disappear completely. Valid project files stay in allFiles as ordinary entries.
void ProjectSources::RemoveAllFiles(DirectoryNode *node)
{
    for (const std::string &path : node->invalidFiles)
        node->allFiles.erase(path);
    node->invalidFiles.clear();
    node->projectFiles.clear();
}

// Also closes the folder. Only the first matching entry leaves enabledDirs, and the path is
// appended to disabledDirs even if it is already there.
void ProjectSources::Disable(DirectoryNode *node)
{
    node->enabled = 0;
    node->expanded = 0;
    dirtree_eraseFirst(enabledDirs, node->path);
    disabledDirs.push_back(node->path);
}

// Does not reopen the folder. Every copy of the path leaves disabledDirs.
void ProjectSources::Enable(DirectoryNode *node)
{
    node->enabled = 1;
    enabledDirs.push_back(node->path);
    disabledDirs.erase(std::remove(disabledDirs.begin(), disabledDirs.end(), node->path),
                       disabledDirs.end());
}

void ProjectSources::RemoveDirectory(DirectoryNode *node)
{
    if (!node)
        return;
    std::string folder = node->path;
    // The trailing "/" on the prefix keeps "/a/bc" from counting as inside "/a/b". For the root
    // "/", every absolute folder is inside.
    std::string below = folder == "/" ? "/" : folder + "/";
    auto inside = [&](const std::string &dir) {
        return dir == folder || dir.compare(0, below.size(), below) == 0;
    };
    enabledDirs.erase(std::remove_if(enabledDirs.begin(), enabledDirs.end(), inside), enabledDirs.end());
    disabledDirs.erase(std::remove_if(disabledDirs.begin(), disabledDirs.end(), inside),
                       disabledDirs.end());
    // Runs last because it destroys the node, and with it the folder string's source.
    tree.Remove(node);
}

void ProjectSources::RemoveInvalidFile(const std::string &path)
{
    // Does nothing when the file's folder is not in the tree.
    DirectoryNode *node = tree.Find(filFolderPart(path));
    if (!node)
        return;
    node->projectFiles.erase(path);
    node->allFiles.erase(path);
    node->invalidFiles.erase(path);
}

// Parsing adds the file as a project file, possibly listing its folder the first time. Unparsing
// removes it from the project, and it stays in allFiles unless it was invalid.
void ProjectSources::SetParsed(const std::string &path, bool parse)
{
    if (parse)
        tree.AddFiles({path}, 1, 0, 1);
    else
        tree.AddFiles({path}, 0, 1, 1);
}

// Counts against the loaded sourceList. For example, loaded {a, b} and enabled {b, c} give files
// 2, added 1 and removed 1.
void ProjectSources::Count(int &files, int &added, int &removed) const
{
    std::set<std::string> enabled = tree.EnabledSources();
    files = (int)enabled.size();
    added = 0;
    removed = 0;
    for (const std::string &path : enabled)
        if (!sourceList.count(path))
            added++;
    for (const std::string &path : sourceList)
        if (!enabled.count(path))
            removed++;
}

SourcesSaved ProjectSources::Save() const
{
    SourcesSaved s;
    // Both sets are ordered, so the saved source lists come out sorted. The folder lists keep
    // their order and any duplicates.
    std::set<std::string> enabled = tree.EnabledSources(), disabled = tree.DisabledSources();
    s.enabledSources.assign(enabled.begin(), enabled.end());
    s.disabledSources.assign(disabled.begin(), disabled.end());
    s.enabledDirs = enabledDirs;
    s.disabledDirs = disabledDirs;
    s.wildCards = filterText;
    return s;
}
