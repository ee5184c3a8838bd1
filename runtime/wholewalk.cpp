// wholewalk.cpp - entering an output's folder by the one walk of a path (runtime/lnk.h),
// making the folders missing on the way and holding them from before they are made.
#include "runtime/wholewalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "runtime/lnk.h"
#include "runtime/whole.h"
#include "runtime/wholemarker.h"
#include "runtime/wholename.h"

#ifdef VLK_TEST_HOOKS
void (*wholeTestMakingFolder)(const std::string &folder) = nullptr;
#endif

namespace {

// Makes the folders a walk finds missing, adding each to a set's list. The folders made are
// held by the handle of the folder the first was made in and their names from there (base,
// made): one handle however deep they go, and names looked up only inside folders this
// walk made, so a ".." or a link leaves them.
class WholeMaker : public LnkMaker {
public:
    explicit WholeMaker(std::vector<std::string> *madeFolders) : madeFolders_(madeFolders) { }
    ~WholeMaker() override { leave(); }
    WholeMaker(const WholeMaker &) = delete;
    WholeMaker &operator=(const WholeMaker &) = delete;

    // Held before it is made, so that a signal meanwhile removes it again; the walk then
    // enters it as it stands (another run may have made it, or put something else there,
    // meanwhile).
    int make(int at, const std::string &given, const std::string &part) override
    {
#ifdef VLK_TEST_HOOKS
        if (wholeTestMakingFolder)
            wholeTestMakingFolder(given);
#endif
        if (base_ < 0)
            base_ = fcntl(at, F_DUPFD_CLOEXEC, 0);
        if (base_ >= 0)
            whole_holdName(given, WHOLE_HELD_FOLDER, base_, nullptr, "", made_.empty() ? part : made_ + "/" + part);
        if (mkdirat(at, part.c_str(), 0777) == 0) {
            madeFolders_->push_back(given);
            return 0;
        }
        const int error = errno == EEXIST ? 0 : errno;
        whole_releaseName(given);
        return error;
    }
    void entered(const std::string &part) override
    {
        if (part == "..")
            leave();
        else if (base_ >= 0)
            made_ = made_.empty() ? part : made_ + "/" + part;
    }
    void followed() override { leave(); }

private:
    void leave()
    {
        if (base_ >= 0)
            close(base_);
        base_ = -1;
        made_.clear();
    }
    std::vector<std::string> *madeFolders_;
    int base_ = -1;
    std::string made_;
};

}  // namespace

int whole_enter(const std::string &folder, std::vector<std::string> *madeFolders, int *dir, std::string *why)
{
    *dir = -1;
    // A name longer than the system takes is refused as the system refuses it, although
    // a walk could go further: every other use of the name would fail.
    if (folder.size() >= PATH_MAX)
        return ENAMETOOLONG;
    LnkWalk walk;
    walk.mode = LNK_WALK_FOLDER;
    walk.keepDir = true;
    WholeMaker maker(madeFolders);
    if (madeFolders)
        walk.maker = &maker;
    const int error = lnkWalk(folder, &walk);
    if (walk.refused && why)
        *why = walk.why;
    if (error == 0)
        *dir = walk.dir;
    return error;
}
