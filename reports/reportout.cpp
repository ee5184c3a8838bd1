// reportout.cpp - output files written beside their targets and renamed over them whole.
#include "reports/reportout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "database/place.h"

// The stream's file and the first error its writes met (0 while none).
struct Sink {
    int fd = -1;
    int error = 0;
};

namespace {

ssize_t reportout_write(void *cookie, const char *data, size_t size)
{
    Sink *s = static_cast<Sink *>(cookie);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(s->fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!s->error)
                s->error = n < 0 ? errno : ENOSPC;
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int reportout_close(void *cookie)
{
    Sink *s = static_cast<Sink *>(cookie);
    int status = 0;
    if (s->fd >= 0 && ::close(s->fd) != 0) {
        if (!s->error)
            s->error = errno;
        status = -1;
    }
    s->fd = -1;
    return status;
}

// The open batch and the failures of its outputs.
ReportOutput *reportout_batch = nullptr;
std::vector<std::string> reportout_batchFailures;

}  // namespace

ReportOutput::~ReportOutput()
{
    discard();
}

void ReportOutput::fail(const std::string &target, const std::string &what, const std::string &reason)
{
    if (!failedTarget_.empty())
        return;
    failedTarget_ = target.empty() ? std::string("?") : target;
    failure_ = "unable to " + what + " '" + target + "'" + (reason.empty() ? "" : ": " + reason);
    if (reportout_batch)
        reportout_batchFailures.push_back(failure_);
}

std::FILE *ReportOutput::open(const std::string &target)
{
    Entry e;
    e.target = target;
    // Once per folder: what runs killed outright left there goes first.
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    if (std::find(sweptFolders_.begin(), sweptFolders_.end(), folder) == sweptFolders_.end()) {
        sweptFolders_.push_back(folder);
        placeTempSweep(folder, ".tmp");
    }
    e.temp = placeTempBeside(target, ".tmp");
    placeTempHold(e.temp);
    int fd = ::open(e.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        int error = errno;
        placeTempRelease(e.temp);
        fail(target, "create", std::strerror(error));
        return nullptr;
    }
    e.sink = new Sink;
    e.sink->fd = fd;
    cookie_io_functions_t io = {nullptr, reportout_write, nullptr, reportout_close};
    e.stream = fopencookie(e.sink, "w", io);
    if (!e.stream) {
        fail(target, "create", std::strerror(errno));
        ::close(fd);
        ::unlink(e.temp.c_str());
        placeTempRelease(e.temp);
        delete e.sink;
        return nullptr;
    }
    entries_.push_back(e);
    return e.stream;
}

bool ReportOutput::close(std::FILE *&stream)
{
    if (!stream)
        return false;
    bool whole = false;
    for (Entry &e : entries_) {
        if (e.stream != stream)
            continue;
        bool bad = std::fclose(stream) != 0;
        e.stream = nullptr;
        whole = !e.sink->error && !bad;
        if (!whole)
            fail(e.target, "write", std::strerror(e.sink->error ? e.sink->error : EIO));
        break;
    }
    stream = nullptr;
    return whole;
}

bool ReportOutput::commit(const std::string &last)
{
    for (Entry &e : entries_) {
        if (e.stream)
            close(e.stream);
    }
    if (failed()) {
        discard();
        return false;
    }
    auto leafIs = [&](const Entry &e) { return !last.empty() && placeLeaf(e.target) == last; };
    if (reportout_batch && reportout_batch != this) {
        // The batch puts them in place with the others, `last` still after the rest.
        for (int pass = 0; pass < 2; pass++) {
            for (Entry &e : entries_) {
                if (leafIs(e) == (pass == 1)) {
                    reportout_batch->entries_.push_back(e);
                    e.temp.clear();
                    e.sink = nullptr;
                }
            }
        }
        entries_.clear();
        return true;
    }
    // A folder in a target's place would stop the renames part way: it is found first.
    for (const Entry &e : entries_) {
        struct stat st;
        if (::stat(e.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            fail(e.target, "replace", std::strerror(EISDIR));
            discard();
            return false;
        }
    }
    for (int pass = 0; pass < 2; pass++) {
        for (Entry &e : entries_) {
            if (e.temp.empty() || leafIs(e) != (pass == 1))
                continue;
            if (std::rename(e.temp.c_str(), e.target.c_str()) != 0) {
                fail(e.target, "replace", std::strerror(errno));
                // What is not in place yet is removed; what is, is whole.
                discard();
                return false;
            }
            placeTempRelease(e.temp);
            e.temp.clear();
        }
    }
    discard();
    return true;
}

void ReportOutput::discard()
{
    for (Entry &e : entries_) {
        if (e.stream) {
            std::fclose(e.stream);
            e.stream = nullptr;
        }
        if (!e.temp.empty()) {
            ::unlink(e.temp.c_str());
            placeTempRelease(e.temp);
        }
        delete e.sink;
    }
    entries_.clear();
}

void ReportOutput::batchBegin()
{
    reportout_batchFailures.clear();
    if (!reportout_batch)
        reportout_batch = new ReportOutput;
}

std::vector<std::string> ReportOutput::batchEnd(bool keep)
{
    ReportOutput *batch = reportout_batch;
    if (!batch)
        return {};
    if (keep && reportout_batchFailures.empty())
        batch->commit();
    else
        batch->discard();
    reportout_batch = nullptr;
    delete batch;
    std::vector<std::string> failures;
    failures.swap(reportout_batchFailures);
    return failures;
}
