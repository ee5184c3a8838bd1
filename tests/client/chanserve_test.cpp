// Tests of the browser's end of the command channel: conversations, limits, bad peers and
// who owns the socket. The server runs in a small poll loop of the test's own thread.
#include "client/chanconn.h"
#include "client/chanserve.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char *const topic = "VARNLOK_C ENTITY";

struct PollLoop : ChanLoop {
    std::map<int, std::pair<bool, bool>> fds;
    void watch(int fd, bool read, bool write) override { fds[fd] = {read, write}; }
    void unwatch(int fd) override { fds.erase(fd); }
};

struct Recorder : ChanHandler {
    ChanServer *server = nullptr;
    bool answerNow = true;
    std::vector<ChanMessage> requests;
    std::vector<uint64_t> waiting;
    std::vector<std::string> logs, notices;
    int states[3] = {0, 0, 0};
    void request(uint64_t peer, const ChanMessage &m) override
    {
        requests.push_back(m);
        if (answerNow)
            server->answer(peer, CHAN_DONE, "did " + m.item, chanNowMs());
        else
            waiting.push_back(peer);
    }
    void log(const std::string &line) override { logs.push_back(line); }
    void notice(int state, const std::string &text) override
    {
        states[state]++;
        notices.push_back(text);
    }
};

struct Side {
    PollLoop loop;
    Recorder rec;
    ChanServer server{loop, rec, topic};
    Side() { rec.server = &server; }
};

struct ChanServeTest : ::testing::Test {
    std::string top, dir;
    std::vector<Side *> sides;
    std::vector<int> clients;

    void SetUp() override
    {
        char tmpl[] = "/tmp/vlkserveXXXXXX";
        top = mkdtemp(tmpl);
        dir = top + "/varnlok_c";
    }
    void TearDown() override
    {
        for (int fd : clients)
            close(fd);
        for (Side *s : sides)
            delete s;
        std::filesystem::remove_all(top);
    }
    Side &side()
    {
        sides.push_back(new Side);
        return *sides.back();
    }
    // One round of every server's loop: waits up to ms for any watched descriptor.
    void pump(int ms = 10)
    {
        std::vector<pollfd> p;
        std::vector<Side *> owner;
        for (Side *s : sides)
            for (auto &[fd, rw] : s->loop.fds) {
                p.push_back({fd, static_cast<short>((rw.first ? POLLIN : 0) | (rw.second ? POLLOUT : 0)), 0});
                owner.push_back(s);
            }
        if (p.empty()) {
            usleep(ms * 1000);
        } else if (poll(p.data(), p.size(), ms) > 0) {
            for (size_t i = 0; i < p.size(); i++) {
                if (p[i].revents & (POLLIN | POLLHUP | POLLERR))
                    owner[i]->server.readable(p[i].fd, chanNowMs());
                else if (p[i].revents & POLLOUT)
                    owner[i]->server.writable(p[i].fd);
            }
        }
        for (Side *s : sides)
            s->server.tick(chanNowMs());
    }
    int connectRaw(Side &s)
    {
        int fd = chanConnectPath(s.server.path());
        EXPECT_GE(fd, 0);
        fcntl(fd, F_SETFL, O_NONBLOCK);
        clients.push_back(fd);
        return fd;
    }
    void sendAll(int fd, const std::string &bytes)
    {
        size_t at = 0;
        long long end = chanNowMs() + 10000;
        while (at < bytes.size() && chanNowMs() < end) {
            ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n > 0)
                at += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN)
                return;  // the server closed it: what is left is not wanted
            else
                pump(1);
        }
    }
    void sendMessage(int fd, int kind, const std::string &item, const std::string &data)
    {
        std::string bytes;
        ASSERT_TRUE(chanEncode(kind, item, data, bytes));
        sendAll(fd, bytes);
    }
    // The next answer on fd, the servers running meanwhile; false when fd closed first or
    // nothing came within 10 s.
    bool answer(int fd, ChanMessage &m, ChanReader &reader)
    {
        long long end = chanNowMs() + 10000;
        while (chanNowMs() < end) {
            if (reader.next(m))
                return true;
            char buf[4096];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN))
                return false;
            if (n > 0)
                EXPECT_EQ(reader.feed(buf, static_cast<size_t>(n)), CHAN_WIRE_OK);
            else
                pump(5);
        }
        return false;
    }
    // True once the server has closed fd (any answer before the end is read and dropped).
    bool closedByServer(int fd)
    {
        long long end = chanNowMs() + 10000;
        while (chanNowMs() < end) {
            char buf[4096];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN))
                return true;
            if (n < 0)
                pump(5);
        }
        return false;
    }
    // A conversation opened on the topic: its descriptor.
    int open(Side &s)
    {
        int fd = connectRaw(s);
        sendMessage(fd, CHAN_TOPIC, topic, "");
        ChanReader r(true);
        ChanMessage m;
        EXPECT_TRUE(answer(fd, m, r));
        EXPECT_EQ(m.kind, CHAN_DONE);
        return fd;
    }
    // Pokes on a fresh conversation; the answer's text, or "closed".
    std::string pokeOnce(Side &s, const std::string &item)
    {
        int fd = open(s);
        sendMessage(fd, CHAN_POKE, item, "x");
        ChanReader r(true);
        ChanMessage m;
        std::string got = answer(fd, m, r) ? m.data : "closed";
        clients.pop_back();
        close(fd);
        return got;
    }
};

TEST_F(ChanServeTest, ServesItsTopicOnly)
{
    Side &a = side();
    ASSERT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(pokeOnce(a, "FileSelection"), "did FileSelection");

    int fd = connectRaw(a);
    sendMessage(fd, CHAN_TOPIC, "STDIO", "");
    ChanReader r(true);
    ChanMessage m;
    ASSERT_TRUE(answer(fd, m, r));
    EXPECT_EQ(m.kind, CHAN_REFUSED);
    EXPECT_TRUE(closedByServer(fd));
    // A poke before the topic opens nothing either.
    int early = connectRaw(a);
    sendMessage(early, CHAN_POKE, "action", "exit");
    EXPECT_TRUE(closedByServer(early));
    EXPECT_EQ(a.rec.requests.size(), 1u);
}

TEST_F(ChanServeTest, BadPeersAreRefusedAndTheServerGoesOn)
{
    Side &a = side();
    ASSERT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    auto head = [](unsigned long long data) {
        std::string h = "VLK1";
        h += static_cast<char>(CHAN_POKE);
        h += '\0';
        h += '\0';
        h += '\4';
        for (int shift = 24; shift >= 0; shift -= 8)
            h += static_cast<char>((data >> shift) & 0xff);
        return h + "file";
    };
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"binary", std::string("\x00\xff\x10\x80garbage\x01", 12)},
        {"4 GiB claimed", head(0xFFFFFFF0ull)},
        {"16 MB sent", head(16u << 20) + std::string(16u << 20, 'z')},
        {"truncated", head(100) + "abc"},
    };
    for (const Case &c : cases) {
        int fd = open(a);
        sendAll(fd, c.bytes);
        shutdown(fd, SHUT_WR);
        EXPECT_TRUE(closedByServer(fd)) << c.name;
        EXPECT_EQ(pokeOnce(a, "FileSelection"), "did FileSelection") << c.name;
    }
    // Two truncated requests at once, then both peers gone.
    int one = open(a), two = open(a);
    sendAll(one, head(100) + "abc");
    sendAll(two, head(100) + "abc");
    pump();
    clients.resize(clients.size() - 2);
    close(one);
    close(two);
    EXPECT_EQ(pokeOnce(a, "FileSelection"), "did FileSelection");
    EXPECT_EQ(a.rec.requests.size(), 6u);  // only the good pokes reached the handler
    EXPECT_FALSE(a.rec.logs.empty());
    for (int i = 0; i < 10 && a.server.peerCount() > 0; i++)
        pump();
    EXPECT_EQ(a.server.peerCount(), 0u);
}

TEST_F(ChanServeTest, ManyRequestsOneAtATime)
{
    Side &a = side();
    ASSERT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    a.rec.answerNow = false;
    int fd = open(a);
    // A thousand pokes sent at once: the handler has one in hand at a time.
    std::string burst, one;
    for (int i = 0; i < 1000; i++) {
        ASSERT_TRUE(chanEncode(CHAN_POKE, "FileSelection", "name" + std::to_string(i), one));
        burst += one;
    }
    sendAll(fd, burst);
    ChanReader r(true);
    for (int i = 0; i < 1000; i++) {
        for (int k = 0; k < 500 && a.rec.waiting.empty(); k++)
            pump(1);
        ASSERT_EQ(a.rec.waiting.size(), 1u) << i;
        EXPECT_EQ(a.rec.requests.back().data, "name" + std::to_string(i));
        uint64_t peer = a.rec.waiting.back();
        a.rec.waiting.clear();
        a.server.answer(peer, i % 2 ? CHAN_BUSY : CHAN_DONE, "", chanNowMs());
        ChanMessage m;
        ASSERT_TRUE(answer(fd, m, r));
        EXPECT_EQ(m.kind, i % 2 ? CHAN_BUSY : CHAN_DONE);
    }
    EXPECT_EQ(a.rec.requests.size(), 1000u);
}

TEST_F(ChanServeTest, SilentAndSlowPeersTimeOut)
{
    Side &a = side();
    a.server.setTimeout(300);
    ASSERT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    int silent = connectRaw(a);
    int slow = open(a);
    sendAll(slow, "VLK1");
    EXPECT_TRUE(closedByServer(silent));
    EXPECT_TRUE(closedByServer(slow));
    // A peer that waits for its answer is not timed out meanwhile.
    a.rec.answerNow = false;
    int patient = open(a);
    sendMessage(patient, CHAN_POKE, "action", "analyze");
    long long until = chanNowMs() + 800;
    while (chanNowMs() < until)
        pump();
    ASSERT_EQ(a.rec.waiting.size(), 1u);
    a.server.answer(a.rec.waiting[0], CHAN_DONE, "", chanNowMs());
    ChanReader r(true);
    ChanMessage m;
    ASSERT_TRUE(answer(patient, m, r));
    EXPECT_EQ(m.kind, CHAN_DONE);
}

// The loop held longer than a peer's time (a window waiting for the core runs nothing):
// a request that arrived whole meanwhile is read and handed on when the loop runs again,
// even when the tick comes before the peer's readable event; a peer that sent only part of
// one is still timed out.
TEST_F(ChanServeTest, ARequestSentWhileTheLoopWasHeldIsAnswered)
{
    Side &a = side();
    a.server.setTimeout(300);
    ASSERT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    int whole = open(a), part = open(a);
    std::string bytes;
    ASSERT_TRUE(chanEncode(CHAN_POKE, "FileSelection", "main", bytes));
    ASSERT_EQ(send(whole, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(send(part, bytes.data(), 5, MSG_NOSIGNAL), 5);
    // The hold: nothing of the server runs for longer than a peer is given; then the tick
    // comes first.
    usleep(500 * 1000);
    a.server.tick(chanNowMs());
    ASSERT_EQ(a.rec.requests.size(), 1u);
    EXPECT_EQ(a.rec.requests[0].data, "main");
    ChanReader r(true);
    ChanMessage m;
    ASSERT_TRUE(answer(whole, m, r));
    EXPECT_EQ(m.kind, CHAN_DONE);
    EXPECT_EQ(m.data, "did FileSelection");
    EXPECT_TRUE(closedByServer(part));
    // The conversation goes on: its next request has its own time.
    sendMessage(whole, CHAN_POKE, "FileSelection", "next");
    ASSERT_TRUE(answer(whole, m, r));
    EXPECT_EQ(m.data, "did FileSelection");
    EXPECT_EQ(a.rec.requests.size(), 2u);
}

TEST_F(ChanServeTest, PeersBeyondTheLimitAreTurnedAway)
{
    Side &a = side();
    ASSERT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    for (int i = 0; i < CHANSRV_MAX_PEERS; i++)
        open(a);
    int extra = connectRaw(a);
    ChanReader r(true);
    ChanMessage m;
    ASSERT_TRUE(answer(extra, m, r));
    EXPECT_EQ(m.kind, CHAN_BUSY);  // busy: its client asks again later
    EXPECT_NE(m.data.find("too many conversations"), std::string::npos) << m.data;
    EXPECT_TRUE(closedByServer(extra));
    EXPECT_EQ(a.server.peerCount(), size_t(CHANSRV_MAX_PEERS));
    // The client's connection hears what the browser said (the server runs in this thread:
    // its loop turns in another while the client waits).
    std::atomic<bool> done{false};
    std::thread server([&] {
        while (!done)
            pump(5);
    });
    ChanConnection c;
    std::string said;
    int rc = c.open(a.server.path(), topic, chanNowMs() + 5000, &said);
    done = true;
    server.join();
    EXPECT_EQ(rc, CHANCONN_BUSY);
    EXPECT_NE(said.find("too many conversations"), std::string::npos) << said;
}

TEST_F(ChanServeTest, SecondServerWaitsThenTakesOver)
{
    Side &a = side();
    Side &b = side();
    ASSERT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    EXPECT_EQ(b.server.start(dir, "4242", chanNowMs()), CHANSRV_WAITING);
    ASSERT_EQ(b.rec.notices.size(), 1u);
    EXPECT_NE(b.rec.notices[0].find("Another browser answers"), std::string::npos);
    pump();
    EXPECT_EQ(b.server.state(), CHANSRV_WAITING);
    EXPECT_EQ(pokeOnce(a, "clear"), "did clear");

    // A waiting request is still answered after the socket is given up.
    a.rec.answerNow = false;
    int fd = open(a);
    sendMessage(fd, CHAN_POKE, "action", "exit");
    for (int i = 0; i < 100 && a.rec.waiting.empty(); i++)
        pump();
    ASSERT_EQ(a.rec.waiting.size(), 1u);
    a.server.shutdown();
    EXPECT_EQ(a.server.state(), CHANSRV_OFF);
    a.server.answer(a.rec.waiting[0], CHAN_DONE, "", chanNowMs());
    ChanReader r(true);
    ChanMessage m;
    ASSERT_TRUE(answer(fd, m, r));
    EXPECT_EQ(m.kind, CHAN_DONE);
    EXPECT_TRUE(closedByServer(fd));

    pump();
    EXPECT_EQ(b.server.state(), CHANSRV_SERVING);
    EXPECT_EQ(b.rec.notices.back(), "This browser now answers the editor's commands.");
    EXPECT_EQ(pokeOnce(b, "clear"), "did clear");
    // The first server's end leaves its successor's socket alone.
    delete sides[0];
    sides.erase(sides.begin());
    EXPECT_EQ(pokeOnce(b, "file"), "did file");
}

TEST_F(ChanServeTest, StaleSocketIsReclaimed)
{
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // A socket file whose browser died: nothing listens on it and nobody holds the lock.
    std::string path = dir + "/4242";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    close(fd);
    Side &a = side();
    EXPECT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_SERVING);
    ASSERT_FALSE(a.rec.logs.empty());
    EXPECT_NE(a.rec.logs[0].find("reclaimed"), std::string::npos);
    EXPECT_EQ(pokeOnce(a, "clear"), "did clear");
}

// Only a socket is ever removed from the socket's place: a folder or a file of its name
// is the user's, and keeps the server off with a notice that names it.
TEST_F(ChanServeTest, AFileInTheSocketsPlaceIsNamedNotRemoved)
{
    struct Case {
        const char *kind;
        bool folder;
    } cases[] = {{"a folder", true}, {"a regular file", false}};
    for (const Case &c : cases) {
        std::filesystem::remove_all(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        std::string path = dir + "/4242";
        if (c.folder)
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        else
            std::fclose(std::fopen(path.c_str(), "w"));
        Side &a = side();
        EXPECT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_OFF) << c.kind;
        ASSERT_EQ(a.rec.notices.size(), 1u) << c.kind;
        EXPECT_NE(a.rec.notices[0].find(path + " is " + c.kind + ", not a socket"), std::string::npos)
            << a.rec.notices[0];
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.kind;
        EXPECT_EQ(S_ISDIR(st.st_mode), c.folder);
        // Ticks do not try again behind the user's back.
        a.server.tick(chanNowMs());
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << c.kind;
        EXPECT_EQ(a.server.state(), CHANSRV_OFF);
    }
}

TEST_F(ChanServeTest, UnsafeFolderIsRefusedWithItsReason)
{
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    chmod(dir.c_str(), 0755);
    Side &a = side();
    EXPECT_EQ(a.server.start(dir, "4242", chanNowMs()), CHANSRV_OFF);
    ASSERT_EQ(a.rec.notices.size(), 1u);
    EXPECT_NE(a.rec.notices[0].find("mode must be 0700"), std::string::npos);
    EXPECT_NE(a.rec.notices[0].find("not served"), std::string::npos);
    struct stat st;
    EXPECT_NE(lstat((dir + "/4242").c_str(), &st), 0);
}

// A browser whose windows are held accepts no connection: once as many as it queues are
// waiting, a further connection would wait for it as long as the hold lasts. The client's
// attempt ends by its deadline all the same (the browser did not answer in time).
TEST_F(ChanServeTest, AConnectionTheBrowserCannotQueueEndsByTheDeadline)
{
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string path = dir + "/4242";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    bool full = false;
    for (int i = 0; i < 64 && !full; i++) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        clients.push_back(fd);
        full = connect(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) != 0 && errno == EAGAIN;
    }
    ASSERT_TRUE(full);
    // In a child of its own, so that a connection that waits on is ended by the alarm.
    const long long start = chanNowMs();
    pid_t pid = fork();
    if (pid == 0) {
        alarm(20);
        ChanConnection c;
        _exit(c.open(path, topic, chanNowMs() + 500));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the connection waited for the held browser";
    EXPECT_EQ(WEXITSTATUS(status), CHANCONN_TIMEOUT);
    EXPECT_LT(chanNowMs() - start, 10000);
    close(listener);
}

}  // namespace
