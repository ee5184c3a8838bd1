// reportout.cpp - output files written beside their targets and renamed over them whole.
#include "reports/reportout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "database/place.h"
#include "runtime/fil.h"
#include "runtime/lnk.h"

// The stream's file and the first error its writes met (0 while none).
struct Sink {
    int fd = -1;
    int error = 0;
};

namespace {

ssize_t reportout_write(void *cookie, const char *data, size_t size)
{
    Sink *s = static_cast<Sink *>(cookie);
    if (wholeWrite(s->fd, data, size) != 0) {
        if (!s->error)
            s->error = errno;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

// The open batch and the failures of its outputs.
ReportOutput *reportout_batch = nullptr;
std::vector<std::string> reportout_batchFailures;
// An output of the run gave way to another run writing it: set until every output of the
// run (the batch among them) is gone, or the next batch begins.
bool reportout_gaveWay = false;
int reportout_alive = 0;

}  // namespace

ReportOutput::ReportOutput()
{
    reportout_alive++;
}

ReportOutput::~ReportOutput()
{
    discard();
    if (--reportout_alive == 0)
        reportout_gaveWay = false;
}

void ReportOutput::noteBatch()
{
    if (files_.gaveWay && !reportout_gaveWay) {
        // What the run has made goes now: its temporaries would make the run it gave way
        // to give way in turn at its commit.
        reportout_gaveWay = true;
        if (reportout_batch && reportout_batch != this)
            reportout_batch->discard();
        discardClosed();
    }
    if (!failed() || batchNoted_)
        return;
    batchNoted_ = true;
    if (reportout_batch)
        reportout_batchFailures.push_back(failure());
}

std::FILE *ReportOutput::open(const std::string &name)
{
    // A run that gave way writes nothing more: every file it made is only removed.
    if (reportout_gaveWay)
        return nullptr;
    const std::string checked = check ? check(name) : "";
    if (!checked.empty()) {
        if (!failed()) {
            wholeFail(&files_, name, WHOLE_CREATE, 0);
            files_.reason = files_.failure = checked;
        }
        noteBatch();
        return nullptr;
    }
    // Where the output goes and whether it may be replaced there is runtime/lnk's one
    // answer, said in its one wording: an output reached through a link is written where
    // the link leads when the rule for links in shared folders follows it; a folder, device,
    // FIFO or socket of the target's name (or a link to one) is never replaced by a file,
    // and the run fails before anything is written for it.
    std::string target = name, refused;
    if (lnkOutput(name, &target, &refused) != LNK_OK) {
        wholeFailSaying(&files_, name, WHOLE_REPLACE, refused);
        noteBatch();
        return nullptr;
    }
    // A missing folder on the way that cannot be made (a read-only file system, no
    // permission): its reason, not the missing folder the file's creation would meet. The
    // folders made go again when the outputs are not put in place.
    int error = 0;
    if (wholeMakeFolder(&files_, target, &error) != 0)
        refused = std::strerror(error);
    if (!refused.empty()) {
        wholeFailSaying(&files_, target, WHOLE_CREATE, refused);
        noteBatch();
        return nullptr;
    }
    int fd;
    files_.makeFolders = true;
    if (wholeOpen(&files_, target, &fd) != 0) {
        noteBatch();
        return nullptr;
    }
    Stream s;
    s.sink = new Sink;
    s.sink->fd = fd;
    // The set closes the file: the stream only writes to it.
    cookie_io_functions_t io = {nullptr, reportout_write, nullptr, nullptr};
    s.stream = fopencookie(s.sink, "w", io);
    if (!s.stream) {
        wholeFail(&files_, target, WHOLE_CREATE, errno);
        delete s.sink;
        noteBatch();
        return nullptr;
    }
    streams_.push_back(s);
    return s.stream;
}

bool ReportOutput::close(std::FILE *&stream)
{
    if (!stream)
        return false;
    bool whole = false;
    for (size_t i = 0; i < streams_.size(); i++) {
        if (streams_[i].stream != stream)
            continue;
        Sink *sink = streams_[i].sink;
        streams_.erase(streams_.begin() + static_cast<long>(i));
        bool bad = std::fclose(stream) != 0;
        std::string target;
        for (const WholeFile &f : files_.files)
            if (f.fd == sink->fd)
                target = f.target;
        whole = !sink->error && !bad;
        if (!whole)
            wholeFail(&files_, target, WHOLE_WRITE, sink->error ? sink->error : EIO);
        if (wholeClose(&files_, sink->fd) != 0)
            whole = false;
        delete sink;
        noteBatch();
        break;
    }
    stream = nullptr;
    return whole;
}

bool ReportOutput::commit(const std::string &last)
{
    while (!streams_.empty()) {
        std::FILE *stream = streams_.front().stream;
        close(stream);
    }
    if (failed() || reportout_gaveWay) {
        discard();
        return false;
    }
    if (!last.empty())
        std::stable_partition(files_.files.begin(), files_.files.end(),
                              [&](const WholeFile &f) { return filLeafPart(f.target) != last; });
    if (reportout_batch && reportout_batch != this) {
        // The batch puts them in place with the others, `last` still after the rest.
        wholeMove(&files_, &reportout_batch->files_);
        return true;
    }
    bool done = wholeCommit(&files_) == 0;
    noteBatch();
    return done;
}

void ReportOutput::discard()
{
    for (Stream &s : streams_) {
        std::fclose(s.stream);
        delete s.sink;
    }
    streams_.clear();
    wholeDiscard(&files_);
}

void ReportOutput::discardClosed()
{
    std::vector<WholeFile> open;
    WholeSet closed;
    for (WholeFile &f : files_.files)
        (f.fd >= 0 ? open : closed.files).push_back(f);
    files_.files = open;
    wholeDiscard(&closed);
}

bool ReportOutput::gaveWay()
{
    return reportout_gaveWay;
}

void ReportOutput::batchBegin()
{
    reportout_gaveWay = false;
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
