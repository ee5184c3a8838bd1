// sysfile.cpp - fresh temporary file names, made safely by creating the file at once.
#include "runtime/sysfile.h"

#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/fil_internal.h"
#include "runtime/mem.h"

// Sixteen bits, so that a runaway sysfileInit is caught by the wrap to 0.
static unsigned short sysfile_count = 0;

void sysfileInit(void)
{
    sysfile_count++;
    if (sysfile_count == 0)
        filAbort("SYSFILE", 2);
}

void sysfileFinish(void)
{
    if (sysfile_count == 0)
        filAbort("SYSFILE", 1);
    sysfile_count--;
}

// Creates "kvr" and six random characters in directory; the name, or "" on failure.
static std::string sysfile_make(const char *directory)
{
    std::string name = directory;
    if (name.empty() || name.back() != '/')
        name += '/';
    name += "kvrXXXXXX";
    if (name.size() + 1 > SYSFILE_NAME_MAX)
        return "";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    // mkstemp picks a name no file has and creates it exclusively with permission 0600.
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return "";
    close(fd);
    return pattern.data();
}

char *sysfileTempName(char *buffer)
{
    const char *directory = std::getenv("TMPDIR");
    std::string name;
    if (directory && *directory)
        name = sysfile_make(directory);
    if (name.empty())
        name = sysfile_make("/tmp");
    if (name.empty())
        return nullptr;
    if (buffer)
        return std::strcpy(buffer, name.c_str());
    return memStr(name.c_str(), "sysfileTempName");
}
