// kvrhome.cpp - the installation home and the architecture name, process-wide.
#include "runtime/kvrhome.h"

#include "runtime/debug.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"

#include <cstdio>
#include <cstdlib>

#ifndef VLK_DEFAULT_HOME
// Used only when neither KVRHOME nor the program's folder gives a home, and it is then
// standardised as a directory like the others.
#define VLK_DEFAULT_HOME "/usr/local/share/varnlok"
#endif
#ifndef VLK_HOME_FROM_BIN
// Joined after the program's real path and "/../", so standardising drops the program's own name:
// "/opt/v/bin/vlkc/../../share/varnlok" gives "/opt/v/share/varnlok/".
#define VLK_HOME_FROM_BIN "../share/varnlok"
#endif
#ifndef VLK_ARCH
#define VLK_ARCH "linux"
#endif

// Owned by the module: kvrhomeSet frees the old text before storing its copy, and kvrhomeInit
// fills it only while it is still null.
static char *kvrhome_home = nullptr;
static char *kvrhome_arch = nullptr;
// Set at the start of kvrhomeInit, so that kvrhome_ensure calls kvrhomeInit only while no call has
// been made yet.
static bool kvrhome_initDone = false;
static int kvrhome_trace = 0;

// a, b and c joined into a new text.
static char *kvrhome_join(const char *a, const char *b, const char *c, const char *tag)
{
    // The +1 holds the terminating NUL; all three parts are measured with strLen, so none may be
    // null.
    size_t length = strLen(a) + strLen(b) + strLen(c) + 1;
    char *text = static_cast<char *>(memAlloc(length, tag));
    strCpy(text, a);
    strCat(text, b);
    strCat(text, c);
    return text;
}

// The home beside the running program's real folder (bin/vlkc -> share/varnlok), or null.
static char *kvrhome_fromProgram(void)
{
    // realpath resolves the /proc/self/exe link; when that fails, the home falls to the built
    // default.
    char *program = realpath("/proc/self/exe", nullptr);
    if (!program)
        return nullptr;
    // "bin/vlkc/.." is the program's folder once standardised.
    char *up = kvrhome_join(program, "/../", VLK_HOME_FROM_BIN, "kvrhome_fromProgram");
    std::free(program);
    char *home = filNameStd(up, 0, nullptr);
    memFree(up, "kvrhome_fromProgram");
    return home;
}

void kvrhomeInit(const char *argv0)
{
    // Standardised as a file only to show in the trace; it is freed at the end.
    char *program = argv0 ? filNameStd(argv0, 1, nullptr) : nullptr;
    kvrhome_initDone = true;
    debugFlag("kvrhome", "trace", DEBUG_TYPE_BOOL, &kvrhome_trace);
    // Sources in order: a home given by kvrhomeSet, then KVRHOME, then the program's folder, then
    // the built default.
    if (!kvrhome_home) {
        const char *env = std::getenv("KVRHOME");
        if (env && *env)
            kvrhome_home = memStr(env, "kvrhomeInit");
    }
    if (!kvrhome_home)
        kvrhome_home = kvrhome_fromProgram();
    if (!kvrhome_home)
        kvrhome_home = filNameStd(VLK_DEFAULT_HOME, 0, nullptr);
    if (!kvrhome_arch)
        kvrhome_arch = memStr(VLK_ARCH, "kvrhomeInit");
    if (kvrhome_trace) {
        std::printf("ARGV0=%s  KVRHOME=%s  ARCH=%s\n", program ? program : "(null)", kvrhome_home,
                    kvrhome_arch);
        std::fflush(stdout);
    }
    memFree(program, "kvrhomeInit");
}

static void kvrhome_ensure(void)
{
    if (!kvrhome_initDone)
        kvrhomeInit(nullptr);
}

void kvrhomeSet(const char *path)
{
    if (!path)
        return;
    // The copy is made before the old home is freed, so path may be the current home's own text.
    char *copy = memStr(path, "kvrhomeSet");
    memFree(kvrhome_home, "kvrhomeSet");
    kvrhome_home = copy;
}

const char *kvrhomeGet(const char **home)
{
    kvrhome_ensure();
    if (home)
        *home = kvrhome_home;
    return kvrhome_home;
}

const char *kvrhomeArch(void)
{
    kvrhome_ensure();
    return kvrhome_arch;
}

static char *kvrhome_path(const char *relative, int fileFlag, char **out)
{
    kvrhome_ensure();
    char *joined = kvrhome_join(kvrhome_home, "/", relative ? relative : "", "kvrhome_path");
    // Unlike filOut, *out is overwritten and never written into, so the result is always a new
    // text.
    char *path = filNameStd(joined, fileFlag, nullptr);
    memFree(joined, "kvrhome_path");
    if (out)
        *out = path;
    return path;
}

char *kvrhomeDir(const char *relative, char **out)
{
    return kvrhome_path(relative, 0, out);
}

char *kvrhomeFile(const char *relative, char **out)
{
    return kvrhome_path(relative, 1, out);
}

char *kvrhomeBuildBin(const char *name, char **out)
{
    kvrhome_ensure();
    // With home "/h/", the joined "/h//bin/linux" standardises to "/h/bin/linux/", because empty
    // parts are dropped.
    char *relative = kvrhome_join("bin/", kvrhome_arch, "", "kvrhomeBuildBin");
    char *directory = kvrhome_path(relative, 0, nullptr);
    // The directory already ends with its separator, so name follows directly: "/h/bin/linux/" and
    // "vlkc" give "/h/bin/linux/vlkc".
    char *path = kvrhome_join(directory, name ? name : "", "", "kvrhomeBuildBin");
    memFree(directory, "kvrhomeBuildBin");
    memFree(relative, "kvrhomeBuildBin");
    if (out)
        *out = path;
    return path;
}
