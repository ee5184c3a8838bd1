// chanabuse.cpp - sends the running browser's command socket what a broken or hostile peer
// of the same user might: nothing, bytes of no message, a truncated message (also on two
// connections at once), oversized ones (16 MB sent, 4 GiB claimed), silence, and a
// thousand requests in a row. After each it checks that the browser still answers a poke on
// a new conversation. Prints one line per step; exit 0 when every step held.
// "chanabuse hold SECONDS" instead holds as many conversations as the browser serves for
// SECONDS, each kept alive by a poke now and then and opened again when dropped; it prints
// "holding N" once it holds them all.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "client/chanconn.h"
#include "client/chanpath.h"

namespace {

std::string path;
int failures = 0;

void report(const char *step, bool ok)
{
    std::printf("%s %s\n", ok ? "ok" : "FAIL", step);
    std::fflush(stdout);
    if (!ok)
        failures++;
}

std::string header(int kind, unsigned item, unsigned long long data)
{
    std::string h = "VLK1";
    h += static_cast<char>(kind);
    h += '\0';
    h += static_cast<char>((item >> 8) & 0xff);
    h += static_cast<char>(item & 0xff);
    for (int shift = 24; shift >= 0; shift -= 8)
        h += static_cast<char>((data >> shift) & 0xff);
    return h;
}

std::string topic()
{
    std::string t;
    chanEncode(CHAN_TOPIC, chanTopic, "", t);
    return t;
}

// Sends what the peer will take; false once it has closed.
bool sendSome(int fd, const std::string &bytes)
{
    size_t at = 0;
    long long end = chanNowMs() + 30000;
    while (at < bytes.size() && chanNowMs() < end) {
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n > 0) {
            at += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            struct pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return at == bytes.size();
}

// Waits until the browser has closed fd (reading and dropping its answers); 60 s at most.
bool closedByBrowser(int fd)
{
    long long end = chanNowMs() + 60000;
    while (chanNowMs() < end) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
    return false;
}

int rawConnect()
{
    int fd = chanConnectPath(path);
    if (fd >= 0)
        fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

// A new conversation's poke is answered (busy counts: the browser is alive and serving).
// Polled for up to 60 s: conversations just dropped may still fill the browser's places
// until it has read their ends.
bool answers()
{
    long long end = chanNowMs() + 60000;
    do {
        ChanConnection c;
        ChanMessage m;
        if (c.open(path, chanTopic, chanNowMs() + 30000) == CHANCONN_OK &&
            c.exchange(CHAN_POKE, "clear", "", m, chanNowMs() + 30000) == CHANCONN_OK)
            return true;
        struct pollfd none = {-1, 0, 0};
        poll(&none, 0, 100);
    } while (chanNowMs() < end);
    return false;
}

void closedThenAnswers(const char *step, const std::string &bytes, bool withTopic)
{
    int fd = rawConnect();
    if (fd < 0) {
        report(step, false);
        return;
    }
    sendSome(fd, (withTopic ? topic() : std::string()) + bytes);
    shutdown(fd, SHUT_WR);
    bool closed = closedByBrowser(fd);
    close(fd);
    report(step, closed && answers());
}

}  // namespace

// Holds CHANSRV_MAX_PEERS conversations for the given time.
int hold(int seconds)
{
    const int places = 16;
    std::vector<std::unique_ptr<ChanConnection>> held(places);
    std::vector<long long> lastPoke(places, 0);
    long long end = chanNowMs() + seconds * 1000LL;
    bool said = false;
    while (chanNowMs() < end) {
        int open = 0;
        for (int i = 0; i < places; i++) {
            if (!held[i] || !held[i]->isOpen()) {
                held[i] = std::make_unique<ChanConnection>();
                if (held[i]->open(path, chanTopic, chanNowMs() + 2000) != CHANCONN_OK)
                    continue;
                lastPoke[i] = chanNowMs();
            }
            // Well within the browser's patience with a silent peer.
            if (chanNowMs() - lastPoke[i] > 2000) {
                ChanMessage m;
                held[i]->exchange(CHAN_POKE, "clear", "", m, chanNowMs() + 5000);
                lastPoke[i] = chanNowMs();
            }
            open += held[i]->isOpen();
        }
        if (open == places && !said) {
            std::printf("holding %d\n", open);
            std::fflush(stdout);
            said = true;
        }
        struct pollfd none = {-1, 0, 0};
        poll(&none, 0, 50);
    }
    return 0;
}

int main(int argc, char **argv)
{
    path = chanDefaultPath();
    if (argc == 3 && std::string(argv[1]) == "hold")
        return hold(std::atoi(argv[2]));
    if (!answers()) {
        std::printf("FAIL no browser answers on %s\n", path.c_str());
        return 1;
    }
    // A peer that says nothing at all is closed when its time is up; checked at the end.
    int silent = rawConnect();

    closedThenAnswers("empty connection", "", false);
    closedThenAnswers("empty data", header(CHAN_POKE, 5, 0) + "clear", true);
    closedThenAnswers("binary", std::string("\x7f"
                                            "ELF\x02\x01\x01\x00\xff\xfe",
                                            10),
                      false);
    closedThenAnswers("binary after the topic", std::string("\x00\x01\x02\x03\xff\xfe\xfd\x80", 8), true);
    closedThenAnswers("truncated", header(CHAN_POKE, 4, 100) + "file" + "abc", true);
    closedThenAnswers("4 GiB claimed", header(CHAN_POKE, 4, 0xFFFFFFF0ull) + "file", true);
    closedThenAnswers("16 MB sent", header(CHAN_POKE, 4, 16u << 20) + "file" + std::string(16u << 20, 'z'), true);
    closedThenAnswers("item too long", header(CHAN_POKE, 4000, 0) + std::string(4000, 'i'), true);

    // Two truncated pokes on two connections at once, both then closed.
    {
        int a = rawConnect(), b = rawConnect();
        std::string half = topic() + header(CHAN_POKE, 4, 100) + "file" + "abc";
        bool sent = a >= 0 && b >= 0 && sendSome(a, half) && sendSome(b, half);
        close(a);
        close(b);
        report("truncated on two connections", sent && answers());
    }
    // A few connections each claiming 4 GiB at once.
    {
        std::vector<int> fds;
        for (int i = 0; i < 8; i++) {
            int fd = rawConnect();
            if (fd >= 0) {
                sendSome(fd, topic() + header(CHAN_POKE, 4, 0xFFFFFFF0ull) + "file");
                fds.push_back(fd);
            }
        }
        bool all = fds.size() == 8;
        for (int fd : fds) {
            all = closedByBrowser(fd) && all;
            close(fd);
        }
        report("4 GiB claimed on eight connections", all && answers());
    }
    // A thousand requests in a row on one conversation, each answered.
    {
        ChanConnection c;
        bool ok = c.open(path, chanTopic, chanNowMs() + 30000) == CHANCONN_OK;
        int answered = 0;
        for (int i = 0; ok && i < 1000; i++) {
            ChanMessage m;
            ok = c.exchange(CHAN_POKE, i % 2 ? "file" : "class", "x" + std::to_string(i), m,
                            chanNowMs() + 30000) == CHANCONN_OK;
            answered += ok;
        }
        report("1000 requests answered", ok && answered == 1000);
    }
    // A thousand conversations opened and dropped as fast as they go.
    {
        int opened = 0;
        for (int i = 0; i < 1000; i++) {
            int fd = rawConnect();
            if (fd >= 0) {
                opened++;
                sendSome(fd, topic());
                close(fd);
            }
        }
        report("1000 conversations dropped", opened > 0 && answers());
    }
    report("silent peer closed", silent >= 0 && closedByBrowser(silent));
    if (silent >= 0)
        close(silent);
    report("still answers", answers());
    return failures ? 1 : 0;
}
