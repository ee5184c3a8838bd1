// example_test.cpp - vlkc over the example project: what the declaration model hands to
// the writer, seen through its decl:vdb trace, and the database it leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs a program (no shell) in a directory and returns what it printed; status set.
std::string run(const std::vector<std::string> &args, const std::string &dir, int *status)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, status, 0);
    return out;
}

// The trace lines printed while one file was analysed.
std::string section(const std::string &out, const std::string &file)
{
    size_t at = out.find("Analyze " + file + "\n");
    if (at == std::string::npos)
        return "";
    size_t end = out.find("Analyze ", at + 8);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(Example, VlkcWritesTheProjectsEntitiesAndReferences)
{
    std::string db = std::string(VLK_BUILD_DIR) + "/tests/example_" + std::to_string(getpid()) + ".vdb";
    int status = -1;
    std::string out = run({std::string(VLK_BIN_DIR) + "/vlkc", "-db", db, "-i", "include", "-f",
                           "example.lst", "-DEBUG", "decl:vdb"},
                          std::string(VLK_SOURCE_DIR) + "/examples", &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    struct stat st;
    ASSERT_EQ(stat(db.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 0);
    std::remove(db.c_str());

    struct Case {
        const char *file;
        const char *line;
    };
    const Case cases[] = {
        {"config.h", "Decl: VDB Macro 'INV_MAX_ITEMS'"},
        {"config.h", "Decl: VDB Inactive Use 'INV_TRACE'"},
        {"inventory.h", "Decl: VDB Struct Type 'Item'"},
        {"inventory.h", "Decl: VDB Typedef Type 'Item'"},
        {"inventory.h", "Decl: VDB Public Member Object 'next'"},
        {"inventory.h", "Decl: VDB Enumerator Object 'INV_MISSING'"},
        {"inventory.h", "Decl: VDB Unresolved Object 'inv_total'"},
        {"inventory.h", "Decl: VDB Unresolved Function 'inv_find'"},
        {"inventory.h", "Decl: VDB Include 'config.h'"},
        {"shape.h", "Decl: VDB Abstract Class Type 'Shape'"},
        {"shape.h", "Decl: VDB Unresolved Public Member Const Function Pure 'area'"},
        {"shape.h", "Decl: VDB Private Member Object 'label'"},
        {"shape.h", "Decl: VDB Public Base 'Shape'"},
        {"shape.h", "Decl: VDB Friend 'diagonal'"},
        {"inventory.c", "Decl: VDB Function 'inv_find'"},
        {"inventory.c", "Decl: VDB Global Object 'items'"},
        {"inventory.c", "Decl: VDB Modify 'inv_total'"},
        {"inventory.c", "Decl: VDB Call 'strcmp'"},
        {"main.c", "Decl: VDB Static Function 'fill'"},
        {"main.c", "Decl: VDB Call 'inv_add'"},
        {"main.c", "Decl: VDB Parameter 'argv'"},
        {"shape.cpp", "Decl: VDB Macro 'PI'"},
        {"shape.cpp", "Decl: VDB Use 'PI'"},
        {"shape.cpp", "Decl: VDB Function 'total_area'"},
        {"shape.cpp", "Decl: VDB Call 'area'"},
        {"shape.cpp", "Decl: VDB Modify 'sum'"},
    };
    for (const Case &c : cases)
        EXPECT_NE(section(out, c.file).find(std::string(c.line) + "\n"), std::string::npos)
            << c.file << ": " << c.line;
}

}  // namespace
