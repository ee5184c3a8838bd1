// chanconn.cpp - the client's connection to the browser's command socket.
#include "client/chanconn.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

long long chanNowMs()
{
    // A steady clock, so deadlines hold when the wall clock is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int chanConnectPath(const std::string &path, long long deadlineMs)
{
    struct sockaddr_un addr;
    // sun_path must keep room for the terminating NUL, which the memset below supplies; a path
    // that fills it is refused before any socket is made.
    if (path.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    if (deadlineMs >= 0) {
        // A local stream socket's connect waits for room in the listener's queue no longer
        // than the send timeout.
        long long left = deadlineMs - chanNowMs();
        // A zero timeout would mean no bound at all, so a deadline already past still waits 1 ms.
        // For 2500 ms left, the send timeout is 2 s and 500000 us.
        if (left < 1)
            left = 1;
        struct timeval tv;
        tv.tv_sec = static_cast<time_t>(left / 1000);
        tv.tv_usec = static_cast<suseconds_t>((left % 1000) * 1000);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    if (connect(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) != 0) {
        // close may change errno, so the connect error is kept for the caller.
        int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

ChanConnection::~ChanConnection() { close(); }

void ChanConnection::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int ChanConnection::open(const std::string &path, const std::string &topic, long long deadlineMs,
                         std::string *said)
{
    close();
    // A fresh reader, so bytes left from an earlier connection are never parsed as this one's.
    reader_ = ChanReader(true);
    if (said)
        said->clear();
    fd_ = chanConnectPath(path, deadlineMs);
    if (fd_ < 0)
        return errno == EAGAIN ? CHANCONN_TIMEOUT : CHANCONN_NOSERVER;
    ChanMessage answer;
    int rc = exchange(CHAN_TOPIC, topic, std::string(), answer, deadlineMs);
    if (rc != CHANCONN_OK)
        return rc;
    if (answer.kind != CHAN_DONE) {
        close();
        if (said)
            *said = answer.data;
        // The refusal's text is handed out after the connection is closed, so isOpen is then
        // false.
        return answer.kind == CHAN_BUSY ? CHANCONN_BUSY : CHANCONN_REFUSED;
    }
    return CHANCONN_OK;
}

int ChanConnection::exchange(int kind, const std::string &item, const std::string &data,
                             ChanMessage &answer, long long deadlineMs)
{
    std::string bytes;
    // Encoding comes first, so that a request past the limits is refused with nothing sent.
    if (!chanEncode(kind, item, data, bytes))
        return CHANCONN_TOOLONG;
    if (fd_ < 0)
        return CHANCONN_LOST;
    auto fail = [this](int rc) {
        close();
        return rc;
    };
    size_t sent = 0;
    // A browser that turns the conversation away answers before it closes: what it said is
    // read even when the request could not be sent any more.
    bool refused = false;
    while (sent < bytes.size() && !refused) {
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The wait is cut into slices of at most a second, so the deadline is looked at again
        // after each one.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            long long left = deadlineMs - chanNowMs();
            if (left <= 0)
                return fail(CHANCONN_TIMEOUT);
            struct pollfd p = {fd_, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(left > 1000 ? 1000 : left));
            continue;
        }
        // Any other failure ends the sending but not the call: the answer the browser may already
        // have written is still read.
        refused = true;
    }
    for (;;) {
        // An earlier recv may already have brought a whole message, so the reader is asked before
        // any poll.
        if (reader_.next(answer))
            return CHANCONN_OK;
        long long left = deadlineMs - chanNowMs();
        if (left <= 0)
            return fail(CHANCONN_TIMEOUT);
        struct pollfd p = {fd_, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left > 1000 ? 1000 : left));
        if (ready < 0 && errno != EINTR)
            return fail(CHANCONN_LOST);
        if (ready <= 0)
            continue;
        char buf[4096];
        ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero bytes means the browser hung up.
        if (n <= 0)
            return fail(CHANCONN_LOST);
        if (reader_.feed(buf, static_cast<size_t>(n)) != CHAN_WIRE_OK)
            return fail(CHANCONN_PROTOCOL);
    }
}
