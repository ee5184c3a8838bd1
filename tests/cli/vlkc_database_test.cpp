// vlkc and its database file: a database a live analysis holds is not replaced, a file
// left locked by a killed run is, and a database that cannot be written is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int code;
  std::string out;
};

// Runs vlkc in dir without a shell; fileLimit > 0 caps the size of files it writes.
Outcome runVlkc(const fs::path &dir, const std::vector<std::string> &args, long fileLimit = 0) {
  int out[2];
  if (pipe(out) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (fileLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
      struct rlimit limit;
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = (rlim_t)fileLimit;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
    std::vector<char *> argv{program.data()};
    std::vector<std::string> copy = args;
    for (std::string &a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

std::string slurp(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct VlkcDatabase : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::path(VLK_BUILD_DIR) / "tests" / ("vlkc_db_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "x.c") << "int g;\nint f(void) { return g; }\n#if 0\nx\n#endif\n";
  }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(VlkcDatabase, LiveWriterKeepsItsDatabase) {
  // Another analysis is writing out.vdb: the lock byte is set and its advisory lock held.
  const std::string held = std::string("vdb\0\0\0\2\0\1", 9) + "partial";
  std::ofstream(dir / "out.vdb", std::ios::binary) << held;
  int fd = open((dir / "out.vdb").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  Outcome r = runVlkc(dir, {"-q", "-db", "out", "x.c"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Error: unable to create 'out'\n");
  EXPECT_EQ(slurp(dir / "out.vdb"), held);

  // The same file left behind by a killed run (no live lock) is replaced.
  close(fd);
  r = runVlkc(dir, {"-q", "-db", "out", "x.c"});
  EXPECT_EQ(r.code, 0);
  std::string db = slurp(dir / "out.vdb");
  ASSERT_GT(db.size(), 9u);
  EXPECT_EQ(db.substr(0, 9), std::string("vdb\0\0\0\2\0\0", 9));
}

TEST_F(VlkcDatabase, WriteFailureIsReported) {
  Outcome r = runVlkc(dir, {"-q", "-db", "out", "x.c"}, 40);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Error: unable to write 'out'\n");
}
