// wholesweep.cpp - the sweep of what dead runs left in a folder, and the check of whether
// a live run of another process writes the target of one of this run's temporaries.
#include "runtime/wholesweep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "runtime/filpart.h"
#include "runtime/whole.h"
#include "runtime/wholeleft.h"
#include "runtime/wholemarker.h"
#include "runtime/wholenaming.h"

namespace {

// The folders whose other users' leftovers this run has named: once a run (wholeJudgeAnew).
std::set<WholeFolderKey> whole_foreignSaid;

// What a folder holds of other runs: their temporaries with an ending by token (each name
// with its leaf part), the copies their commits keep aside by token, the tokens of their
// markers, and the temporaries of runs that keep no lock by leaf part.
struct WholeOthers {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> temps;
    std::map<std::string, std::vector<std::string>> asides;
    std::set<std::string> markers;
    std::map<std::string, std::string> unheld;
};

WholeOthers whole_others(int dir, const std::string &ending)
{
    WholeOthers others;
    const std::set<std::string> own = whole_ownTokens();
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!listing) {
        if (fd >= 0)
            close(fd);
        return others;
    }
    while (const struct dirent *entry = readdir(listing)) {
        const std::string name = entry->d_name;
        std::string token;
        WholeTempName temp;
        if (whole_isMarker(name, &token)) {
            if (!own.count(token))
                others.markers.insert(token);
        } else if (whole_parse(name, ending, whole_tempMark, &temp)) {
            if (!own.count(temp.token))
                others.temps[temp.token].push_back({name, temp.leafPart});
        } else if (whole_parse(name, whole_asideEnding, whole_tempMark, &temp)) {
            if (!own.count(temp.token))
                others.asides[temp.token].push_back(name);
        } else if (whole_parse(name, ending, whole_unheldMark, &temp) && !own.count(temp.token)) {
            others.unheld.emplace(temp.leafPart, name);
        }
    }
    closedir(listing);
    return others;
}

}  // namespace

// Whether a live run holds the marker of token in folder: it is there and locked.
static bool whole_live(int dir, const std::string &token)
{
    int fd = openat(dir, whole_markerName(token).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool live = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return live;
}

namespace {

// Removes a dead run's file from the folder open as dir as whole_removeFile does; one that
// another user owns in a sticky folder, which the system refuses to let this user remove,
// is that user's to remove and no leftover of this run: counted in *foreign, never named
// alone (a shared folder may hold thousands of them).
void whole_sweepFile(int dir, const std::string &folder, const std::string &name, size_t *foreign)
{
    struct stat st, at;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && fstat(dir, &at) == 0 &&
        (at.st_mode & S_ISVTX) && st.st_uid != geteuid() && at.st_uid != geteuid()) {
        if (unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT)
            return;
        if (errno == EPERM) {
            ++*foreign;
            return;
        }
    }
    whole_removeFile(dir, name, whole_inFolder(folder, name));
}

// Names the other users' leftovers a sweep found in one line, once a run for each folder.
void whole_sayForeign(int dir, const std::string &folder, size_t foreign)
{
    struct stat st;
    if (foreign == 0 || fstat(dir, &st) != 0 || !whole_foreignSaid.insert({st.st_dev, st.st_ino}).second)
        return;
    whole_noteSaid("unable to remove " + std::to_string(foreign) + (foreign == 1 ? " file" : " files") +
                   " that other users' ended runs left in '" + (folder.empty() ? "." : folder) + "': " +
                   std::strerror(EPERM));
}

}  // namespace

// Removes from folder what runs no longer alive left there: the temporaries with ending
// and the copies kept aside named with a token whose marker no run holds locked, and those
// markers (each judged by taking its lock, so that no run can take it meanwhile); a
// missing marker is a dead run's. A marker that cannot be opened or locked for another
// reason is not judged: its files stay. Only regular files whose names carry the mark are
// removed; without remove (a run that keeps no lock itself) nothing is, and only the live
// runs' temporaries are looked at. Answers whether a live run holds a temporary whose leaf
// part is `contested`, or a run that keeps no lock holds one (*unheld then names it).
bool whole_sweep(int dir, const std::string &folder, const std::string &ending, const std::string &contested,
                 bool remove, std::string *unheld)
{
    WholeOthers others = whole_others(dir, ending);
    auto left = others.unheld.find(contested);
    if (left != others.unheld.end()) {
        *unheld = left->second;
        return true;
    }
    bool busy = false;
    if (!remove) {
        for (const auto &t : others.temps)
            for (const auto &name : t.second)
                busy = busy || (name.second == contested && whole_live(dir, t.first));
        return busy;
    }
    std::set<std::string> tokens = others.markers;
    for (const auto &t : others.temps)
        tokens.insert(t.first);
    for (const auto &t : others.asides)
        tokens.insert(t.first);
    size_t foreign = 0;
    for (const std::string &token : tokens) {
        const std::string marker = whole_markerName(token);
        auto temps = others.temps.find(token);
        int fd = openat(dir, marker.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat byFd {};
        int error = fd < 0 ? errno : fstat(fd, &byFd) != 0 || !S_ISREG(byFd.st_mode) ? EINVAL : whole_lock(fd, F_RDLCK);
        if (fd < 0 ? error == ENOENT : error == 0) {
            if (temps != others.temps.end())
                for (const auto &t : temps->second)
                    whole_sweepFile(dir, folder, t.first, &foreign);
            auto asides = others.asides.find(token);
            if (asides != others.asides.end())
                for (const std::string &name : asides->second)
                    whole_sweepFile(dir, folder, name, &foreign);
            struct stat byName;
            if (fd >= 0 && fstatat(dir, marker.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
                filSameFile(byName, byFd))
                whole_sweepFile(dir, folder, marker, &foreign);
        } else if (fd >= 0 && whole_isHeld(error) && temps != others.temps.end()) {
            for (const auto &t : temps->second)
                busy = busy || t.second == contested;
        }
        if (fd >= 0)
            close(fd);
    }
    whole_sayForeign(dir, folder, foreign);
    return busy;
}

// A temporary of a run that keeps no lock, which no run can judge, counts as a live run's.
size_t whole_contested(const std::vector<WholeTempFor> &temps, const std::string &ending, std::string *unheld)
{
    // By folder: the tokens of other runs' temporaries, by leaf part, and the temporaries
    // of runs that keep no lock.
    std::map<WholeFolderKey, std::map<std::string, std::set<std::string>>> seen;
    std::map<WholeFolderKey, std::map<std::string, std::string>> unlocked;
    std::map<std::pair<WholeFolderKey, std::string>, bool> live;
    for (size_t i = 0; i < temps.size(); i++) {
        const WholeTempFor &f = temps[i];
        WholeFolderKey key;
        const WholeFolderHold *hold = whole_holdCounting(f.temp, &key);
        if (!hold)
            continue;
        const int dir = hold->dir;
        auto parts = seen.find(key);
        if (parts == seen.end()) {
            parts = seen.emplace(key, std::map<std::string, std::set<std::string>>()).first;
            WholeOthers others = whole_others(dir, ending);
            for (const auto &t : others.temps)
                for (const auto &name : t.second)
                    parts->second[name.second].insert(t.first);
            unlocked[key] = others.unheld;
        }
        const std::string part = whole_leafPart(whole_leaf(f.target), ending, hold->nameMax);
        auto left = unlocked[key].find(part);
        if (left != unlocked[key].end()) {
            *unheld = left->second;
            return i;
        }
        auto tokens = parts->second.find(part);
        if (tokens == parts->second.end())
            continue;
        for (const std::string &token : tokens->second) {
            auto known = live.find({key, token});
            if (known == live.end())
                known = live.emplace(std::make_pair(key, token), whole_live(dir, token)).first;
            if (known->second)
                return i;
        }
    }
    return std::string::npos;
}

void wholeJudgeAnew(void)
{
    whole_markerJudgeAnew();
    whole_foreignSaid.clear();
}
