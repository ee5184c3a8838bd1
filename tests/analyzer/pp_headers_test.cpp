// The preprocessor over real system headers: no crash, no hang, and every conditional
// group closed where the header closes it. A short list runs always; the whole of
// /usr/include runs when VLK_HEADER_SWEEP is set (scripts/sweep-headers, ctest label "slow").
#include "front_fixture.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace front;

#include "tests/common/testcommon.h"

namespace {

// An independent count of a header's conditional groups, by lines whose first token is
// "#" and a conditional word, outside block comments. -1 when the header itself is
// unbalanced (then nothing is required of the preprocessor).
int groupBalance(const std::string &text)
{
    int depth = 0, minDepth = 0;
    bool inComment = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t i = 0;
        if (inComment) {
            size_t end = line.find("*/");
            if (end == std::string::npos)
                continue;
            inComment = false;
            i = end + 2;
        }
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        if (i < line.size() && line[i] == '#') {
            i++;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                i++;
            size_t w = i;
            while (i < line.size() && (isalnum((unsigned char)line[i]) || line[i] == '_'))
                i++;
            std::string word = line.substr(w, i - w);
            if (word == "if" || word == "ifdef" || word == "ifndef")
                depth++;
            else if (word == "endif")
                minDepth = std::min(minDepth, --depth);
        }
        // Block comments opened on this line and left open.
        size_t p = i;
        for (;;) {
            size_t open = line.find("/*", p);
            if (open == std::string::npos)
                break;
            size_t close = line.find("*/", open + 2);
            if (close == std::string::npos) {
                inComment = true;
                break;
            }
            p = close + 2;
        }
    }
    return depth == 0 && minDepth == 0 ? 0 : -1;
}

using vlktest::readFile;

std::vector<std::string> matching(const std::string &dir, const std::string &tail)
{
    std::vector<std::string> out;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return out;
    while (dirent *e = readdir(d)) {
        std::string p = dir + "/" + e->d_name + tail;
        struct stat st;
        if (e->d_name[0] != '.' && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            out.push_back(p);
    }
    closedir(d);
    return out;
}

// One analysis run over system headers, with the compiler's include directories as the
// system search list, so that nested includes are pre-scanned as in a real run.
struct HeaderRun {
    HeaderRun()
    {
        setup();
        macroGlobalBegin();
        inclBegin();
        std::vector<std::string> dirs;
        for (const std::string &d : matching("/usr/include/c++", ""))
            dirs.push_back(d);
        for (const std::string &d : matching("/usr/include/x86_64-linux-gnu/c++", ""))
            dirs.push_back(d);
        for (const std::string &d : matching("/usr/lib/gcc/x86_64-linux-gnu", "/include"))
            dirs.push_back(d);
        dirs.push_back("/usr/include/x86_64-linux-gnu");
        dirs.push_back("/usr/include");
        for (const std::string &d : dirs)
            inclSystemAddPath(d.c_str());
    }
    ~HeaderRun()
    {
        inclEnd();
        macroGlobalEnd();
        declReset();
    }

    // Preprocesses one header; false with a message when it ends unbalanced although its
    // own text is balanced.
    bool preprocess(const std::string &path, std::string *why)
    {
        inclFileBegin();
        macroFileBegin();
        int unclosed = 0, unmatched = 0;
        if (ppFile(path.c_str()) == 0) {
            long guard = 0;
            while (ppToken(nullptr, nullptr, nullptr, nullptr, nullptr) != 0 && ++guard < 50000000) {
            }
            ppBalance(&unclosed, &unmatched);
        }
        inclFileEnd();
        macroFileEnd();
        declReset();
        if ((unclosed || unmatched) && groupBalance(readFile(path)) == 0) {
            *why = path + ": unclosed " + std::to_string(unclosed) + ", unmatched " +
                   std::to_string(unmatched);
            return false;
        }
        return true;
    }
};

std::string findCxxHeader(const char *leaf)
{
    DIR *d = opendir("/usr/include/c++");
    std::string found;
    if (!d)
        return found;
    while (dirent *e = readdir(d)) {
        std::string p = std::string("/usr/include/c++/") + e->d_name + "/" + leaf;
        struct stat st;
        if (e->d_name[0] != '.' && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found = p;
    }
    closedir(d);
    return found;
}

TEST(PpHeaders, CommonHeadersBalance)
{
    std::vector<std::string> paths = {"/usr/include/stdio.h", "/usr/include/stdlib.h",
                                      "/usr/include/string.h", "/usr/include/sys/socket.h",
                                      findCxxHeader("vector"), findCxxHeader("bits/stl_vector.h")};
    int done = 0;
    HeaderRun run;
    for (const std::string &p : paths) {
        struct stat st;
        if (p.empty() || stat(p.c_str(), &st) != 0)
            continue;
        std::string why;
        EXPECT_TRUE(run.preprocess(p, &why)) << why;
        done++;
    }
    if (done == 0)
        GTEST_SKIP() << "no system headers";
}

void walk(const std::string &dir, std::vector<std::string> *files)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        std::string p = dir + "/" + e->d_name;
        struct stat st;
        if (lstat(p.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            walk(p, files);
        else if (S_ISREG(st.st_mode))
            files->push_back(p);
    }
    closedir(d);
}

TEST(PpHeaders, EveryHeaderUnderUsrInclude)
{
    if (!getenv("VLK_HEADER_SWEEP"))
        GTEST_SKIP() << "minutes long; to run: scripts/sweep-headers (or VLK_HEADER_SWEEP=1 ctest -L slow "
                        "in the build folder)";
    std::vector<std::string> files;
    walk("/usr/include", &files);
    int failed = 0;
    HeaderRun run;
    for (const std::string &p : files) {
        std::string why;
        if (!run.preprocess(p, &why)) {
            ADD_FAILURE() << why;
            if (++failed > 20)
                break;
        }
    }
    RecordProperty("files", (int)files.size());
}

}  // namespace
