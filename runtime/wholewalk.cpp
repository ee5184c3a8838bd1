// wholewalk.cpp - entering an output's folder by handle, with the link rule, making the
// folders missing on the way.
#include "runtime/wholewalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>

#include "runtime/lnk.h"
#include "runtime/whole.h"
#include "runtime/wholemarker.h"
#include "runtime/wholename.h"

#ifdef VLK_TEST_HOOKS
void (*wholeTestMakingFolder)(const std::string &folder) = nullptr;
#endif

namespace {

// The parts of a path, in order ("" and "." left out); each says whether it was given
// (rather than read from a link).
void whole_parts(const std::string &path, bool given, std::deque<std::pair<std::string, bool>> *parts)
{
    std::vector<std::pair<std::string, bool>> found;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(from, slash - from);
        if (!part.empty() && part != ".")
            found.push_back({part, given});
        from = slash + 1;
    }
    parts->insert(parts->begin(), found.begin(), found.end());
}

// How many times a folder found missing and then made by another run meanwhile is looked
// at again.
const int whole_madeAgain = 100;

}  // namespace

int whole_enter(const std::string &folder, std::vector<std::string> *madeFolders, int *dir, std::string *why)
{
    *dir = -1;
    // A name longer than the system takes is refused as the system refuses it, although
    // a walk could go further: every other use of the name would fail.
    if (folder.size() >= PATH_MAX)
        return ENAMETOOLONG;
    // Handles that only locate (O_PATH): passing through a folder takes the right to search
    // it, as the system's own resolution of the name does, not to read it.
    const bool absolute = !folder.empty() && folder[0] == '/';
    int at = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return errno;
    std::deque<std::pair<std::string, bool>> parts;
    whole_parts(folder, true, &parts);
    // The way as reached (named so in messages) and as given (the names of folders made).
    std::string shown = absolute ? "/" : "", given = shown;
    auto joined = [](const std::string &a, const std::string &b) {
        return a.empty() ? b : a.back() == '/' ? a + b : a + "/" + b;
    };
    // The folders made are held by the handle of the folder the first was made in and
    // their names from there (base, made): one handle however deep they go, and names
    // looked up only inside folders this walk made.
    int base = -1;
    std::string made;
    auto leaveMade = [&]() {
        if (base >= 0)
            close(base);
        base = -1;
        made.clear();
    };
    int hops = 0, again = 0, error = 0;
    while (!parts.empty() && error == 0) {
        const auto [part, fromName] = parts.front();
        int next = openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            parts.pop_front();
            close(at);
            at = next;
            again = 0;
            shown = joined(shown, part);
            if (fromName)
                given = joined(given, part);
            if (part == "..")
                leaveMade();
            else if (base >= 0)
                made = joined(made, part);
            continue;
        }
        error = errno;
        struct stat own;
        if (error == ENOENT && madeFolders && fromName && part != ".." && again++ < whole_madeAgain) {
            // A folder to make: held before it is made, so that a signal meanwhile removes
            // it again; then entered as it stands (another run may have made it, or put
            // something else there, meanwhile).
            const std::string path = joined(given, part);
#ifdef VLK_TEST_HOOKS
            if (wholeTestMakingFolder)
                wholeTestMakingFolder(path);
#endif
            if (base < 0)
                base = fcntl(at, F_DUPFD_CLOEXEC, 0);
            if (base >= 0)
                whole_holdName(path, WHOLE_HELD_FOLDER, base, nullptr, "", joined(made, part));
            if (mkdirat(at, part.c_str(), 0777) == 0) {
                madeFolders->push_back(path);
                error = 0;
            } else {
                error = errno == EEXIST ? 0 : errno;
                whole_releaseName(path);
            }
            continue;
        }
        if (fstatat(at, part.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(own.st_mode))
            break;
        // A link: judged in the folder it stands in, then read there and followed from it.
        const std::string link = joined(shown, part);
        if (!lnkFollowedAt(at, own)) {
            if (why)
                *why = lnkRefusedReason(link);
            error = EACCES;
            break;
        }
        if (++hops > lnkHopsMax) {
            error = ELOOP;
            break;
        }
        std::vector<char> text(static_cast<size_t>(own.st_size > 0 ? own.st_size : PATH_MAX) + 1);
        ssize_t n = readlinkat(at, part.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size()) {
            error = n < 0 ? errno : ENOENT;  // emptied or changed meanwhile
            break;
        }
        error = 0;
        parts.pop_front();
        leaveMade();
        if (fromName)
            given = joined(given, part);
        const std::string target(text.data(), static_cast<size_t>(n));
        if (target[0] == '/') {
            close(at);
            at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (at < 0)
                return errno;
            shown = "/";
        }
        whole_parts(target, false, &parts);
    }
    leaveMade();
    if (error != 0) {
        close(at);
        return error;
    }
    *dir = at;
    return 0;
}
