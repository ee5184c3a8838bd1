// guitest.h - temporary folders, files and environment for the browser's tests.
#ifndef VLK_TESTS_GUI_GUITEST_H
#define VLK_TESTS_GUI_GUITEST_H

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace guitest {

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vlkgui_XXXXXX").string();
        char *made = mkdtemp(pattern.data());
        path = made ? made : pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // A link is left alone: chmod would reach what it points to (a test's link to
        // /dev/zero would take the device's permissions away).
        for (auto &e : std::filesystem::recursive_directory_iterator(path, ec))
            if (!e.is_symlink(ec))
                chmod(e.path().c_str(), 0700);
        chmod(path.c_str(), 0700);
        std::filesystem::remove_all(path, ec);
    }
};

inline void writeFile(const std::filesystem::path &p, const std::string &text)
{
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets a variable for the life of the guard and restores it afterwards.
struct EnvGuard {
    std::string name;
    std::optional<std::string> old;
    EnvGuard(const std::string &n, const std::string &value) : name(n)
    {
        if (const char *v = getenv(n.c_str()))
            old = v;
        setenv(n.c_str(), value.c_str(), 1);
    }
    ~EnvGuard()
    {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// A disk that fills, for the life of the guard: no file this process writes grows past
// bytes, and a write past it fails ("File too large") instead of killing the process.
struct FileSizeLimit {
    struct rlimit before { };
    void (*handler)(int) = SIG_DFL;
    explicit FileSizeLimit(long bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        handler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = before;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
};

// The names in folder that a whole write leaves while it runs (".<leaf>.<pid>-<n>.tmp").
inline std::string temporariesIn(const std::filesystem::path &folder)
{
    std::string found;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            found += entry.path().filename().string() + " ";
    return found;
}

}  // namespace guitest

#endif
