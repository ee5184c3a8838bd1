// whole.h - files read and written whole, and files that take their targets' places only
// when complete.
//
// The module's parts, each included only by those above it: the test hooks' parser
// (wholetest), transfers (whole.cpp), the folder handles (wholefolder), the held names the
// signal hooks remove (wholename), the files left that could not be removed (wholeleft),
// how temporaries and markers are named (wholenaming), a run's markers and holds on
// folders (wholemarker), the walk to a folder with the link rule (wholewalk), the sweep of
// dead runs' temporaries and the check of other live runs (wholesweep), and replacement
// sets (wholeset.cpp). The rest of the system reaches the module through this header only.
//
// Transfers: wholeRead, wholeWrite and their positioned forms go on after an interruption
// (EINTR) and after a partial transfer until every byte has moved, the file has ended
// (reads) or the system refuses. On a failure errno holds the system's reason; a write the
// system took nothing of (a full disk that says so this way) gives ENOSPC.
//
// Replacements: a WholeSet gathers files that each take the place of a target. A file is
// written to a temporary beside its target, ".<leaf>.vlktmp-<token>-<n><ending>" in the
// target's folder, so that putting it in place is one rename on one file system: the word
// "vlktmp" marks the name as these programs' own, the token is the process's hold on that
// folder (below), n counts within the process, and a name something already stands at is
// passed over for the next. A leaf too long for the folder's name
// limit together with the rest is spelt by its first bytes, '~' and a hash of the whole
// leaf, the same in every run, so that any name the file system takes can be a target.
// wholeCommit puts every file of the set in place, in the order of `files`; wholeDiscard
// (or a commit after any failure) removes every temporary, so that a failed set leaves
// every target as it was and none of its own files. While a commit's renames run, the file
// each target held stays aside under a second link beside it (".<leaf>.vlktmp-<token>-<n>.old"):
// a rename that fails part way (a folder put in a target's place meanwhile) puts back
// every target the set had already replaced, and removes again those that had none. A
// previous file that cannot be put back either (the renames failing on) stays where it
// was kept, and the failure says so: "...; 'a' is new, its previous file kept as '.a....old';
// 'b' is new". A file that replaces another takes its mode (its permission bits, never
// setuid, setgid or sticky), and its group where the user may set it, unless the set asks
// for an exact mode; a new one gets the umask's mode, or the set's mode for new files.
// The file replaced is read as it stands at the target (a link there is none); the mode
// and group are set through the descriptor the file was made with, as it is closed (a
// file a caller made itself is opened for it through its folder's handle, never through
// a link), and no permission is ever changed by a name.
// Where the file system makes no second link to a target (one without hard
// links, say) that target cannot be put back: after such a failure it holds the set's new
// file, and the failure names it as new.
//
// Holds and sweeps: while this process holds a temporary in a folder it keeps the marker
// ".vlk-<token>.lock" there, open and locked by an advisory lock of its open file (not of
// its process: the same for every process on the machine, whatever its process number
// space, as in containers that share a folder; let go when the process ends, however it
// ends). The marker holds nothing and is readable by every user, whatever the umask, so
// that every user's run can judge it. The first temporary of a set in a folder first
// sweeps that folder: the temporaries (same ending, regular files only, names carrying the
// mark "vlktmp" and a token) whose token's marker no live run holds locked, or is missing,
// go, with such markers; the sweep takes a marker's lock before it removes anything of its
// run, and a run makes its marker before its temporaries and checks it is still there once
// locked, so a live run's files are never taken. Nothing else is ever removed: a file whose
// name lacks the mark (a user's ".notes.2024-1.tmp", another program's temporary, or one
// that programs before the mark named) stays, whatever it looks like. A marker that cannot
// be opened or locked for any other reason is not judged. Where the marker cannot be
// locked (the file system keeps no locks, or refuses this one: ENOLCK) the marker is
// removed and the run's temporaries are named ".<leaf>.vlknolock-<token>-<n><ending>",
// which no sweep takes, since no run can tell whether their run is alive; that run judges
// and sweeps nothing either. A marker that a run gives up (every name it tried answered
// as held by another opening) is removed, and the run fails naming the folder: "unable to
// create 'x': no run marker in 'd' could be locked: <reason>"; the folder is judged so once
// a run, every later file there failing at once with the same words until the run ends
// (wholeJudgeAnew), the folder held meanwhile. The second links a commit
// keeps aside (".<leaf>.vlktmp-<token>-<n>.old") are swept with the temporaries of their
// run when it is dead (a process killed outright in the midst of a commit's renames leaves
// them); a previous file a failed commit could not put back is renamed ".<leaf>.vlkkept-
// <token>-<n>.old" before the failure names it, and no sweep takes it.
//
// Runs writing one target: the outputs of one run are never mixed with another's. When a
// live run of another process holds a temporary for one of a set's targets (the same
// folder, leaf and ending), the set gives way: at its first temporary in that folder,
// "unable to create 'x': another run writes it" (WHOLE_CREATE), and when its commit is about
// to begin, "unable to replace 'x': another run writes it" (WHOLE_REPLACE); the set's
// gaveWay is then set, so that the caller can stop the run at once (what else it writes
// would only be removed, and its temporaries make the other run give way in turn); at a
// commit every temporary of the set is removed then and nothing is replaced. Of two runs
// whose renames could cross, at least one gives way so (both may). A temporary of a run
// that keeps no lock (named "vlknolock") counts as a live run's, since no run can tell,
// and the failure names it: "...: another run writes it, or ended leaving its temporary
// 'd/.t.txt.vlknolock-...' (remove that file if no run writes it)"; a run that keeps no
// lock itself judges the other runs' markers as every run does, and sweeps nothing.
//
// Folders: a target's folder is entered from the root (or the working folder) one folder at
// a time, each opened from the one before without following a link; a link met on the way,
// spelt in the name or reached through another link, is judged there and then by
// runtime/lnk.h's rule for shared folders (one it refuses fails with EACCES, as the
// kernel's own rule answers, its reason naming the link) and followed from the folder it
// stands in. The folder so entered is held open, and everything the set does there (the
// marker, the sweep, its temporaries, the copies kept aside, the renames, the removals)
// goes through that handle: no name is looked up again between the check and the use, so
// a folder swapped for a link meanwhile leads nothing elsewhere. wholeMakeFolder makes the
// missing folders above a target the same way, each one made entered as it then stands
// (EEXIST is never taken on trust), and the set holds them: a commit that puts its files
// in place keeps them; a discard (or a failed commit)
// removes them again, the latest first, each while empty (one that is not empty yet stays
// held for the signal and exit hooks to try again). A folder another run made is entered
// once this run's marker stands in it (that run's removal then finds it not empty); should
// that run remove it before, a set with makeFolders makes it again.
//
// Signals: from the moment a temporary, marker or folder is named until it is renamed,
// removed or kept it is held in a list that wholeTempDiscard walks with async-signal-safe
// calls only (unlinkat on the handle of the folder each stands in, newest first, the names
// this process made), for a
// program's signal and exit hooks (exitSetInterrupt, exitSetAtExit); the list changes
// only while the signals that end the program by default (runtime/exit.h,
// exitEndingSignals: SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1 and the
// rest) are blocked, so a hook never sees it half-linked. A commit's renames run with those
// signals blocked too: one that arrives meanwhile waits until every file of the set is in
// place (or put back) and its hook then finds nothing left to remove; the mask is then as
// it was. The blocking holds in the calling thread only: exitSetInterrupt hands a signal
// another thread takes (a toolkit's worker) to the thread that set the hook, where it waits
// the same way. So a set is replaced completely or not at all, however the program is
// ended, short of SIGKILL and of a fault of the program itself (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS), which the system delivers at once whatever is blocked.
//
// Failures: a set keeps its first failure (later ones are not noted): the status, the
// target it was for, the system's reason and the whole sentence, "unable to create 'x':
// <reason>" (WHOLE_CREATE), "unable to write 'x': <reason>" (WHOLE_WRITE) or "unable to
// replace 'x': <reason>" (WHOLE_REPLACE), with the target as the caller gave it. Only
// "no such file" (ENOENT) is taken as a file, marker or name being absent: any other
// failure to look at one (ENOMEM, EIO) fails the file with that reason, after what was
// made for it is removed, and a removal that fails is named for wholeLeftovers.
//
// Status codes (every call answers 0 or one of these):
//   WHOLE_CREATE   the temporary (or its folder, or the marker of its folder) could not be
//                  made or given its mode, or another run writes the target
//   WHOLE_WRITE    a write, the flush to disk or the close failed
//   WHOLE_REPLACE  a temporary could not take its target's place (a folder stands there,
//                  another run writes it, or the rename failed); the targets are as they
//                  were, or the failure names those that are new (see above)
//   WHOLE_READ     a read failed
//   WHOLE_END      a read met the end of the file before it had every byte
//   WHOLE_OPEN     a file to read could not be found, opened or sized
//   WHOLE_KIND     a file to read is not a regular file (a folder, FIFO, device, socket)
//   WHOLE_LARGE    a file to read is larger than the caller takes
//
// One thread at a time uses the module. Paths use '/'.
#ifndef VLK_RUNTIME_WHOLE_H
#define VLK_RUNTIME_WHOLE_H

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

enum {
    WHOLE_OK = 0,
    WHOLE_CREATE = 1,
    WHOLE_WRITE = 2,
    WHOLE_REPLACE = 3,
    WHOLE_READ = 4,
    WHOLE_END = 5,
    WHOLE_OPEN = 6,
    WHOLE_KIND = 7,
    WHOLE_LARGE = 8
};

// ---- Transfers on descriptors ----

// Reads until n bytes are in, the file ends or a read fails; *count (when not null) gets
// the number read. 0, WHOLE_END or WHOLE_READ.
int wholeRead(int fd, void *buffer, size_t n, size_t *count);
// The same at offset, without moving the file position; 0 only when all n were read.
int wholeReadAt(int fd, void *buffer, size_t n, uint64_t offset);
// Writes all n bytes: 0 or WHOLE_WRITE.
int wholeWrite(int fd, const void *data, size_t n);
// The same at offset, without moving the file position.
int wholeWriteAt(int fd, const void *data, size_t n, uint64_t offset);
// Writes the n pieces one after the other at offset (one gathering write where the system
// takes them whole); the array is consumed (its entries changed). 0 or WHOLE_WRITE.
int wholeWritevAt(int fd, struct iovec *pieces, int n, uint64_t offset);
// Flushes the file to disk: 0 or WHOLE_WRITE.
int wholeSync(int fd);

// Reading a file a user names: one rule for every reader of the programs (sources,
// headers, list and project files, settings). Only a regular file is read: anything else
// is refused by its name before it is opened, so a FIFO or device named never holds the
// caller up nor is set going, and the file opened (without waiting, should the name have
// changed meanwhile) is checked again. The reasons given are a caller's message ends:
// "does not exist" (nothing has that name, or no name was given), "is a directory", "is
// not a regular file", "is too large" or the system's reason ("Permission denied", "Not a
// directory", "Too many levels of symbolic links"); static text.
//
// wholeNotRegular: why a file of this status is not read, null for a regular file.
const char *wholeNotRegular(const struct stat &st);
// Opens the regular file at path for reading (blocking reads, closed on exec): 0 with *fd
// open and *st (when given) its status, or *fd -1 and WHOLE_OPEN (missing, or the system
// refused: errno says why) or WHOLE_KIND (not a regular file; errno 0). *reason (when
// given) gets the failure, null on success.
int wholeOpenRegular(const char *path, int *fd, struct stat *st, const char **reason);
// Reads the regular file at path whole, as large as it was when opened (one that shrank
// meanwhile as far as it goes, one that grows is not followed), into the caller's own
// buffer: room(size, context) gives one of at least size bytes (called once, before
// anything is read; null when there is none), so that the text is read once, where it is
// kept. 0 with *length the bytes read; or WHOLE_OPEN, WHOLE_KIND (as wholeOpenRegular),
// WHOLE_LARGE (more than limit bytes; errno 0, nothing read, room not asked) or WHOLE_READ
// (a read failed, or room gave none: errno says why, ENOMEM for no room). The buffer room
// gave stays the caller's, whatever the answer; what it holds after a failure means
// nothing. *reason as wholeOpenRegular gives it; *st (when given) gets the status of the
// file opened, taken from the descriptor it is read through (never by its name again), so
// that a caller records the very file it read even when the name leads elsewhere by then.
int wholeReadFileInto(const char *path, uint64_t limit, char *(*room)(size_t size, void *context), void *context,
                      size_t *length, const char **reason, struct stat *st = nullptr);
// The same into *text, empty after any failure.
int wholeReadFile(const char *path, std::string *text, uint64_t limit, const char **reason);

// ---- Replacements ----

struct WholeFile {
    std::string target;  // the path the file takes the place of
    std::string temp;    // its temporary; "" once it is in place or removed
    int fd = -1;         // open while written through wholeOpen, else -1
    int folder = -1;     // the handle of the folder it is made in, which every use goes through
    bool made = false;   // made by the set (wholeOpen): its mode is set through fd as it is closed
};

struct WholeSet {
    // How the set's temporaries are made; set before the first file is added.
    std::string ending = ".tmp";  // what their names end with (the sweep looks for it)
    int mode = -1;                // -1: created 0666 less the umask; else exactly this mode
    int newMode = -1;             // else a new file gets exactly this mode (a replacing one as above)
    bool sync = false;            // each file wholeOpen made is flushed to disk as it is closed

    // The files in the order wholeCommit puts them in place. A caller may reorder them, or
    // hand them to another set (wholeMove), before the commit.
    std::vector<WholeFile> files;

    // The first failure: its status (0 while none), target, the system's reason ("" when
    // there is none to give) and the sentence that says it whole.
    int status = 0;
    std::string failedTarget, reason, failure;

    // Whether wholeOpen and wholeAdd make a target's folders again (wholeMakeFolder) when
    // they find them gone: another run that made them failed and removed them after this
    // one found them. Set by callers that make the folders of their targets.
    bool makeFolders = false;
    // The set gave way to another run writing one of its targets (its failure says so).
    bool gaveWay = false;

    std::vector<std::string> swept;  // the folders already swept
    std::vector<std::string> made;   // the folders wholeMakeFolder made, in that order
};

// Names a free temporary for target, holds it, creates it (exclusively) and opens it for
// writing: *fd gets the descriptor, which wholeClose (or the commit) closes. On failure
// nothing is left, *fd is -1 and WHOLE_CREATE is noted.
int wholeOpen(WholeSet *set, const std::string &target, int *fd);
// Names and holds a temporary for target that the caller makes itself (a writer that
// creates its own file), at a name nothing stands at yet; *temp gets its path. 0, or
// WHOLE_CREATE noted (*temp then "") when the folder cannot be reached or another run
// writes the target.
int wholeAdd(WholeSet *set, const std::string &target, std::string *temp);
// Makes the missing folders above target (0777 less the umask), held by the set (see
// Folders above). 0, or WHOLE_CREATE with *error the system's reason (ENOTDIR where a file
// stands in the way), nothing made then and no failure noted, but for a link on the way
// that the rule refuses (EACCES): its reason is noted, naming the link.
int wholeMakeFolder(WholeSet *set, const std::string &target, int *error);
// Closes a descriptor of wholeOpen, the file staying in the set; a failed close is noted
// as WHOLE_WRITE. Unknown descriptors are left alone (0).
int wholeClose(WholeSet *set, int fd);
// Notes a failure the caller met (a write through its own buffer, say) against target:
// status is one of WHOLE_*, error the errno value that says why (0 for none).
void wholeFail(WholeSet *set, const std::string &target, int status, int error);
// Notes a failure with a reason in the caller's own words ("is not a regular file"):
// "unable to <verb> 'target': <reason>", unless one is noted already.
void wholeFailSaying(WholeSet *set, const std::string &target, int status, const std::string &reason);
// Moves every file of `from` to the end of `to`, in their order, and the folders it made;
// `from` keeps its failure.
void wholeMove(WholeSet *from, WholeSet *to);
// Puts every file in place: open descriptors are closed, the files flushed (with sync),
// a folder in any target's place, or another run writing one, refuses the whole set
// before anything is renamed, then the renames. After a failure, noted now or before,
// every temporary left is removed, with the folders the set made, and the status
// answered; a rename that fails part way first puts back the targets already replaced
// (see above). The set is empty afterwards.
int wholeCommit(WholeSet *set);
// Removes every temporary of the set (closing what is open) and the folders it made;
// nothing takes a target's place. The failure stays noted.
void wholeDiscard(WholeSet *set);
// The whole of one file: wholeOpen, wholeWrite and wholeCommit on a set of its own
// options, which keeps the failure. 0 or the status of the first failure.
int wholeReplace(WholeSet *set, const std::string &target, const void *data, size_t n);

// A run has ended (a program's one piece of work: an analysis, a report run): the folders
// it judged to have no marker that could be locked are let go, and judged anew by the next
// file there. A process of one run need not call it.
void wholeJudgeAnew(void);

// Removes every temporary and marker still held, by any set, and the folders held while
// empty: for signal and exit hooks.
void wholeTempDiscard(void);

// The files the module could not remove since the last call, a dead run's leftovers its
// sweep found or a set's own temporaries and copies kept aside (a failing disk: EIO; a
// folder the user may no longer change: EACCES), each said whole: "unable to remove
// '<path>': <reason>", the path spelt as its target's folder was. A dead run's files that
// another user owns in a sticky folder (a shared temporary folder), which the system
// refuses to let this user remove, are that user's, not this run's: one line a run for
// each folder counts them, "unable to remove <n> files that other users' ended runs left
// in '<folder>': Operation not permitted". The list is handed over
// and empty afterwards: a program names each in a warning.
std::vector<std::string> wholeLeftovers(void);

#ifdef VLK_TEST_HOOKS
// Test builds only, read from the environment: VLK_TEST_READ_FAIL="<n>:<path>" makes
// wholeRead of the file at path fail (WHOLE_READ, errno EIO) once n bytes of it are in, as
// a disk that fails part way through a file does; VLK_TEST_COMMIT_SIGNAL="<signal>:<n>"
// raises the signal after a commit's n-th rename; VLK_TEST_COMMIT_HOLD="<n>:<path>" holds
// a commit after its n-th rename while the file at path exists; VLK_TEST_CREATE_HOLD=
// "<n>:<path>" holds the process as it begins its n-th temporary, before the folder's
// marker and sweep, while the file at path exists; VLK_TEST_LOCK_FAIL="<errno>:<n>" makes
// the first n locks of the process's markers fail with that errno; VLK_TEST_REMOVE_FAIL=
// "<errno>:<n>" makes the first n removals of temporaries, kept copies and dead runs'
// markers fail with that errno; VLK_TEST_MARKER_LOOK_FAIL="<errno>:<n>" the first n looks
// at a marker of the process's own once it is locked.

// Test builds only: holds the process while the file the variable ("<n>:<path>") names
// exists (two minutes at most), having made "<path>.held" to say so, when at is its n: the
// hooks of other modules that hold a run at a moment of theirs (VLK_TEST_DATABASE_HOLD,
// database/vdbfw.cpp).
void wholeTestHold(const char *variable, unsigned long at);
// Test builds only: when set, called after each rename of a commit with the number of
// files put in place so far (the signals still blocked).
extern void (*wholeTestRenamed)(size_t renamed);
// Test builds only: when set, every rename of a commit (and of its putting back) goes
// through it instead of the system's (0, or -1 with errno).
extern int (*wholeTestRename)(const char *from, const char *to);
// Test builds only: when set, called by wholeMakeFolder just before it makes each missing
// folder, with that folder's path: the moment another process could plant something there.
extern void (*wholeTestMakingFolder)(const std::string &folder);
#endif

#endif
