// reportout.h - output files that take their targets' places only when complete.
//
// Every file of a set is written beside its target under a hidden temporary name
// (".<leaf>.vlktmp-<token>-<n>.tmp" in the target's folder) and closed there. commit renames them
// all over their targets, in the order they were opened and the named last one at the
// very end; discard (or a commit after any failure) removes them all, with the folders the
// set made for them, so a failed run leaves every previous output as it was and none of
// its own. The files, their temporaries, folders and renames are a replacement set of
// runtime/whole.h: a temporary or folder is removed by a program's signal and exit hooks
// (wholeTempDiscard) when the run ends early, a signal that comes during the renames waits
// until they are all done, the first file opened in a folder first sweeps the temporaries
// that dead runs left there, and a set gives way to a live run of another process that
// writes one of its targets ("unable to create 'x': another run writes it").
//
// A run that gives way stops writing: from then on open answers null for every output
// (nothing more is made), the files already closed are removed at once (the batch's too)
// and a commit removes the rest, so that its temporaries never make the run it gave way
// to give way in turn. The run's writers ask gaveWay to stop. This holds until the next
// batch begins, or until every ReportOutput of the run is gone.
//
// A batch puts the outputs of several writers in place together (a report generator's
// text, HTML and metrics): while it is open, the commit of any other output hands its
// files to the batch instead of renaming them, and every output's first failure is also
// noted in the batch; batchEnd then puts every file in place when no output failed, else
// removes them all.
//
// The first failure is kept with the system's reason: the target it was for and a text
// such as "unable to write 'r.txt': File too large". Writes go through a stream whose
// errors are caught where they happen, so a disk that fills mid-write is named as such
// and not as a file that could not be created.
#ifndef VLK_REPORTS_REPORTOUT_H
#define VLK_REPORTS_REPORTOUT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/whole.h"

class ReportOutput {
public:
    ReportOutput();
    ReportOutput(const ReportOutput &) = delete;
    ReportOutput &operator=(const ReportOutput &) = delete;
    // Discards whatever was neither committed nor discarded.
    ~ReportOutput();

    // A stream onto the temporary file for the output `name`, or null (the failure noted).
    // A name reached through symbolic links is written where they lead, the links staying
    // as they are. Where runtime/lnk.h's one answer refuses the name (a link its rule for
    // shared folders refuses, one that leads into a folder that does not exist, a folder,
    // device, FIFO or socket at the target, or a link to one) the file is refused in that
    // answer's words, "unable to replace 'x': <its reason>", before anything is written
    // for it, and what stands there stays as it is. A missing folder of the name is made,
    // and removed again when the file is not put in place; one that cannot be made gives
    // its own reason ("unable to create 'x': Read-only file system").
    std::FILE *open(const std::string &name);
    // Closes a stream of open; a write or close error is noted against its target. True
    // when that file was written whole (false for null).
    bool close(std::FILE *&stream);
    // Puts every closed file in its place (the one whose target's leaf is `last`, when
    // given, at the end). After an earlier failure nothing is put in place: all are
    // removed and false is answered. Streams still open are closed first.
    bool commit(const std::string &last = "");
    // Removes every temporary file; nothing takes its target's place.
    void discard();
    // Whether an output of the run gave way to another run writing it (see above).
    static bool gaveWay();

    // Opens the batch (one at a time).
    static void batchBegin();
    // Closes it: every failure noted (one per output that failed, in the order met, the
    // batch's own renames included); empty when every file was put in place. Without keep
    // every file is removed, as after a failure.
    static std::vector<std::string> batchEnd(bool keep = true);

    // When set, given each name before open writes anything for it: a non-empty answer
    // refuses the file with that sentence as the failure (the whole of it, no "unable to
    // create").
    std::function<std::string(const std::string &name)> check;

    bool failed() const { return files_.status != 0; }
    // The first failure's target path, or "".
    const std::string &failedTarget() const { return files_.failedTarget; }
    // The first failure said whole: "unable to create 'x': <reason>", or "".
    const std::string &failure() const { return files_.failure; }

private:
    // An open stream onto one of the set's files.
    struct Stream {
        std::FILE *stream = nullptr;
        struct Sink *sink = nullptr;
    };
    std::vector<Stream> streams_;
    WholeSet files_;
    bool batchNoted_ = false;  // the first failure was handed to the open batch
    // Hands the first failure to the open batch; after a give-way, removes what the run made.
    void noteBatch();
    // Removes the temporaries of the closed files, those of open streams staying.
    void discardClosed();
};

#endif
