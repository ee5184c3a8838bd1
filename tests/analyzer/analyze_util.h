// analyze_util.h - runs the analyzer over a source text and records what the declaration
// model hands to the writer, for the parser and declaration model tests.
#ifndef VLK_TESTS_ANALYZER_ANALYZE_UTIL_H
#define VLK_TESTS_ANALYZER_ANALYZE_UTIL_H

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "analyzer/decl.h"
#include "analyzer/pgm.h"
#include "database/vdbkind.h"
#include "database/vdbw.h"

namespace vlktest {

struct Ent {
    int kind;
    std::string name, longName, type, parent;
};

struct Ref {
    int kind;
    std::string from, to;
    unsigned long line, column;
    int toKind;  // the database kind of the entity referred to (0: a file)
};

struct Result {
    std::vector<Ent> ents;
    std::vector<Ref> refs;
    std::vector<std::pair<unsigned long, unsigned long>> inactive;

    // The first entity of that name (and kind, when given), or null.
    const Ent *ent(const std::string &name, int kind = 0) const
    {
        for (const Ent &e : ents)
            if (e.name == name && (!kind || e.kind == kind))
                return &e;
        return nullptr;
    }
    int count(const std::string &name) const
    {
        int n = 0;
        for (const Ent &e : ents)
            n += e.name == name;
        return n;
    }
    bool has(int kind, const std::string &from, const std::string &to) const
    {
        for (const Ref &r : refs)
            if (r.kind == kind && r.from == from && r.to == to)
                return true;
        return false;
    }
    // The kinds of the entities named `to` that references of that kind from `from` reach,
    // in order (empty: none).
    std::vector<int> kinds(int kind, const std::string &from, const std::string &to) const
    {
        std::vector<int> out;
        for (const Ref &r : refs)
            if (r.kind == kind && r.from == from && r.to == to)
                out.push_back(r.toKind);
        return out;
    }
    // Call, Modify, Set and Use references from `from`, in order, as "Kind Name:target".
    std::vector<std::string> seq(const std::string &from) const
    {
        std::vector<std::string> out;
        for (const Ref &r : refs)
            if (r.from == from && (r.kind == VDB_REF_CALL || r.kind == VDB_REF_MODIFY ||
                                   r.kind == VDB_REF_SET || r.kind == VDB_REF_USE))
                out.push_back(std::string(vdbrKindName(r.kind)) + ":" + r.to);
        return out;
    }
};

struct Recorder {
    std::vector<std::unique_ptr<VdbwEntity>> pool;
    std::map<const VdbwEntity *, std::string> names;
    std::map<const VdbwEntity *, int> kinds;
    Result result;
};

inline Recorder *&recorder()
{
    static Recorder *r = nullptr;
    return r;
}

inline VdbwEntity *recNew(const std::string &name, int kind = 0)
{
    Recorder *r = recorder();
    r->pool.emplace_back(new VdbwEntity());
    r->names[r->pool.back().get()] = name;
    r->kinds[r->pool.back().get()] = kind;
    return r->pool.back().get();
}

inline VdbwEntity *recFileBegin(const char *path, int)
{
    return recNew("<file>");
}

inline VdbwEntity *recEntityAdd(const char *name, const char *longName, const char *type,
                                int kind, VdbwEntity *parent, unsigned long)
{
    Recorder *r = recorder();
    r->result.ents.push_back({kind, name ? name : "", longName ? longName : "", type ? type : "",
                              parent ? r->names[parent] : ""});
    return recNew(name ? name : "", kind);
}

inline void recReferenceAdd(VdbwEntity *source, int kind, int, VdbwEntity *target,
                            unsigned long line, unsigned long column)
{
    Recorder *r = recorder();
    r->result.refs.push_back({kind, r->names[source], r->names[target], line, column, r->kinds[target]});
}

inline void recInactive(unsigned long first, unsigned long last)
{
    recorder()->result.inactive.push_back({first, last});
}

inline void recWriteFile(unsigned long) { }

inline std::string tempPath(const std::string &leaf)
{
    std::string dir = std::string(VLK_BUILD_DIR) + "/tests/analyzer_tmp";
    ::mkdir((std::string(VLK_BUILD_DIR) + "/tests").c_str(), 0777);
    ::mkdir(dir.c_str(), 0777);
    return dir + "/" + leaf;
}

// Analyses one file through the driver with the recording writer.
inline Result analyzeFile(const std::string &path, void (*setup)(void) = nullptr)
{
    static bool initialised = false;
    if (!initialised) {
        pgmInit();
        initialised = true;
    }
    Recorder rec;
    recorder() = &rec;
    static const DeclWriter writer = {recFileBegin, recEntityAdd, recReferenceAdd, recInactive,
                                      recWriteFile};
    declWriterSet(&writer);
    pgmReset();
    pgmSetOutput(nullptr);
    pgmBegin(0, nullptr);
    if (setup)
        setup();
    pgmAnalyzeFile(path.c_str());
    pgmEnd();
    pgmReset();
    declWriterSet(nullptr);
    recorder() = nullptr;
    return rec.result;
}

// Writes the text to a scratch file with the given extension and analyses it.
inline Result analyze(const std::string &text, const char *ext = "c",
                      void (*setup)(void) = nullptr)
{
    static int n = 0;
    // Test programs run in parallel: the process id keeps their scratch files apart.
    std::string path = tempPath("src" + std::to_string(getpid()) + "_" + std::to_string(++n) + "." + ext);
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    Result r = analyzeFile(path, setup);
    std::remove(path.c_str());
    return r;
}

}  // namespace vlktest

#endif
