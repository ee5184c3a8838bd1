// chanserve.cpp - the command socket's owner, its conversations and their limits.
#include "client/chanserve.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "client/chanconn.h"
#include "client/chanpath.h"
#include "runtime/fil.h"

struct ChanServer::Peer {
    uint64_t id = 0;
    int fd = -1;
    ChanReader reader{false};
    std::string out;          // answers not yet written
    bool topicOpen = false;   // the conversation's topic was accepted
    bool waiting = false;     // a request is with the handler
    bool closeAfter = false;  // close once out is written
    long long since = 0;      // connected, or last answered
    bool watchedRead = false, watchedWrite = false, watched = false;
};

namespace {

const char *const chansrv_busyRefusal = "The browser serves too many conversations at once.";

// What a file that is not a socket is, for the message that names it.
const char *chansrv_fileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    return "not a socket";
}

}  // namespace

ChanServer::ChanServer(ChanLoop &loop, ChanHandler &handler, std::string topic)
    : loop_(loop), handler_(handler), topic_(std::move(topic))
{
}

ChanServer::~ChanServer()
{
    shutdown();
    while (!peers_.empty())
        drop(peers_.begin()->first, std::string());
}

int ChanServer::start(const std::string &dir, const std::string &service, long long nowMs)
{
    std::string message;
    dir_ = dir;
    path_ = dir + "/" + service;
    lockPath_ = path_ + ".lock";
    closing_ = false;
    if (chanCheckDir(dir, getuid(), true, &message) != CHAN_OK) {
        state_ = CHANSRV_OFF;
        handler_.notice(state_, message + " The editor's commands are not served.");
        return state_;
    }
    // O_NOFOLLOW: a link planted in place of the lock file is never followed (the folder is
    // the user's own, but the check above is only as good as the moment it ran).
    lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        state_ = CHANSRV_OFF;
        handler_.notice(state_, "Cannot open " + lockPath_ + ": " + std::strerror(errno) +
                                    ". The editor's commands are not served.");
        return state_;
    }
    if (!serve(nowMs)) {
        if (state_ == CHANSRV_WAITING)
            handler_.notice(state_, "Another browser answers the editor's commands; this one "
                                    "takes them over when that one closes.");
        return state_;
    }
    return state_;
}

// Takes the socket when the lock is free and nothing else answers on it; true when serving.
bool ChanServer::serve(long long nowMs)
{
    (void)nowMs;
    if (lockFd_ < 0)
        return false;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        state_ = CHANSRV_WAITING;
        return false;
    }
    // A browser of a version without the lock may still answer on the socket: it keeps it.
    int probe = chanConnectPath(path_);
    if (probe >= 0) {
        close(probe);
        flock(lockFd_, LOCK_UN);
        state_ = CHANSRV_WAITING;
        return false;
    }
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0) {
        // Only a socket is ever removed: anything else of that name is the user's, and is
        // named so that the user can move it away.
        if (!S_ISSOCK(st.st_mode)) {
            releaseLock();
            state_ = CHANSRV_OFF;
            handler_.notice(state_, "Cannot serve the editor's commands: " + path_ + " is " +
                                        chansrv_fileKind(st.st_mode) +
                                        ", not a socket; move it away and start the browser again.");
            return false;
        }
        // Nothing serves it and the lock is ours: the socket of a browser that died.
        if (unlink(path_.c_str()) == 0)
            handler_.log("reclaimed the stale command socket " + path_);
    }
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    int fd = -1;
    errno = 0;
    const char *failure = nullptr;
    if (path_.size() >= sizeof addr.sun_path) {
        failure = "the socket path is too long";
    } else {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path_.c_str(), path_.size());
        if (fd < 0)
            failure = "socket";
        else if (bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) != 0)
            failure = "bind";
        else if (listen(fd, CHANSRV_MAX_PEERS) != 0)
            failure = "listen";
        else if (lstat(path_.c_str(), &st) != 0)
            failure = "lstat";
    }
    if (failure) {
        std::string why = std::string(failure) + (errno ? std::string(": ") + std::strerror(errno) : "");
        if (fd >= 0)
            close(fd);
        releaseLock();
        state_ = CHANSRV_OFF;
        handler_.notice(state_, "Cannot serve the editor's commands on " + path_ + " (" + why + ").");
        return false;
    }
    listenFd_ = fd;
    socketStat_ = st;
    bool tookOver = state_ == CHANSRV_WAITING;
    state_ = CHANSRV_SERVING;
    loop_.watch(listenFd_, true, false);
    handler_.notice(state_, tookOver ? "This browser now answers the editor's commands." : "");
    return true;
}

void ChanServer::releaseLock()
{
    if (lockFd_ >= 0) {
        close(lockFd_);  // releases the lock
        lockFd_ = -1;
    }
}

void ChanServer::shutdown()
{
    closing_ = true;
    if (listenFd_ >= 0) {
        loop_.unwatch(listenFd_);
        close(listenFd_);
        listenFd_ = -1;
        // Only the file this server made: a successor's socket is never removed.
        struct stat st;
        if (lstat(path_.c_str(), &st) == 0 && filSameFile(st, socketStat_))
            unlink(path_.c_str());
    }
    releaseLock();
    state_ = CHANSRV_OFF;
    // Conversations with a request in hand get its answer first; the others end now.
    std::vector<uint64_t> idle;
    for (auto &[id, p] : peers_)
        if (!p->waiting)
            idle.push_back(id);
    for (uint64_t id : idle)
        drop(id, std::string());
}

void ChanServer::logRefusal(const std::string &line)
{
    // A flood of bad peers must not flood the log as well.
    if (refusalsLogged_ < 50)
        handler_.log(line);
    else if (refusalsLogged_ == 50)
        handler_.log("further refusals are not logged");
    refusalsLogged_++;
}

void ChanServer::accept(long long nowMs)
{
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;  // EAGAIN, or out of descriptors: the next readable event tries again
        }
        struct ucred cred;
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred ||
            cred.uid != getuid()) {
            logRefusal("refused a peer of another user");
            close(fd);
            continue;
        }
        if (peers_.size() >= CHANSRV_MAX_PEERS) {
            std::string bytes;
            // Busy, not refused: the client asks again while its time lasts.
            chanEncode(CHAN_BUSY, std::string(), chansrv_busyRefusal, bytes);
            ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            (void)n;
            logRefusal("refused a peer: too many conversations");
            close(fd);
            continue;
        }
        auto p = std::make_unique<Peer>();
        p->id = nextId_++;
        p->fd = fd;
        p->since = nowMs;
        byFd_[fd] = p->id;
        Peer &ref = *p;
        peers_[p->id] = std::move(p);
        rewatch(ref);
    }
}

void ChanServer::readable(int fd, long long nowMs)
{
    if (fd == listenFd_ && listenFd_ >= 0) {
        accept(nowMs);
        return;
    }
    auto at = byFd_.find(fd);
    if (at == byFd_.end())
        return;
    Peer &p = *peers_[at->second];
    if (p.waiting || p.closeAfter)
        return;
    receive(p, nowMs);
}

bool ChanServer::receive(Peer &p, long long nowMs)
{
    // No further than the message being read: what a peer sends beyond it waits in the
    // socket until this request is answered, and wakes the loop again then.
    char buf[16384];
    size_t want = p.reader.want();
    ssize_t n;
    do
        n = recv(p.fd, buf, want < sizeof buf ? want : sizeof buf, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return false;
    if (n <= 0) {
        if (p.reader.partial())
            logRefusal("a peer closed the connection in the middle of a message");
        drop(p.id, std::string());
        return false;
    }
    int status = p.reader.feed(buf, static_cast<size_t>(n));
    if (status != CHAN_WIRE_OK) {
        logRefusal(std::string("refused a message: ") + chanWireError(status));
        queue(p, CHAN_REFUSED, std::string("Refused: ") + chanWireError(status) + ".");
        p.closeAfter = true;
        flush(p);
        return false;
    }
    process(p, nowMs);
    return true;
}

void ChanServer::process(Peer &p, long long nowMs)
{
    uint64_t id = p.id;
    ChanMessage m;
    while (!p.waiting && !p.closeAfter && p.reader.next(m)) {
        if (!p.topicOpen) {
            if (m.kind == CHAN_TOPIC && m.item == topic_) {
                p.topicOpen = true;
                p.since = nowMs;  // the peer's time for its first request begins now
                queue(p, CHAN_DONE, std::string());
            } else {
                logRefusal("refused a conversation on another topic");
                queue(p, CHAN_REFUSED, "Refused topic.");
                p.closeAfter = true;
            }
            continue;
        }
        if (m.kind == CHAN_TOPIC) {
            queue(p, m.item == topic_ ? CHAN_DONE : CHAN_REFUSED, std::string());
            continue;
        }
        p.waiting = true;
        rewatch(p);
        handler_.request(id, m);
        // The handler may have answered at once, and answered peers may have been dropped.
        auto again = peers_.find(id);
        if (again == peers_.end())
            return;
    }
    flush(p);
}

void ChanServer::answer(uint64_t id, int kind, const std::string &text, long long nowMs)
{
    auto at = peers_.find(id);
    if (at == peers_.end() || !at->second->waiting)
        return;
    Peer &p = *at->second;
    p.waiting = false;
    p.since = nowMs;
    queue(p, kind, text);
    if (closing_)
        p.closeAfter = true;
    // Reading resumes: a next request already sent wakes the loop, which takes it up.
    flush(p);
}

void ChanServer::queue(Peer &p, int kind, const std::string &text)
{
    std::string bytes;
    std::string cut = text.size() > CHAN_MAX_DATA ? text.substr(0, CHAN_MAX_DATA) : text;
    chanEncode(kind, std::string(), cut, bytes);
    p.out += bytes;
}

void ChanServer::flush(Peer &p)
{
    while (!p.out.empty()) {
        ssize_t n = send(p.fd, p.out.data(), p.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            p.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        drop(p.id, std::string());  // the peer has gone
        return;
    }
    if (p.out.size() > CHANSRV_MAX_QUEUED) {
        logRefusal("closed a peer that does not read its answers");
        drop(p.id, std::string());
        return;
    }
    if (p.out.empty() && p.closeAfter) {
        drop(p.id, std::string());
        return;
    }
    rewatch(p);
}

void ChanServer::writable(int fd)
{
    auto at = byFd_.find(fd);
    if (at == byFd_.end())
        return;
    flush(*peers_[at->second]);
}

void ChanServer::rewatch(Peer &p)
{
    // Read only between requests: one request at a time per conversation.
    bool read = !p.waiting && !p.closeAfter;
    bool write = !p.out.empty();
    if (p.watched && read == p.watchedRead && write == p.watchedWrite)
        return;
    if (!read && !write) {
        if (p.watched)
            loop_.unwatch(p.fd);
        p.watched = false;
    } else {
        loop_.watch(p.fd, read, write);
        p.watched = true;
    }
    p.watchedRead = read;
    p.watchedWrite = write;
}

void ChanServer::drop(uint64_t id, const std::string &why)
{
    auto at = peers_.find(id);
    if (at == peers_.end())
        return;
    if (!why.empty())
        logRefusal(why);
    Peer &p = *at->second;
    if (p.watched)
        loop_.unwatch(p.fd);
    close(p.fd);
    byFd_.erase(p.fd);
    peers_.erase(at);
    handler_.closed(id);
}

void ChanServer::tick(long long nowMs)
{
    auto late = [&](uint64_t id) {
        auto at = peers_.find(id);
        return at != peers_.end() && !at->second->waiting && nowMs - at->second->since > timeoutMs_;
    };
    std::vector<uint64_t> ids;
    for (auto &[id, p] : peers_)
        if (late(id))
            ids.push_back(id);
    for (uint64_t id : ids) {
        // The loop may have been held (a window waiting for the core) while the peer sent,
        // and this tick may come before its readable event: what its socket holds is read
        // first, so that a peer is timed out only for what it did not send. Each read
        // completes a message or empties the socket, and a message taken up ends the wait.
        if (!late(id))
            continue;  // gone, or answered, while an earlier peer was read
        const long long since = peers_[id]->since;
        bool taken = false;
        while (late(id) && !peers_[id]->closeAfter && !taken && receive(*peers_[id], nowMs))
            taken = !late(id) || peers_[id]->since != since;
        if (!taken && late(id))
            drop(id, "closed a peer that sent no whole message in time");
    }
    if (state_ == CHANSRV_WAITING && !closing_)
        serve(nowMs);
}
