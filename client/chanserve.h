// chanserve.h - the browser's end of the command channel, free of the toolkit: who owns
// the socket, the conversations, their limits, and the answers.
//
// Ownership. One browser at a time serves "<folder>/4242". It holds an exclusive lock on
// "<folder>/4242.lock" for as long as it serves, so a live browser is never taken over and
// the lock goes with the process however it ends. A browser that finds the lock held waits
// (CHANSRV_WAITING) and takes the socket over at a tick once the lock is free; a socket
// file that no lock holder serves is stale and is replaced. Anything else of the socket's
// name (a folder, a regular file) is never removed: the server stays off and its notice
// names the file in the way. shutdown() gives the socket up
// at once: the listening socket is closed and its file removed (only when it is still the
// one this server made), the lock released.
//
// Conversations. A peer is accepted only when SO_PEERCRED names this user, and at most
// CHANSRV_MAX_PEERS at a time (one more is answered CHAN_BUSY and closed: its client asks
// again later). Its first message must open the topic given to start();
// after that each request goes to the handler, one at a time per conversation: until the
// handler answers it (at once or later, through answer()), nothing more is read from that
// peer. Every read is non-blocking and takes at most one message's worth of bytes; a
// message that breaks the framing (chanwire.h) is refused and logged and its conversation
// closed. A peer that has not completed a message within CHANSRV_TIMEOUT_MS of its last
// answer (or of connecting, or of its topic's answer) is closed at a tick; the wait for the
// handler's answer does not count, nor does a time the loop was held: a tick reads what a
// late peer's socket holds before it judges, so a message that arrived whole meanwhile is
// taken up, never counted against the peer. Answers are queued and written as the peer
// takes them; a peer that leaves more than CHANSRV_MAX_QUEUED bytes unread is closed.
//
// The server never calls back into the handler from answer(), shutdown() or its
// destructor (but for closed()), so a handler may call them from anywhere.
#ifndef VLK_CHANSERVE_H
#define VLK_CHANSERVE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "client/chanwire.h"

enum {
    CHANSRV_MAX_PEERS = 16,
    CHANSRV_TIMEOUT_MS = 10000,
    CHANSRV_MAX_QUEUED = 256 * 1024,
    CHANSRV_TICK_MS = 1000,  // how often the owner calls tick()
};

// The server's state.
enum {
    CHANSRV_OFF = 0,      // not started, shut down, or refused (an unsafe folder)
    CHANSRV_SERVING = 1,  // listening on the socket
    CHANSRV_WAITING = 2,  // another browser serves; ticks try to take over
};

// The event loop the server runs in.
class ChanLoop {
public:
    virtual ~ChanLoop() = default;
    // Calls the server's readable()/writable() for fd as it becomes so; a new call for the
    // same fd replaces the earlier interest. unwatch comes before the fd is closed.
    virtual void watch(int fd, bool read, bool write) = 0;
    virtual void unwatch(int fd) = 0;
};

class ChanHandler {
public:
    virtual ~ChanHandler() = default;
    // A request of conversation peer (a poke, a request or an execute); answer it with
    // ChanServer::answer, now or later.
    virtual void request(uint64_t peer, const ChanMessage &message) = 0;
    // A line for the log: refused peers and messages, reclaimed sockets.
    virtual void log(const std::string &line) = 0;
    // The serving state changed (to serving, waiting, or off with a reason): a text for
    // the user (empty when there is nothing to say).
    virtual void notice(int state, const std::string &text) = 0;
    // Conversation peer has ended (its values can go). The only call that may come from
    // answer(), shutdown() or the destructor.
    virtual void closed(uint64_t peer) { (void)peer; }
};

class ChanServer {
public:
    ChanServer(ChanLoop &loop, ChanHandler &handler, std::string topic);
    ~ChanServer();
    ChanServer(const ChanServer &) = delete;
    ChanServer &operator=(const ChanServer &) = delete;

    // Checks the folder (made 0700 when missing), then serves the socket dir/service or
    // waits for it. Returns the state; the handler is told in either case.
    int start(const std::string &dir, const std::string &service, long long nowMs);
    int state() const { return state_; }
    const std::string &path() const { return path_; }

    // From the loop.
    void readable(int fd, long long nowMs);
    void writable(int fd);
    // Every CHANSRV_TICK_MS or so: timeouts, and the takeover while waiting.
    void tick(long long nowMs);

    // The answer to peer's pending request; ignored when that peer is gone or has none.
    void answer(uint64_t peer, int kind, const std::string &text, long long nowMs);
    // Gives the socket up at once; conversations waiting for an answer get it, then close.
    void shutdown();

    size_t peerCount() const { return peers_.size(); }
    // The silence allowed a peer (CHANSRV_TIMEOUT_MS unless set).
    void setTimeout(long long ms) { timeoutMs_ = ms; }

private:
    struct Peer;
    bool serve(long long nowMs);
    void accept(long long nowMs);
    bool receive(Peer &p, long long nowMs);
    void process(Peer &p, long long nowMs);
    void queue(Peer &p, int kind, const std::string &text);
    void flush(Peer &p);
    void rewatch(Peer &p);
    void drop(uint64_t id, const std::string &why);
    void releaseLock();
    void logRefusal(const std::string &line);

    ChanLoop &loop_;
    ChanHandler &handler_;
    std::string topic_, dir_, path_, lockPath_;
    int state_ = CHANSRV_OFF;
    int listenFd_ = -1, lockFd_ = -1;
    struct stat socketStat_ {};  // the socket this server made: only that file is removed
    bool closing_ = false;
    uint64_t nextId_ = 1;
    std::map<uint64_t, std::unique_ptr<Peer>> peers_;
    std::map<int, uint64_t> byFd_;
    int refusalsLogged_ = 0;
    long long timeoutMs_ = CHANSRV_TIMEOUT_MS;
};

#endif
