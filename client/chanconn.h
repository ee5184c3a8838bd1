// chanconn.h - the client's end of the command channel: one connection to the browser's
// socket, one request at a time, every wait bounded by a deadline.
//
// Free of the toolkit. Every call returns 0 or one of CHANCONN_* below; a connection that
// failed (lost, timed out, or spoke out of turn) is closed and stays closed. Writes never
// raise SIGPIPE.
#ifndef VLK_CHANCONN_H
#define VLK_CHANCONN_H

#include <string>

#include "client/chanwire.h"

enum {
    CHANCONN_OK = 0,
    CHANCONN_NOSERVER = 1,  // nothing accepts connections on the path
    CHANCONN_LOST = 2,      // the browser closed the connection
    CHANCONN_TIMEOUT = 3,   // no whole answer before the deadline
    CHANCONN_PROTOCOL = 4,  // the answer is not a message of this channel
    CHANCONN_TOOLONG = 5,   // the request is past the channel's limits (nothing sent)
    CHANCONN_BUSY = 6,      // the browser answers but takes no conversation now (too many)
    CHANCONN_REFUSED = 7,   // the browser refused the conversation
};

// Milliseconds of a monotonic clock.
long long chanNowMs();

class ChanConnection {
public:
    ChanConnection() = default;
    ~ChanConnection();
    ChanConnection(const ChanConnection &) = delete;
    ChanConnection &operator=(const ChanConnection &) = delete;

    // Connects to the socket at path and opens the conversation on topic, by deadlineMs
    // (CHANCONN_TIMEOUT: the connection was not taken, or the topic not answered, in time).
    // A browser that answers it with "busy" (it serves as many conversations as it may)
    // gives CHANCONN_BUSY, a refusal CHANCONN_REFUSED; *said (when given) then holds its text.
    int open(const std::string &path, const std::string &topic, long long deadlineMs,
             std::string *said = nullptr);
    // Sends one request and waits for its answer until deadlineMs (chanNowMs' clock).
    int exchange(int kind, const std::string &item, const std::string &data, ChanMessage &answer,
                 long long deadlineMs);
    bool isOpen() const { return fd_ >= 0; }
    void close();

private:
    int fd_ = -1;
    ChanReader reader_{true};
};

// Connects a plain stream socket to path; the descriptor, or -1 with errno set. A listener
// that queues no more connections (its program holds its loop) is waited for until
// deadlineMs (chanNowMs' clock; then EAGAIN), or as long as it takes when deadlineMs is
// negative; the socket's sends keep that bound for each wait.
int chanConnectPath(const std::string &path, long long deadlineMs = -1);

#endif
