// Shared set-up of the analyzer front tests: a source text written to a temporary file and
// read through the preprocessor inside a file context of the declaration model, whose
// writer is replaced so that the test sees the inactive regions and references.
#ifndef VLK_TESTS_FRONT_FIXTURE_H
#define VLK_TESTS_FRONT_FIXTURE_H

#include "analyzer/asm.h"
#include "analyzer/decl.h"
#include "analyzer/eval.h"
#include "analyzer/incl.h"
#include "analyzer/lex.h"
#include "analyzer/macro.h"
#include "analyzer/msg.h"
#include "analyzer/pgm.h"
#include "analyzer/pp.h"
#include "analyzer/s.h"
#include "database/met.h"
#include "runtime/debug.h"
#include "tests/common/testcommon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace front {

inline std::string tempDir()
{
    static const vlktest::TempDir dir("vlk_front_");
    return dir.dir.string();
}

inline std::string writeFile(const std::string &leaf, const std::string &bytes)
{
    std::string path = tempDir() + "/" + leaf;
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Sets debug options as the command line would ("pp:state", "pp:state=off").
inline void debugSet(const char *setting)
{
    char prog[] = "test", flag[] = "-DEBUG";
    std::string value = setting;
    char *argv[] = {prog, flag, value.data(), nullptr};
    int argc = 3;
    debugArgs(&argc, argv);
}

inline void setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    asmInit();
    declInit();
    msgInit();
    evalInit();
    inclInit();
    lexInit();
    macroInit();
    metInit();
    ppInit();
    sInit();
    pgmConnect();
}

struct Ref {
    int kind;  // database reference kind
    std::string target;
    unsigned long line;
};

struct Captured {
    std::vector<std::pair<unsigned long, unsigned long>> regions;
    std::vector<Ref> refs;
    std::deque<std::string> entities;  // the fake writer's entities are their names
};

inline Captured &captured()
{
    static Captured c;
    return c;
}

inline VdbwEntity *fakeEntity(const char *name)
{
    captured().entities.push_back(name ? name : "");
    return (VdbwEntity *)&captured().entities.back();
}
inline VdbwEntity *fakeFileBegin(const char *path, int)
{
    return fakeEntity(path);
}
inline VdbwEntity *fakeEntityAdd(const char *name, const char *, const char *, int,
                                 VdbwEntity *, unsigned long)
{
    return fakeEntity(name);
}
inline void fakeReferenceAdd(VdbwEntity *, int kind, int, VdbwEntity *target,
                             unsigned long line, unsigned long)
{
    captured().refs.push_back({kind, target ? *(std::string *)target : "", line});
}
inline void fakeInactive(unsigned long first, unsigned long last)
{
    captured().regions.push_back({first, last});
}
inline void fakeWriteFile(unsigned long) { }

// One analysed file: macro, include and metric state around it, a File context of the
// declaration model, the lexer's language set as the driver sets it. open() returns
// ppFile's result; close() ends the context, which hands the regions and references to
// the fake writer.
class Session {
public:
    explicit Session(const std::string &text, const std::string &leaf = "t.c")
    {
        setup();
        captured() = Captured();
        static const DeclWriter writer = {fakeFileBegin, fakeEntityAdd, fakeReferenceAdd,
                                          fakeInactive, fakeWriteFile};
        declWriterSet(&writer);
        path = writeFile(leaf, text);
        macroGlobalBegin();
        inclBegin();
        metBegin();
        inclFileBegin();
        macroFileBegin();
        file = declFile(path.c_str());
        declContextEnter(file);
        opened = ppFile(path.c_str());
        if (opened == 0) {
            sSetFile(path.c_str());
            lexSetMode(ppLanguage());
        }
    }

    ~Session() { close(); }

    void close()
    {
        if (closed)
            return;
        closed = true;
        // Read to the end, so the file is closed and its balance known, whatever the test read.
        while (ppState() != PP_NOFILE && ppToken(nullptr, nullptr, nullptr, nullptr, nullptr) != 0) {
        }
        ppBalance(&unclosed, &unmatched);
        declContextExit(0);
        inclFileEnd();
        macroFileEnd();
        sReset();
        inclEnd();
        macroGlobalEnd();
        declWriterSet(nullptr);
        declReset();
        lexReset();
    }

    std::string path;
    DeclEntity *file = nullptr;
    int opened = 1;
    int unclosed = -1, unmatched = -1;
    bool closed = false;
};

struct Tok {
    int kind;
    std::string text;
    unsigned long line, column;
};

// Every token ppToken delivers for text, then the session closed.
inline std::vector<Tok> ppTokens(const std::string &text, Session **keep = nullptr,
                                 const std::string &leaf = "t.c")
{
    Session *s = new Session(text, leaf);
    std::vector<Tok> out;
    unsigned long line, column;
    const char *t;
    size_t n;
    int kind;
    int guard = 0;
    while ((kind = ppToken(nullptr, &line, &column, &t, &n)) != 0 && guard++ < 100000)
        out.push_back({kind, std::string(t, n), line, column});
    s->close();
    if (keep)
        *keep = s;
    else
        delete s;
    return out;
}

inline std::string texts(const std::vector<Tok> &tokens)
{
    std::string s;
    for (const Tok &t : tokens) {
        if (!s.empty())
            s += ' ';
        s += t.text;
    }
    return s;
}

}  // namespace front

#endif
