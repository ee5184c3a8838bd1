// Accuracy on small sources written the way real code is: vlkc analyses the fixtures of
// data/accuracy, and the query layer reads back what a report or a view would show (the
// entities of a name and kind, and the references between them with their places).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/qy.h"
#include "database/vdbkind.h"
#include "database/vdbr.h"
#include "runtime/ls.h"
#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

// What the two databases are made from: the fixtures analysed in direct mode (with the
// include folders next/first and next/second), and the GNU C fixtures analysed in project
// mode with the GCC compiler definition (with the include folders has/inc and has/inc2).
const char *const acc_sources[] = {"helpers.h", "user.c", "other.c", "members.cpp", "calls.c",
                                   "macros.c", "inactive.c", "types.c", "gnu.c", "cond.c",
                                   "next.c", "next/first/stdint.h", "nextplain.c", "nextlimits.c",
                                   "nextlimits2.c", "pragma.c",
                                   "unknown.c",
                                   "unknown.cpp", "fnptr.c", "callee.c", "macroinc.c",
                                   "conversion.cpp", "outofline.h", "outofline.cpp",
                                   "outoflocal.cpp", "longname.h", "longname.cpp", "longname.c",
                                   "attrs.cpp", "lookup.c", "lookup.cpp", "spelling.h", "spelling.cpp",
                                   "body.c", "restrict.c", "ambiguous.c", "tnames.c", "tnames.cpp", "objnames.c"};
const char *const acc_projectSources[] = {"gnu.c", "gccdef.c", "gccdef.cpp", "has/has.c", "has/has.cpp",
                                          "tnames.c", "tnames.cpp", "objnames.c"};
enum { DIRECT,
       PROJECT };

struct AccDatabases {
    vlktest::TempDir tmp{"vlk_accuracy_"};
    fs::path dir = tmp.dir;
    std::string db[2];
    std::string output[2];  // what vlkc wrote
    bool built = false;
    std::string failure;

    AccDatabases()
    {
        std::string data = std::string(VLK_TEST_DATA) + "/accuracy";
        vlktest::RunOptions o;
        o.program = std::string(VLK_BIN_DIR) + "/vlkc";
        o.cwd = data;
        db[DIRECT] = (dir / "direct.vdb").string();
        std::vector<std::string> args{"-q", "-db", db[DIRECT], "-i", "next/first", "-i",
                                      "next/second"};
        args.insert(args.end(), std::begin(acc_sources), std::end(acc_sources));
        o.captureErr = true;
        vlktest::Outcome r = vlktest::run(args, o);
        output[DIRECT] = r.out + r.err;  // the warnings are on standard error
        if (r.code != 0) {
            failure = "direct mode: " + r.out;
            return;
        }
        // The project file of the README's "Analyzing your own sources".
        db[PROJECT] = (dir / "project.vdb").string();
        std::ofstream project(dir / "gnu.vdc");
        project << "Compiler:GCC Linux x86-64\nLanguage:2\n"
                   "LanguageExtC:c h\nLanguageExtCpp:cpp cxx cc C hpp\n";
        for (const char *source : acc_projectSources)
            project << "Sources:" << data << "/" << source << "\n";
        project << "Includes:" << data << "/has/inc\nIncludes:" << data << "/has/inc2\n";
        project << "DbFilename:" << db[PROJECT] << "\nAnalyzeIncludecache:True\n";
        project.close();
        r = vlktest::run({"-q", "-vdc", (dir / "gnu.vdc").string()}, o);
        if (r.code != 0) {
            failure = "project mode: " + r.out;
            return;
        }
        built = true;
    }
};

AccDatabases &acc_databases()
{
    static AccDatabases d;
    return d;
}

bool acc_named(VdbfEntity *entity, const std::string &name)
{
    const char *n = qyEntityShortname(entity);
    return n && name == n;
}

// The canonical entities of a name (and kind, unless 0) as the query layer lists them.
std::vector<VdbfEntity *> acc_entities(const std::string &name, int kind)
{
    std::vector<VdbfEntity *> out;
    LsList *list = nullptr;
    qyEntityList(nullptr, nullptr, &list);
    lsSetPos(list, LS_FIRST);
    while (lsHasCurrent(list)) {
        void *e = nullptr;
        lsGet(list, LS_CURRENT, &e);
        lsSetPos(list, LS_NEXT);
        VdbfEntity *entity = static_cast<VdbfEntity *>(e);
        if (acc_named(entity, name) && (!kind || (int)qyEntityKind(entity)->kind == kind))
            out.push_back(entity);
    }
    lsDestroy(list);
    return out;
}

struct AccRef {
    int line, column;
};

// The references of one kind from entity to the entities of a name (and kind, unless 0).
std::vector<AccRef> acc_references(VdbfEntity *entity, int refKind, const std::string &other,
                                   int otherKind)
{
    std::vector<AccRef> out;
    LsList *kinds = lsNew();
    lsAdd(kinds, LS_LAST, qyKindLookup(refKind));
    LsList *list = nullptr;
    qyReferenceList(entity, kinds, nullptr, &list);
    lsSetPos(list, LS_FIRST);
    while (lsHasCurrent(list)) {
        void *p = nullptr;
        lsGet(list, LS_CURRENT, &p);
        lsSetPos(list, LS_NEXT);
        QyReference *r = static_cast<QyReference *>(p);
        if (acc_named(r->referenced, other) &&
            (!otherKind || (int)qyEntityKind(r->referenced)->kind == otherKind))
            out.push_back({r->line, r->column});
    }
    qyReferenceListDestroy(list);
    lsDestroy(kinds);
    return out;
}

// Places as "line:column" in ascending order.
std::string acc_placesText(std::vector<std::pair<int, int>> at)
{
    std::sort(at.begin(), at.end());
    std::string text;
    for (const auto &[line, column] : at)
        text += (text.empty() ? "" : " ") + std::to_string(line) + ":" + std::to_string(column);
    return text;
}

// One fact of a database. With refKind 0: `count` canonical entities named entity of
// kind entityKind exist. Otherwise the one entity named entity (of entityKind) has `count`
// references of refKind to entities named other (of otherKind, unless 0), and when line
// is given, one of them stands at line:column.
struct AccFact {
    const char *item;
    int db;
    const char *entity;
    int entityKind;
    int refKind;
    const char *other;
    int otherKind;
    int count;
    int line, column;
};

enum {
    K_ABSTRACT = VDB_KIND_ABSTRACT_CLASS_TYPE,
    K_CLASS = VDB_KIND_CLASS_TYPE,
    K_FILE = VDB_KIND_CODE_FILE,
    K_FN = VDB_KIND_FUNCTION,
    K_GLOBAL = VDB_KIND_GLOBAL_OBJECT,
    K_HEADER = VDB_KIND_HEADER_FILE,
    K_LOCAL = VDB_KIND_LOCAL_OBJECT,
    K_MACRO = VDB_KIND_MACRO,
    K_MEMBER = VDB_KIND_PUBLIC_MEMBER_OBJECT,
    K_MEMFN = VDB_KIND_PUBLIC_MEMBER_FUNCTION,
    K_MEMCONSTFN = VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION,
    K_PARAM = VDB_KIND_PARAMETER,
    K_PUBCONSTFN = VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION,
    K_PUBCONSTFNPURE = VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION_PURE,
    K_PUBFN = VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION,
    K_PUBFNPURE = VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION_PURE,
    K_STATIC = VDB_KIND_STATIC_FUNCTION,
    K_STRUCT = VDB_KIND_STRUCT_TYPE,
    K_TYPEDEF = VDB_KIND_TYPEDEF_TYPE,
    K_UMACRO = VDB_KIND_UNKNOWN_MACRO,
    K_UFILE = VDB_KIND_UNKNOWN_FILE,
    K_UMEMBER = VDB_KIND_UNKNOWN_MEMBER,
    K_UFN = VDB_KIND_UNRESOLVED_FUNCTION,
    K_UOBJECT = VDB_KIND_UNRESOLVED_OBJECT,
    K_USTRUCT = VDB_KIND_UNRESOLVED_STRUCT_TYPE,
    CALL = VDB_REF_CALL,
    CALLBY = VDB_REF_CALLBY,
    CLASS_DECLAREIN = VDB_REF_CLASS_DECLAREIN,
    DECLARE = VDB_REF_DECLARE,
    DEFINE = VDB_REF_DEFINE,
    DEFINEIN = VDB_REF_DEFINEIN,
    FRIEND = VDB_REF_FRIEND,
    INACTIVE_USE = VDB_REF_INACTIVE_USE,
    INCLUDE = VDB_REF_INCLUDE,
    PUBLIC_BASE = VDB_REF_PUBLIC_BASE,
    TYPED = VDB_REF_TYPED,
    USE = VDB_REF_USE
};

const AccFact acc_facts[] = {
    // A static function of a header takes the calls of the files that include it; a
    // static function of a code file stays local to it.
    {"header static", DIRECT, "clamp_low", K_STATIC, 0, nullptr, 0, 1, 0, 0},
    {"header static", DIRECT, "clamp_low", K_STATIC, CALLBY, "use_helpers", K_FN, 2, 7, 11},
    {"header static", DIRECT, "use_helpers", K_FN, CALL, "clamp_low", K_STATIC, 2, 7, 26},
    {"code static", DIRECT, "own", K_STATIC, CALLBY, "use_helpers", K_FN, 1, 7, 36},
    {"code static", DIRECT, "own", K_STATIC, CALLBY, "other", K_FN, 0, 0, 0},
    {"code static", DIRECT, "other", K_FN, CALL, "own", K_UFN, 1, 6, 11},
    // Only `= 0` is pure; `= default` and `= delete` make no pure function.
    {"pure", DIRECT, "A", K_ABSTRACT, 0, nullptr, 0, 1, 0, 0},
    {"pure", DIRECT, "A", K_PUBFN, 0, nullptr, 0, 2, 0, 0},
    {"pure", DIRECT, "draw", K_PUBFNPURE, 0, nullptr, 0, 1, 0, 0},
    {"pure", DIRECT, "size", K_PUBCONSTFNPURE, 0, nullptr, 0, 1, 0, 0},
    {"default delete", DIRECT, "B", K_CLASS, 0, nullptr, 0, 1, 0, 0},
    {"default delete", DIRECT, "B", K_ABSTRACT, 0, nullptr, 0, 0, 0, 0},
    {"default delete", DIRECT, "B", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"default delete", DIRECT, "run", K_PUBCONSTFN, 0, nullptr, 0, 1, 0, 0},
    // A brace initializer and the variable of a range-based for are local objects.
    {"brace init", DIRECT, "a", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"brace init", DIRECT, "fill", K_FN, DEFINE, "a", K_LOCAL, 1, 18, 8},
    {"range for", DIRECT, "x", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"range for", DIRECT, "fill", K_FN, DEFINE, "x", K_LOCAL, 1, 20, 13},
    {"range for", DIRECT, "fill", K_FN, USE, "x", K_LOCAL, 1, 21, 17},
    {"range for", DIRECT, "fill", K_FN, USE, "a", K_LOCAL, 1, 23, 17},
    // A call through a pointer is a call, written `(*f)(x)` or `f(x)`.
    {"pointer call", DIRECT, "dispatch", K_FN, CALL, "handler", K_GLOBAL, 2, 6, 6},
    {"member pointer call", DIRECT, "dispatch", K_FN, CALL, "run", K_UMEMBER, 2, 10, 19},
    // A bare `(handler)(v)` reads as the cast `(T)(v)` too: it stays a use.
    {"bare parentheses", DIRECT, "dispatch", K_FN, USE, "handler", K_GLOBAL, 1, 9, 5},
    // What an expansion references stands where the invocation starts, also when the
    // invocation runs over two lines.
    {"expansion place", DIRECT, "expand", K_FN, CALL, "sink", K_UFN, 2, 9, 12},
    {"expansion place", DIRECT, "expand", K_FN, USE, "CALL2", K_MACRO, 1, 9, 12},
    {"expansion place", DIRECT, "expand", K_FN, USE, "v", 0, 4, 11, 15},
    // An invocation reports the macros its own text names; INNER, named only by OUTER's
    // value, is not reported.
    {"macro in macro", DIRECT, "expand", K_FN, USE, "OUTER", K_MACRO, 1, 11, 15},
    {"macro in macro", DIRECT, "expand", K_FN, USE, "INNER", K_MACRO, 0, 0, 0},
    // A name in inactive code is looked up by its name alone, so `n` of the skipped
    // function meets the member made for `s->n`.
    {"inactive", DIRECT, "inactive.c", K_FILE, INACTIVE_USE, "n", K_UMEMBER, 2, 9, 18},
    {"inactive", DIRECT, "old_count", 0, 0, nullptr, 0, 0, 0, 0},
    // The parameter types of a prototype are type references of the function.
    {"prototype types", DIRECT, "t_close", K_UFN, TYPED, "T", K_USTRUCT, 1, 4, 19},
    {"prototype types", DIRECT, "t_flush", K_UFN, TYPED, "Tt", K_TYPEDEF, 1, 6, 12},
    {"prototype types", DIRECT, "t_flush", K_UFN, TYPED, "U", K_STRUCT, 1, 6, 26},
    {"prototype types", DIRECT, "t_open", K_UFN, TYPED, "T", K_USTRUCT, 1, 8, 18},
    // A struct definition is recorded with Declare; its kind tells it is defined.
    {"struct definition", DIRECT, "types.c", K_FILE, DECLARE, "U", K_STRUCT, 1, 1, 7},
    {"struct definition", DIRECT, "types.c", K_FILE, DEFINE, "U", 0, 0, 0, 0},
    // Direct mode applies no compiler definition, so GNU C words are misread where they
    // follow the declared name (`int counted __attribute__((unused))`); before a declaration
    // or inside a struct head they read as unknown macros' invocations. Project mode with
    // the GCC definition reads them all right.
    {"direct GNU C", DIRECT, "__attribute__", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"direct GNU C", DIRECT, "slow", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"direct GNU C", DIRECT, "__packed__", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"direct GNU C", DIRECT, "wire", K_STRUCT, 0, nullptr, 0, 1, 0, 0},
    {"direct GNU C", DIRECT, "counted", K_GLOBAL, 0, nullptr, 0, 0, 0, 0},
    {"project GNU C", PROJECT, "slow", K_FN, CALLBY, "fast", K_FN, 1, 13, 11},
    {"project GNU C", PROJECT, "wire", K_STRUCT, 0, nullptr, 0, 1, 0, 0},
    {"project GNU C", PROJECT, "__attribute__", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"project GNU C", PROJECT, "__packed__", 0, 0, nullptr, 0, 0, 0, 0},
    {"project GNU C", PROJECT, "counted", K_GLOBAL, 0, nullptr, 0, 1, 0, 0},
    // `?:` in #if as in C.
    {"conditional", DIRECT, "c_only", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"conditional", DIRECT, "cpp_only", 0, 0, nullptr, 0, 0, 0, 0},
    {"conditional", DIRECT, "chosen", K_FN, 0, nullptr, 0, 1, 0, 0},
    // #include_next goes on in the include folders after the one the wrapper header was
    // found in (next/first, then next/second), also where the wrapper is the file analysed.
    {"include_next", DIRECT, "has_size_max", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"include_next", DIRECT, "no_size_max", 0, 0, nullptr, 0, 0, 0, 0},
    {"include_next", DIRECT, "one", K_FN, CALL, "UINT64_C", 0, 0, 0, 0},
    {"include_next", DIRECT, "one", K_FN, USE, "UINT64_C", K_UMACRO, 1, 10, 11},
    {"include_next", DIRECT, "WRAPPER_SEES_SIZE_MAX", K_MACRO, 0, nullptr, 0, 1, 0, 0},
    // In a file that no include folder finds by that name it searches as #include does.
    {"include_next", DIRECT, "plain_next_finds", K_FN, 0, nullptr, 0, 1, 0, 0},
    // The compiler's limits.h includes its syslimits.h from its own folder, whose
    // #include_next of limits.h enters the compiler's again, which goes on to the
    // system's: all three take effect, in the first file and in the next (cache replays).
    {"include_next beside", DIRECT, "path_max_defined", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"include_next beside", DIRECT, "path_max_missing", 0, 0, nullptr, 0, 0, 0, 0},
    {"include_next beside", DIRECT, "limits_complete", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"include_next beside", DIRECT, "path_max_defined2", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"include_next beside", DIRECT, "path_max_missing2", 0, 0, nullptr, 0, 0, 0, 0},
    {"include_next beside", DIRECT, "limits_complete2", K_FN, 0, nullptr, 0, 1, 0, 0},
    // The GCC definition's __has_ operators answer as GCC 12 does (it has no
    // __has_feature); __has_include searches as #include does, from the file asking (a
    // header's own folder for "..."), __has_include_next from the folder after its own.
    {"__has_", PROJECT, "operators_defined", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "feature_defined", 0, 0, nullptr, 0, 0, 0, 0},
    {"__has_", PROJECT, "headers_found", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "missing_found", 0, 0, nullptr, 0, 0, 0, 0},
    {"__has_", PROJECT, "missing_not_found", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "sibling_from_here", 0, 0, nullptr, 0, 0, 0, 0},
    {"__has_", PROJECT, "found_by_macro", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "sibling_seen", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "next_found", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "next_wrongly_found", 0, 0, nullptr, 0, 0, 0, 0},
    {"__has_", PROJECT, "header_builtin", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "c_builtins", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "attributes", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "c_attribute_values", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "cpp_values", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"__has_", PROJECT, "c_builtin_in_cpp", 0, 0, nullptr, 0, 0, 0, 0},
    // The built-in branch is taken: no fallback function and no call to it.
    {"__has_", PROJECT, "default_swab32", 0, 0, nullptr, 0, 0, 0, 0},
    {"__has_", PROJECT, "swap_user", K_FN, CALL, "default_swab32", 0, 0, 0, 0},
    // _Pragma("...") is a pragma, written in the text or by a macro: no entity, and the
    // declaration after it keeps its name and place.
    {"_Pragma", DIRECT, "_Pragma", 0, 0, nullptr, 0, 0, 0, 0},
    {"_Pragma", DIRECT, "pragma.c", K_FILE, DECLARE, "after_pragma", K_UFN, 1, 1, 35},
    {"_Pragma", DIRECT, "after_macro", K_UFN, 0, nullptr, 0, 1, 0, 0},
    {"_Pragma", DIRECT, "after_lines", K_FN, 0, nullptr, 0, 1, 0, 0},
    // A name that is no macro known here, before the declared name, is not the name.
    {"unknown macro", DIRECT, "after_invocation", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "MACRO", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "exported", K_UFN, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "API_FUNC", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "pointer_after", K_STATIC, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "ATTRIBUTE", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "Name", K_STRUCT, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "Name", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "Aligned", K_STRUCT, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "ALIGNED", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "Widget", K_CLASS, PUBLIC_BASE, "Window", K_CLASS, 1, 17, 35},
    {"unknown macro", DIRECT, "core", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "Frame", K_CLASS, PUBLIC_BASE, "Window", K_CLASS, 1, 6, 38},
    {"unknown macro", DIRECT, "WXDLLIMPEXP_CORE", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "Final", K_CLASS, PUBLIC_BASE, "Window", K_CLASS, 1, 9, 27},
    {"unknown macro", DIRECT, "Moved", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    // The name directly before the parameter list is declared, whatever the case of a
    // word or a word's argument list before it; words after the list stay unread.
    {"unknown macro", DIRECT, "formatted", K_STATIC, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "ATTR", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "lower_attr", K_STATIC, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "internal_function", 0, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "trailing", K_UFN, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "PRINTF_LIKE", 0, 0, nullptr, 0, 0, 0, 0},
    // A word before a class key and its body is no declarator.
    {"unknown macro", DIRECT, "Unk2", K_STRUCT, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "inside", K_MEMBER, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "unk_ptr", K_UOBJECT, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "UNK", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "plain_field", K_MEMBER, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "BEGIN_UNK", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"unknown macro", DIRECT, "RecAlias", K_TYPEDEF, 0, nullptr, 0, 1, 0, 0},
    {"unknown macro", DIRECT, "rec_field", K_MEMBER, 0, nullptr, 0, 1, 0, 0},
    // An old-style definition still takes its parameter declarations.
    {"old style", DIRECT, "old_style", K_FN, DEFINE, "b", 0, 2, 17, 6},
    // Function pointers are objects named by their declarator, not by the return type.
    {"function pointer", DIRECT, "read", K_MEMBER, 0, nullptr, 0, 1, 0, 0},
    {"function pointer", DIRECT, "fnptr.c", K_FILE, DEFINE, "fallback", K_GLOBAL, 1, 9, 16},
    {"function pointer", DIRECT, "ssize_t", 0, 0, nullptr, 0, 1, 0, 0},
    {"function pointer", DIRECT, "size_t", 0, 0, nullptr, 0, 1, 0, 0},
    {"function pointer", DIRECT, "through", K_FN, CALL, "fallback", K_GLOBAL, 1, 13, 40},
    // Calls through a bare name in parentheses given two arguments, and through an
    // indexed array of pointers.
    {"callee", DIRECT, "run_all", K_FN, CALL, "step", K_UFN, 1, 8, 14},
    {"callee", DIRECT, "run_all", K_FN, CALL, "apply_fns", K_GLOBAL, 1, 9, 15},
    {"callee", DIRECT, "run_all", K_FN, USE, "i", K_LOCAL, 1, 9, 25},
    // A cast of a conditional with a comma in it, and of a lone number, stay casts.
    {"callee", DIRECT, "cast_of_conditional", K_FN, CALL, "u8", 0, 0, 0, 0},
    // A name known as a type is never called, even with a comma expression after it; one
    // known as a function is, even with one argument.
    {"callee", DIRECT, "comma_cast", K_FN, CALL, "TMS", 0, 0, 0, 0},
    {"callee", DIRECT, "comma_cast", K_FN, USE, "TMS", K_TYPEDEF, 1, 24, 13},
    {"callee", DIRECT, "comma_cast", K_FN, CALL, "direct", K_UFN, 1, 25, 10},
    // A member defined outside its class stays the class's member when the file declared
    // an object of the class before (the class is in a header this file does not see).
    {"out-of-line member", DIRECT, "act", 0, 0, nullptr, 0, 1, 0, 0},
    {"out-of-line member", DIRECT, "act", K_MEMFN, DEFINEIN, "Knob", K_CLASS, 1, 3, 5},
    {"out-of-line member", DIRECT, "turn", 0, 0, nullptr, 0, 1, 0, 0},
    {"out-of-line member", DIRECT, "turn", K_MEMFN, DEFINEIN, "Knob", K_CLASS, 1, 6, 5},
    // Overloads that differ only in const stay two, each declaration with its definition,
    // also after an elaborated `class Knob const *`.
    {"const overload", DIRECT, "find", K_MEMFN, CLASS_DECLAREIN, "Knob", K_CLASS, 1, 6, 10},
    {"const overload", DIRECT, "find", K_MEMCONSTFN, CLASS_DECLAREIN, "Knob", K_CLASS, 1, 7, 16},
    {"const overload", DIRECT, "first", K_MEMFN, CLASS_DECLAREIN, "Knob", K_CLASS, 1, 8, 10},
    {"const overload", DIRECT, "first", K_MEMCONSTFN, CLASS_DECLAREIN, "Knob", K_CLASS, 1, 9, 16},
    {"const overload", DIRECT, "as_knob", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"const overload", DIRECT, "as_knob", K_MEMCONSTFN, 0, nullptr, 0, 1, 0, 0},
    // A friend defined in its class is a function of the file and a friend of the class.
    {"friend definition", DIRECT, "operator==", K_MEMFN, 0, nullptr, 0, 0, 0, 0},
    {"friend definition", DIRECT, "operator==", K_FN, DEFINEIN, "outofline.h", K_HEADER, 1, 12, 16},
    {"friend definition", DIRECT, "Knob", K_CLASS, FRIEND, "operator==", K_FN, 1, 12, 16},
    {"friend definition", DIRECT, "Knob", K_CLASS, FRIEND, "knob_level", K_FN, 1, 13, 15},
    // C++11 attribute sequences before a declaration, a parameter or a statement are
    // passed over.
    {"attribute sequence", DIRECT, "old_turn", K_MEMCONSTFN, CLASS_DECLAREIN, "Knob", K_CLASS, 1, 14, 35},
    {"attribute sequence", DIRECT, "old_turn", K_MEMCONSTFN, DEFINE, "kept", K_LOCAL, 1, 11, 25},
    {"attribute sequence", DIRECT, "checked", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"attribute sequence", DIRECT, "deprecated", 0, 0, nullptr, 0, 0, 0, 0},
    {"attribute sequence", DIRECT, "nodiscard", 0, 0, nullptr, 0, 0, 0, 0},
    {"attribute sequence", DIRECT, "maybe_unused", 0, 0, nullptr, 0, 0, 0, 0},
    // An include written with a macro that does not expand names no file: the macro is
    // referenced. One that expands is followed.
    {"macro include", DIRECT, "LUA_USER_H", K_UFILE, 0, nullptr, 0, 0, 0, 0},
    {"macro include", DIRECT, "MALLOCX_ARENA.c", 0, 0, nullptr, 0, 0, 0, 0},
    {"macro include", DIRECT, "macroinc.c", K_FILE, INACTIVE_USE, "LUA_USER_H", K_UMACRO, 1, 2, 0},
    {"macro include", DIRECT, "macroinc.c", K_FILE, USE, "MALLOCX_ARENA", K_UMACRO, 1, 4, 0},
    {"macro include", DIRECT, "macroinc.c", K_FILE, INCLUDE, "helpers.h", 0, 1, 6, 0},
    // Conversion operators are spelt with a blank after `operator`, to any type.
    {"conversion", DIRECT, "operator bool", K_PUBCONSTFN, 0, nullptr, 0, 1, 0, 0},
    {"conversion", DIRECT, "operator const char *", K_PUBCONSTFN, 0, nullptr, 0, 1, 0, 0},
    {"conversion", DIRECT, "operator wxString", K_PUBCONSTFN, 0, nullptr, 0, 1, 0, 0},
    {"conversion", DIRECT, "operatorbool", 0, 0, nullptr, 0, 0, 0, 0},
    // The `::` of a conversion's type qualifies no name.
    {"conversion", DIRECT, "operator std::string", K_MEMCONSTFN, 0, nullptr, 0, 1, 0, 0},
    {"conversion", DIRECT, "operator std", 0, 0, nullptr, 0, 0, 0, 0},
    // The GCC definition sets the language's own macros (__STDC_VERSION__ in C,
    // __cplusplus at GCC's value in C++), and its built-in functions are no calls.
    {"GCC definition", PROJECT, "too_old", 0, 0, nullptr, 0, 0, 0, 0},
    {"GCC definition", PROJECT, "cplusplus_in_c", 0, 0, nullptr, 0, 0, 0, 0},
    {"GCC definition", PROJECT, "modern", K_FN, 0, nullptr, 0, 1, 0, 0},
    {"GCC definition", PROJECT, "c_version_in_cpp", 0, 0, nullptr, 0, 0, 0, 0},
    {"GCC definition", PROJECT, "stop", K_FN, CALL, "__builtin_unreachable", 0, 0, 0, 0},
    {"GCC definition", PROJECT, "stop", K_FN, CALL, "__sync_fetch_and_add", 0, 0, 0, 0},
    {"GCC definition", PROJECT, "stop", K_FN, USE, "__builtin_unreachable", K_UMACRO, 1, 14, 8},
    {"GCC definition", PROJECT, "stop", K_FN, USE, "counter", K_GLOBAL, 1, 15, 11},
    // A member's declaration and its definition spelt differently are one function: none
    // stays declared only (the long names are checked below).
    {"one long name", DIRECT, "ln_a", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"one long name", DIRECT, "ln_a", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_b", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_c", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_d", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_e", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_g", K_MEMFN, 0, nullptr, 0, 2, 0, 0},
    {"one long name", DIRECT, "ln_g", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_h", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_m", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_q", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_fn", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    // An unnamed parameter of a typedef type declares no parameter named by the type.
    {"one long name", DIRECT, "Col", K_PARAM, 0, nullptr, 0, 0, 0, 0},
    {"one long name", DIRECT, "ln_fn", K_MEMFN, DEFINE, "cb", K_PARAM, 1, 12, 22},
    // A friend that is a member of another class: the befriending class refers to it, and
    // the other class gets nothing.
    {"friend member", DIRECT, "Tipper", K_CLASS, FRIEND, "tip", K_PUBFN, 1, 21, 16},
    {"friend member", DIRECT, "Wid", K_CLASS, FRIEND, "tip", 0, 0, 0, 0},
    {"friend member", DIRECT, "tip", 0, 0, nullptr, 0, 1, 0, 0},
    // Of a class the file does not see: an unknown member of it for each overload.
    {"friend member", DIRECT, "Tipper2", K_CLASS, FRIEND, "tip2", K_UMEMBER, 2, 23, 27},
    {"friend member", DIRECT, "tip2", K_UFN, 0, nullptr, 0, 0, 0, 0},
    // The qualifier of an out-of-line definition on a line of its own: the definition
    // stands at the name.
    {"qualifier line", DIRECT, "Wid", K_CLASS, DEFINE, "lnf", K_MEMCONSTFN, 1, 15, 0},
    // A pointer-to-member parameter of types the file does not know.
    {"member pointer parameter", DIRECT, "run_member", K_FN, DEFINE, "fn", K_PARAM, 1, 16, 20},
    {"member pointer parameter", DIRECT, "run_member", K_FN, USE, "fn", K_PARAM, 1, 16, 50},
    {"member pointer parameter", DIRECT, "run_member", K_FN, DEFINE, "R", 0, 0, 0, 0},
    // An unclosed `[[` (also made by a macro) ends with its declaration or statement; an
    // attribute after the type is passed over and none of its words is recorded.
    {"unclosed [[", DIRECT, "attr_before", K_GLOBAL, 0, nullptr, 0, 1, 0, 0},
    {"unclosed [[", DIRECT, "attr_f", 0, 0, nullptr, 0, 0, 0, 0},
    {"unclosed [[", DIRECT, "attr_g", K_UFN, 0, nullptr, 0, 1, 0, 0},
    {"unclosed [[", DIRECT, "AttrX", K_CLASS, 0, nullptr, 0, 1, 0, 0},
    {"unclosed [[", DIRECT, "attr_after", K_GLOBAL, 0, nullptr, 0, 1, 0, 0},
    {"unclosed [[", DIRECT, "attr_h", 0, 0, nullptr, 0, 0, 0, 0},
    {"unclosed [[", DIRECT, "attr_last", K_GLOBAL, 0, nullptr, 0, 1, 0, 0},
    {"unclosed [[", DIRECT, "attr_body", K_FN, DEFINE, "attr_y", K_LOCAL, 1, 0, 0},
    {"unclosed [[", DIRECT, "attr_x", 0, 0, nullptr, 0, 0, 0, 0},
    {"unclosed [[", DIRECT, "attr_end", K_GLOBAL, 0, nullptr, 0, 1, 0, 0},
    {"attribute after the type", DIRECT, "attr_pos", K_GLOBAL, 0, nullptr, 0, 1, 0, 0},
    {"attribute after the type", DIRECT, "gnu", 0, 0, nullptr, 0, 0, 0, 0},
    {"attribute after the type", DIRECT, "unused", 0, 0, nullptr, 0, 0, 0, 0},
    // A call through a member calls the member (here one the file does not know), never a
    // function of the same name outside the struct; in a class the class's member is met.
    {"member call", DIRECT, "use", K_FN, CALL, "cmp", K_STATIC, 0, 0, 0},
    {"member call", DIRECT, "use", K_FN, CALL, "cmp", K_UMEMBER, 4, 8, 14},
    {"member call", DIRECT, "use", K_FN, CALL, "free", K_UFN, 0, 0, 0},
    {"member call", DIRECT, "use", K_FN, CALL, "free", K_UMEMBER, 1, 7, 11},
    {"member call", DIRECT, "same", K_MEMFN, CALL, "cmp", K_PUBFN, 1, 4, 32},
    // A name declared in a block, or in the header of a `for`, is gone when it ends.
    {"block scope", DIRECT, "in_block", K_FN, CALL, "t", K_FN, 1, 17, 11},
    {"block scope", DIRECT, "in_block", K_FN, USE, "t", K_LOCAL, 1, 15, 15},
    {"block scope", DIRECT, "in_for", K_FN, CALL, "t", K_FN, 1, 23, 11},
    // A member reached in parentheses, or after `*` and an object in parentheses, is called.
    {"member in parentheses", DIRECT, "call_member", K_FN, CALL, "fn", K_UMEMBER, 5, 29, 20},
    {"member in parentheses", DIRECT, "call_member", K_FN, USE, "fn", 0, 0, 0, 0},
    // A static function used as a value before its definition: its uses and calls are the
    // function's, as after a prototype, and nothing else is made for its name.
    {"used before definition", DIRECT, "pick", K_FN, CALL, "on_event", K_STATIC, 1, 35, 15},
    {"used before definition", DIRECT, "pick", K_FN, USE, "on_event", K_STATIC, 1, 34, 13},
    {"used before definition", DIRECT, "on_event", 0, 0, nullptr, 0, 1, 0, 0},
};

// Long names as the locator, the class browser and the reports show them: one form for the
// words of a type, the class key and the member's own class left out, `(void)` as `()` in
// C++ but not in C, the types of a function pointer's parameters written out.
struct AccLongName {
    const char *name;
    int kind;
    const char *longName;
};
const AccLongName acc_longNames[] = {
    {"ln_a", K_MEMFN, "ln_a(Col)"},
    {"ln_b", K_MEMFN, "ln_b()"},
    {"ln_c", K_MEMFN, "ln_c(unsigned int)"},
    {"ln_d", K_MEMFN, "ln_d(Rec &)"},
    {"ln_e", K_MEMFN, "ln_e(ID)"},
    {"ln_g", K_MEMFN, "ln_g()"},
    {"ln_g", K_MEMFN, "ln_g(Col)"},
    {"ln_h", K_MEMFN, "ln_h(long int)"},
    {"ln_m", K_MEMFN, "ln_m(unsigned long long int,short int,signed char,long double)"},
    {"ln_q", K_MEMFN, "ln_q(const char *,const Col &,Rec *)"},
    {"ln_fn", K_MEMFN, "ln_fn(int (*)(unsigned int,Col))"},
    {"lnf", K_MEMCONSTFN, "lnf()"},
    {"run_member", K_FN, "run_member(R (T::*)(int),T *)"},
    {"run_proto", K_UFN, "run_proto(R (T::*)(int),T *,R (*[])(char))"},
    {"lnc_void", K_FN, "lnc_void(void)"},
    {"lnc_empty", K_UFN, "lnc_empty()"},
};

TEST(Accuracy, LongNamesReadBackThroughTheQueryLayer)
{
    AccDatabases &d = acc_databases();
    ASSERT_TRUE(d.built) << d.failure;
    qyInit();
    ASSERT_EQ(qyDbOpen(d.db[DIRECT].c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    for (const AccLongName &l : acc_longNames) {
        bool found = false;
        std::string seen;
        for (VdbfEntity *e : acc_entities(l.name, l.kind)) {
            const char *longName = qyEntityLongname(e);
            found = found || (longName && std::string(longName) == l.longName);
            seen += std::string(" ") + (longName ? longName : "(none)");
        }
        EXPECT_TRUE(found) << l.longName << ": have" << seen;
    }
    // A parameter's type reads as its function's long name shows it.
    std::vector<VdbfEntity *> fn = acc_entities("fn", K_PARAM);
    ASSERT_EQ(fn.size(), 1u);
    const char *type = qyEntityTypetext(fn[0]);
    EXPECT_STREQ(type ? type : "", "R (T::*)(int)");
    qyDbClose();
}

// Checks each fact of the table against the two databases.
template <size_t N>
void acc_expectFacts(const AccFact (&facts)[N])
{
    AccDatabases &d = acc_databases();
    ASSERT_TRUE(d.built) << d.failure;
    qyInit();
    for (int db : {DIRECT, PROJECT}) {
        ASSERT_EQ(qyDbOpen(d.db[db].c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
        for (const AccFact &f : facts) {
            if (f.db != db)
                continue;
            std::vector<VdbfEntity *> found = acc_entities(f.entity, f.entityKind);
            if (!f.refKind) {
                EXPECT_EQ((int)found.size(), f.count) << f.item << ": " << f.entity;
                continue;
            }
            EXPECT_EQ(found.size(), 1u) << f.item << ": " << f.entity;
            if (found.size() != 1)
                continue;
            std::vector<AccRef> refs = acc_references(found[0], f.refKind, f.other, f.otherKind);
            EXPECT_EQ((int)refs.size(), f.count)
                << f.item << ": " << f.entity << " " << vdbrKindName(f.refKind) << " " << f.other;
            if (f.line) {
                bool at = false;
                for (const AccRef &r : refs)
                    at = at || (r.line == f.line && r.column == f.column);
                EXPECT_TRUE(at) << f.item << ": " << f.entity << " " << vdbrKindName(f.refKind)
                                << " " << f.other << " at " << f.line << ":" << f.column;
            }
        }
        qyDbClose();
    }
}

TEST(Accuracy, FactsReadBackThroughTheQueryLayer)
{
    acc_expectFacts(acc_facts);
}

// What a view shows for the header's static function: it is called, and its callers.
TEST(Accuracy, HeaderStaticFunctionShowsItsCallers)
{
    AccDatabases &d = acc_databases();
    ASSERT_TRUE(d.built) << d.failure;
    qyInit();
    ASSERT_EQ(qyDbOpen(d.db[DIRECT].c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    std::vector<VdbfEntity *> helper = acc_entities("clamp_low", K_STATIC);
    ASSERT_EQ(helper.size(), 1u);
    EXPECT_EQ((int)qyEntityKind(qyEntityFile(helper[0]))->kind, K_HEADER);
    LsList *calls = lsNew();
    lsAdd(calls, LS_LAST, qyKindLookup(CALL));
    EXPECT_TRUE(qyEntityHasRelation(helper[0], calls, 1));
    EXPECT_TRUE(qyEntityIsUsed(helper[0]));
    lsDestroy(calls);
    // The code file's own static function is not joined with the other file's `own`.
    EXPECT_EQ(acc_entities("own", 0).size(), 2u);
    qyDbClose();
}

// The system headers of this machine in a project with the compiler's folders and the GCC
// definition, as GCC searches them: the compiler's limits.h reaches the C library's (its
// syslimits.h's #include_next enters it again), and <sys/stat.h> reads the kernel's
// linux/stat.h that its bits/statx.h asks for with __has_include. Two files, so that the
// second goes through the include cache.
TEST(Accuracy, SystemHeadersAsGccReadsThem)
{
    std::string gccInclude;
    for (const char *version : {"14", "13", "12", "11", "10"}) {
        std::string dir = std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include";
        if (fs::exists(dir + "/limits.h") && fs::exists(dir + "/syslimits.h")) {
            gccInclude = dir;
            break;
        }
    }
    if (gccInclude.empty() || !fs::exists("/usr/include/limits.h") || !fs::exists("/usr/include/linux/stat.h"))
        GTEST_SKIP() << "no GCC limits.h and C library headers here";
    vlktest::TempDir tmp("vlk_syshdr_");
    for (const char *suffix : {"", "2"}) {
        std::ofstream(tmp.dir / (std::string("sys") + suffix + ".c"))
            << "#define _GNU_SOURCE\n#include <limits.h>\n#include <sys/stat.h>\n"
               "#ifdef PATH_MAX\nint path_max_defined"
            << suffix << "(void) { return PATH_MAX; }\n#endif\n"
                         "#if defined _POSIX_ARG_MAX && defined _LIBC_LIMITS_H_ && defined CHAR_BIT\n"
                         "int limits_complete"
            << suffix << "(void) { return 0; }\n#endif\n"
                         "#ifdef _GCC_NEXT_LIMITS_H\nint next_limits_left"
            << suffix << "(void) { return 0; }\n#endif\n"
                         "#ifdef _LINUX_STAT_H\nint kernel_stat_read"
            << suffix << "(void) { return 0; }\n#endif\n";
    }
    std::string db = (tmp.dir / "sys.vdb").string();
    {
        std::ofstream project(tmp.dir / "sys.vdc");
        project << "Compiler:GCC Linux x86-64\nLanguage:2\nLanguageExtC:c h\nLanguageExtCpp:cpp\n";
        for (const std::string &dir : {gccInclude, std::string("/usr/local/include"),
                                       std::string("/usr/include/x86_64-linux-gnu"), std::string("/usr/include")})
            project << "Includes:" << dir << "\n";
        project << "Sources:" << (tmp.dir / "sys.c").string() << "\nSources:" << (tmp.dir / "sys2.c").string()
                << "\nDbFilename:" << db << "\nAnalyzeIncludecache:True\n";
    }
    vlktest::RunOptions o;
    o.program = std::string(VLK_BIN_DIR) + "/vlkc";
    vlktest::Outcome r = vlktest::run({"-q", "-vdc", (tmp.dir / "sys.vdc").string()}, o);
    ASSERT_EQ(r.code, 0) << r.out;
    qyInit();
    ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    for (const char *suffix : {"", "2"}) {
        for (const char *name : {"path_max_defined", "limits_complete", "kernel_stat_read"})
            EXPECT_EQ(acc_entities(std::string(name) + suffix, K_FN).size(), 1u) << name << suffix;
        EXPECT_EQ(acc_entities(std::string("next_limits_left") + suffix, 0).size(), 0u) << suffix;
    }
    qyDbClose();
}

// An unclosed `[[` is said where it starts, once each.
TEST(Accuracy, UnclosedAttributeIsSaid)
{
    AccDatabases &d = acc_databases();
    ASSERT_TRUE(d.built) << d.failure;
    for (int line : {1, 4, 6})
        EXPECT_NE(d.output[DIRECT].find("### Warning: \"[[\" is never closed: skipped to the end of its declaration or "
                                        "statement\n    in file '" +
                                        std::string(VLK_TEST_DATA) + "/accuracy/attrs.cpp', line " + std::to_string(line) + "\n"),
                  std::string::npos)
            << line << d.output[DIRECT];
}

// The limits met by generated sources: each is said with its file and line, what was read
// before it is kept (a definition stays a definition with its first parameters), and
// nothing past it becomes an entity. The include chain stops at 200 levels as GCC's does
// (h198.h's include of h199.h is the one skipped); a header that includes itself with no
// guard (twice: no doubling at each level) is said once, however often it is included; one
// with a guard, also one that counts its passes, is read as GCC reads it and not said.
TEST(Accuracy, LimitsAreSaidAndWhatWasReadIsKept)
{
    vlktest::TempDir tmp("vlk_limits_");
    const int params = 50003, declarators = 100003;
    {
        std::ofstream kr(tmp.dir / "kr.c");
        kr << "int kr_before;\nint kr(";
        for (int i = 0; i < params; ++i)
            kr << (i ? "," : "") << "p" << i;
        kr << ")\n";
        for (int i = 0; i < params; ++i)
            kr << "int p" << i << ";\n";
        kr << "{ return p0; }\nint kr_after;\n";
        std::ofstream ansi(tmp.dir / "ansi.c");
        ansi << "int ansi(";
        for (int i = 0; i < params; ++i)
            ansi << (i ? "," : "") << "int q" << i;
        ansi << ") { return q0; }\nint ansi_after;\n";
        std::ofstream many(tmp.dir / "many.c");
        many << "int many_first,\n";
        for (int i = 0; i < declarators; ++i)
            many << "d" << i << (i % 1000 == 999 ? ",\n" : ",");
        many << "d_last;\nint many_after;\n";
    }
    for (int i = 0; i < 210; ++i)
        std::ofstream(tmp.dir / ("h" + std::to_string(i) + ".h"))
            << "#define D" << i << " 1\n#include \"h" << i + 1 << ".h\"\n";
    std::ofstream(tmp.dir / "h210.h") << "#define D210 1\n";
    std::ofstream(tmp.dir / "self.h") << "#define SELF_SEEN 1\n#include \"self.h\"\n#include \"self.h\"\n";
    // A guard that counts its passes: read three times, as the compiler reads it.
    std::ofstream(tmp.dir / "count.h") << "#if !(defined C1 && defined C2 && defined C3)\n#ifdef C2\n#define C3\n#endif\n"
                                          "#ifdef C1\n#define C2\n#endif\n#define C1\n#include \"count.h\"\n#endif\n";
    std::ofstream(tmp.dir / "guarded.h") << "#ifndef GUARDED_H\n#define GUARDED_H\n#include \"guarded.h\"\n#endif\n";
    std::ofstream(tmp.dir / "deep.c") << "#include \"h0.h\"\n#include \"self.h\"\n#include \"self.h\"\n"
                                         "#include \"guarded.h\"\n#include \"count.h\"\n#ifdef C3\nint counted_three;\n#endif\n"
                                         "#ifdef D198\nint reached_198;\n#endif\n#ifdef D199\nint reached_199;\n#endif\n"
                                         "#ifdef SELF_SEEN\nint self_seen;\n#endif\n";
    std::ofstream(tmp.dir / "deep2.c") << "#include \"self.h\"\n#include \"h0.h\"\n"
                                          "#ifdef D198\nint reached_198_again;\n#endif\n";
    std::string db = (tmp.dir / "limits.vdb").string();
    vlktest::RunOptions o;
    o.program = std::string(VLK_BIN_DIR) + "/vlkc";
    o.cwd = tmp.dir.string();
    o.captureErr = true;
    vlktest::Outcome r = vlktest::run({"-q", "-db", db, "kr.c", "ansi.c", "many.c", "deep.c", "deep2.c"}, o);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // The warnings go to standard error.
    r.out = r.err;
    const std::string dir = tmp.dir.string() + "/";
    auto said = [&](const std::string &text, const std::string &file, int line) {
        std::string w = "### Warning: " + text + "\n    in file '" + file + "', line " + std::to_string(line) + "\n";
        size_t at = r.out.find(w);
        return at != std::string::npos && r.out.find(w, at + 1) == std::string::npos;
    };
    EXPECT_TRUE(said("more than 50000 parameters: the rest of the list is skipped", dir + "kr.c", 2)) << r.out;
    EXPECT_TRUE(said("more than 50000 parameters: the rest of the list is skipped", dir + "ansi.c", 1)) << r.out;
    EXPECT_TRUE(said("more than 100000 declarators in one declaration: the rest is skipped", dir + "many.c", 101)) << r.out;
    EXPECT_TRUE(said("#include nested 200 deep, the limit: the include of '" + dir + "h199.h' is skipped",
                     dir + "h198.h", 2))
        << r.out;
    EXPECT_TRUE(said("'" + dir + "self.h' includes itself with no include guard: at 200 levels of nesting, the "
                                 "limit, the include is skipped",
                     dir + "self.h", 2))
        << r.out;
    EXPECT_EQ(r.out.find("guarded.h' includes itself"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("count.h' includes itself"), std::string::npos) << r.out;
    qyInit();
    ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    struct Count {
        const char *name;
        int kind;
        size_t count;
    } counts[] = {
        {"kr", K_FN, 1},
        {"p49999", 0, 1},
        {"p50000", 0, 0},
        {"kr_before", K_GLOBAL, 1},
        {"kr_after", K_GLOBAL, 1},
        {"ansi", K_FN, 1},
        {"q49999", 0, 1},
        {"q50000", 0, 0},
        {"ansi_after", K_GLOBAL, 1},
        {"many_first", K_GLOBAL, 1},
        {"d99998", K_GLOBAL, 1},
        {"d99999", 0, 0},
        {"d_last", 0, 0},
        {"many_after", K_GLOBAL, 1},
        {"reached_198", K_GLOBAL, 1},
        {"reached_199", 0, 0},
        {"self_seen", K_GLOBAL, 1},
        {"reached_198_again", K_GLOBAL, 1},
        {"counted_three", K_GLOBAL, 1},
    };
    for (const Count &c : counts)
        EXPECT_EQ(acc_entities(c.name, c.kind).size(), c.count) << c.name;
    std::vector<VdbfEntity *> kr = acc_entities("kr", K_FN);
    ASSERT_EQ(kr.size(), 1u);
    // An old-style parameter is defined by its name in the list and by its declaration.
    EXPECT_EQ(acc_references(kr[0], DEFINE, "p49999", 0).size(), 2u);
    qyDbClose();
}


// ---------------------------------------------------------------- names of blocks and declarators
// scopes.c as GCC sees its names: a block's name hides the same name outside the block
// from its declarator's end to the block's end, its own initializer included; the type
// words of a declaration name what they name before any of its declarators exists; locals
// of one name in blocks of one function are one Local Object when their types are the same
// and one each otherwise.

struct ScopeDatabase {
    vlktest::TempDir tmp{"vlk_scopes_"};
    std::string db = (tmp.dir / "scopes.vdb").string();
    std::string failure;
    explicit ScopeDatabase(const char *source = "scopes.c")
    {
        vlktest::RunOptions o;
        o.program = std::string(VLK_BIN_DIR) + "/vlkc";
        o.cwd = std::string(VLK_TEST_DATA) + "/accuracy";
        o.captureErr = true;
        vlktest::Outcome r = vlktest::run({"-q", "-db", db, source}, o);
        if (r.code != 0)
            failure = r.out + r.err;
    }
};

// The places of an entity's references of one kind, "line:column" in ascending order.
std::string scope_places(VdbfEntity *entity, int refKind)
{
    LsList *kinds = lsNew();
    lsAdd(kinds, LS_LAST, qyKindLookup(refKind));
    LsList *list = nullptr;
    qyReferenceList(entity, kinds, nullptr, &list);
    std::vector<std::pair<int, int>> at;
    lsSetPos(list, LS_FIRST);
    while (lsHasCurrent(list)) {
        void *p = nullptr;
        lsGet(list, LS_CURRENT, &p);
        lsSetPos(list, LS_NEXT);
        QyReference *r = static_cast<QyReference *>(p);
        at.push_back({r->line, r->column});
    }
    qyReferenceListDestroy(list);
    lsDestroy(kinds);
    return acc_placesText(std::move(at));
}

// One name of scopes.c: the one entity of its name, kind and type in its parent, of
// `count` of that name and kind there; where it is defined and used; the type it is Typed
// by (every Typed reference goes to that entity, of that kind), unless typedBy is null.
struct ScopeName {
    const char *parent;
    const char *name;
    int kind;
    const char *type;
    int count;
    const char *defines;
    const char *uses;
    const char *typedBy;
    int typedKind;
};

const ScopeName scope_names[] = {
    // A block's local takes the uses in the block after its declarator; the parameter
    // those before it and after the block. The block's and the loop's `int p` are one local.
    {"shadow", "p", K_PARAM, "int", 1, "8:15", "11:8 17:11", nullptr, 0},
    {"shadow", "p", K_LOCAL, "int", 1, "12:12 15:13", "13:8 15:20 15:27", nullptr, 0},
    // Nested blocks of three types: each hides the one outside until it ends.
    {"nested", "v", K_LOCAL, "long", 3, "21:9", "31:11", nullptr, 0},
    {"nested", "v", K_LOCAL, "char *", 3, "23:14", "24:8 29:8", nullptr, 0},
    {"nested", "v", K_LOCAL, "short", 3, "26:18", "27:12", nullptr, 0},
    // A declarator's own initializer sees it, also where a parameter or a global of that
    // name is outside, and the next declarator's initializer sees the one before.
    {"own_init", "p", K_LOCAL, "struct s *", 1, "35:14", "35:33 39:15", "s", K_STRUCT},
    {"own_init", "n", K_LOCAL, "int", 1, "36:8", "36:12 36:23 39:22", nullptr, 0},
    {"own_init", "m", K_LOCAL, "int", 1, "36:19", "36:27 39:26", nullptr, 0},
    {"own_init", "q", K_LOCAL, "long", 1, "38:13", "38:17 39:30", nullptr, 0},
    {"own_init", "q", K_PARAM, "int", 1, "33:17", "", nullptr, 0},
    {"scopes.c", "self", K_GLOBAL, "static void *", 1, "7:13", "7:21", nullptr, 0},
    // The type word `node` is the typedef: for the local named node, for the declarators
    // of its declaration before and after it, for a parameter named node, and for a local
    // taken back by a later block.
    {"type_first", "node", K_LOCAL, "node *", 1, "44:10", "", "node", K_TYPEDEF},
    {"type_list", "first", K_LOCAL, "node *", 1, "48:10", "", "node", K_TYPEDEF},
    {"type_list", "node", K_LOCAL, "node *", 1, "48:22", "", "node", K_TYPEDEF},
    {"type_list", "after", K_LOCAL, "node *", 1, "48:33", "", "node", K_TYPEDEF},
    {"type_param", "node", K_PARAM, "node *", 1, "50:22", "", "node", K_TYPEDEF},
    {"type_again", "node", K_LOCAL, "node *", 1, "55:12 56:12", "", "node", K_TYPEDEF},
    // The struct of `typedef struct node node;` exists before the typedef; a plain type
    // word is still the typedef, one after a class key the struct (a typedef of the struct
    // it defines is read back joined with it).
    {"use_tree", "t", K_PARAM, "tree *", 1, "78:19", "80:11", "tree", K_STRUCT},
    {"use_tree", "u", K_PARAM, "struct tree *", 1, "78:35", "80:21", "tree", K_STRUCT},
    {"scopes.c", "node", K_TYPEDEF, "struct node", 1, "4:20", "", "node", VDB_KIND_UNKNOWN_STRUCT_TYPE},
    // Sibling blocks: one local per type, a later block of the first type takes its local
    // back; the loops' `int i` are one.
    {"siblings", "newpat", K_LOCAL, "keyPattern *", 2, "61:20 69:20", "62:8 70:8", "keyPattern", K_TYPEDEF},
    {"siblings", "newpat", K_LOCAL, "sds", 2, "65:12", "66:8", "sds", K_TYPEDEF},
    {"siblings", "i", K_LOCAL, "int", 1, "72:13 74:13", "72:20 72:27 74:20 74:27", nullptr, 0},
};

TEST(Accuracy, BlockAndDeclaratorScopes)
{
    static ScopeDatabase d;
    ASSERT_TRUE(d.failure.empty()) << d.failure;
    qyInit();
    ASSERT_EQ(qyDbOpen(d.db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    for (const ScopeName &o : scope_names) {
        std::string item = std::string(o.parent) + " " + o.name + " (" + o.type + ")";
        std::vector<VdbfEntity *> same, typed;
        for (VdbfEntity *e : acc_entities(o.name, o.kind)) {
            VdbfEntity *parent = qyEntityParent(e);
            if (!parent || !acc_named(parent, o.parent))
                continue;
            same.push_back(e);
            const char *type = qyEntityTypetext(e);
            if (type && std::string(type) == o.type)
                typed.push_back(e);
        }
        EXPECT_EQ((int)same.size(), o.count) << item;
        EXPECT_EQ(typed.size(), 1u) << item;
        if (typed.size() != 1)
            continue;
        EXPECT_EQ(scope_places(typed[0], DEFINEIN), o.defines) << item;
        EXPECT_EQ(scope_places(typed[0], VDB_REF_USEBY), o.uses) << item;
        if (o.typedBy) {
            std::string all = scope_places(typed[0], TYPED);
            std::vector<AccRef> right = acc_references(typed[0], TYPED, o.typedBy, o.typedKind);
            EXPECT_FALSE(right.empty()) << item;
            EXPECT_EQ(std::count(all.begin(), all.end(), ':'), (long)right.size())
                << item << ": Typed at " << all;
        }
    }
    // Nothing is made for a name its own initializer uses.
    for (const char *name : {"p", "n", "m", "q", "self"})
        EXPECT_TRUE(acc_entities(name, VDB_KIND_UNKNOWN_OBJECT).empty()) << name;
    qyDbClose();
}

// declarators.c, alone with the header it includes: the type named in a cast or `sizeof` is
// used, also one the file knows only from there; a name after an unknown macro heading a
// statement, one in a nested designated initializer and one in a parameter's array bound
// are the local or the parameter of that name; a block's enumerator ends with the block.
struct DeclaratorUse {
    const char *name;
    int kind;
    const char *defined;  // where it is defined or declared ("" for what is only used)
    int refKind;
    const char *places;  // where the references of refKind to it stand
};

const DeclaratorUse declarator_uses[] = {
    {"pt", K_STRUCT, "3:7", VDB_REF_USEBY, "10:27 12:25 46:35"},
    {"PT", K_TYPEDEF, "4:18", VDB_REF_USEBY, "9:13 12:38"},
    {"fp_t", K_TYPEDEF, "5:14", VDB_REF_USEBY, "11:14"},
    {"HPT", VDB_KIND_UNKNOWN_TYPE, "", VDB_REF_USEBY, "16:20 16:37"},
    {"hfp_t", VDB_KIND_UNKNOWN_TYPE, "", VDB_REF_USEBY, "16:56"},
    {"n", K_LOCAL, "20:8", VDB_REF_USEBY, "21:17 22:15 23:11"},
    {"n", K_LOCAL, "20:8", VDB_REF_SETBY, "20:8 21:24"},
    {"x2", K_LOCAL, "29:15", VDB_REF_USEBY, "29:35"},
    {"x3", K_LOCAL, "30:15", VDB_REF_USEBY, "30:25"},
    {"x4", K_LOCAL, "31:15", VDB_REF_USEBY, "31:45"},
    {"n", K_PARAM, "34:14", VDB_REF_USEBY, "34:23 36:13"},
    {"E", VDB_KIND_ENUMERATOR_OBJECT, "38:7", VDB_REF_USEBY, "42:11"},
    {"E", VDB_KIND_ENUMERATOR_OBJECT, "41:13", VDB_REF_USEBY, ""},
    // A literal leaves no trace: `(p*3)` is a product, no type.
    {"p", K_PARAM, "44:16", VDB_REF_USEBY, "46:12 46:43"},
};

TEST(Accuracy, TypeNamesAndDeclarators)
{
    static ScopeDatabase d("declarators.c");
    ASSERT_TRUE(d.failure.empty()) << d.failure;
    qyInit();
    ASSERT_EQ(qyDbOpen(d.db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    for (const DeclaratorUse &u : declarator_uses) {
        std::string item = std::string(u.name) + " defined at " + u.defined;
        std::vector<VdbfEntity *> found;
        for (VdbfEntity *e : acc_entities(u.name, u.kind))
            if (scope_places(e, DEFINEIN) + scope_places(e, VDB_REF_DECLAREIN) == u.defined)
                found.push_back(e);
        EXPECT_EQ(found.size(), 1u) << item;
        if (found.size() == 1) {
            EXPECT_EQ(scope_places(found[0], u.refKind), u.places) << item;
        }
    }
    // None of these names is an object made from its uses.
    for (const char *name : {"pt", "PT", "fp_t", "HPT", "hfp_t", "n", "x2", "x4", "E"})
        EXPECT_TRUE(acc_entities(name, VDB_KIND_UNKNOWN_OBJECT).empty()) << name;
    EXPECT_TRUE(acc_entities("p", VDB_KIND_UNKNOWN_TYPE).empty());
    qyDbClose();
}

// ---------------------------------------------------------------- a type named alone
// tnames.c, in both databases (with the GCC definition in project mode): a name that is a
// type where it stands is used as the type in `sizeof`, a cast, a compound literal and the
// alignment operators, whatever follows it, also in a macro's expansion, at file level and
// in inactive code; so is one the file does not know that only a cast can be followed by
// (a literal, a name). A typedef before its qualifier declares (`u8 const *ip`), so does
// one before a declarator's group (`PT (*g2)(int)`); an unknown macro heading a statement
// leaves its block a block; a parameter named in a later bound is the function's. Names
// that are objects where they stand stay objects (objnames.c: also an object named like
// its own tag, an object or parameter named like the tag of the declaration whose
// initializer names it, and a name that one misread declaration took for a type); words of
// macros not known here name no type, before a declaration's type or after a typedef's name.

// The places of the references of one kind from entity to the entities of a name (and
// kind, unless 0), "line:column" in ascending order.
std::string acc_placesTo(VdbfEntity *entity, int refKind, const std::string &other, int otherKind)
{
    std::vector<std::pair<int, int>> at;
    for (const AccRef &r : acc_references(entity, refKind, other, otherKind))
        at.push_back({r.line, r.column});
    return acc_placesText(std::move(at));
}

struct TypeNameRef {
    const char *item;
    const char *entity;
    int entityKind;
    int refKind;
    const char *other;
    int otherKind;
    const char *places;  // where the references stand ("" for none)
};

enum { K_UTYPE = VDB_KIND_UNKNOWN_TYPE,
       K_UNKSTRUCT = VDB_KIND_UNKNOWN_STRUCT_TYPE,
       K_UOBJ = VDB_KIND_UNKNOWN_OBJECT,
       MODIFY = VDB_REF_MODIFY,
       SET = VDB_REF_SET };

const TypeNameRef type_nameRefs[] = {
    // Typedefs of the file, also in a macro's body and at file level.
    {"typedef alone", "tnames.c", K_FILE, USE, "PT", K_TYPEDEF, "10:26"},
    {"typedef alone", "lone", K_FN, USE, "PT", K_TYPEDEF, "13:29 13:42 14:12 17:15"},
    {"typedef alone", "lone", K_FN, USE, "ul", K_TYPEDEF, "15:10 15:19 15:28 15:36 16:10 16:19 17:23"},
    {"typedef alone", "lone", K_FN, USE, "u8l", K_TYPEDEF, "16:28"},
    // `typedef struct tn_page {...} tn_page;`: the typedef is read back joined with the struct.
    {"typedef alone", "lone", K_FN, USE, "tn_page", K_STRUCT, "13:58"},
    // Arguments of an unknown macro or a function that name a type alone.
    {"typedef alone", "loneb", K_FN, USE, "PT", K_TYPEDEF, "88:20"},
    {"typedef alone", "loneb", K_FN, USE, "ul", K_TYPEDEF, "88:38"},
    // Types of the header, known where the file names them as types (also in an earlier
    // function), or only a cast can be followed by what follows.
    {"header type", "hdrt", K_FN, USE, "uintptr_t", K_UTYPE, "24:12 24:27"},
    {"header type", "hdrt", K_FN, USE, "Node", K_UTYPE, "21:18 24:49"},
    {"header type", "hdrt", K_FN, USE, "regex_t", K_UTYPE, "24:64"},
    {"header type", "hdrtb", K_FN, USE, "Node", K_UTYPE, "28:18"},
    {"header type", "hdrtb", K_FN, USE, "hsize_t", K_UTYPE, "28:33"},
    // A struct named by a word alone (its typedef in the header), and types the file
    // learns from the declaration whose initializer names them.
    {"header type", "hdrtc", K_FN, USE, "tn_pool", K_STRUCT, "84:18"},
    {"header type", "hdrtc", K_FN, USE, "tn_long", K_UTYPE, "82:17"},
    {"header type", "hdrtc", K_FN, USE, "tn_blk", K_UTYPE, "83:32"},
    // The type after `new` (tnames.cpp).
    {"new", "tn_make", K_FN, USE, "Tn", K_STRUCT, "5:18 6:19"},
    // Inactive code: the types active code has, hoff_t named only by a local of hdrt.
    {"inactive", "inac", K_FN, INACTIVE_USE, "ul", K_TYPEDEF, "33:12"},
    {"inactive", "inac", K_FN, INACTIVE_USE, "PT", K_TYPEDEF, "33:26"},
    {"inactive", "inac", K_FN, INACTIVE_USE, "uintptr_t", K_UTYPE, "33:33"},
    {"inactive", "inac", K_FN, INACTIVE_USE, "hoff_t", K_UTYPE, "33:48"},
    // A cast to a function pointer returning PT, the alignment operators, and a local
    // declared with a typedef before its declarator's group: nothing called.
    {"function pointer type", "fptr", K_FN, USE, "PT", K_TYPEDEF, "40:21 42:20 42:34 42:52"},
    {"function pointer type", "fptr", K_FN, CALL, "PT", 0, ""},
    {"function pointer type", "fptr", K_FN, DEFINE, "g2", K_LOCAL, "40:9"},
    {"function pointer type", "fptr", K_FN, USE, "g2", K_LOCAL, "42:59"},
    {"function pointer type", "g2", K_LOCAL, TYPED, "PT", K_TYPEDEF, "40:4"},
    // A typedef before its qualifier, in a block and in parameters.
    {"T const", "tcon", K_FN, DEFINE, "ip", K_LOCAL, "47:14"},
    {"T const", "tcon", K_FN, USE, "ip", K_LOCAL, "50:12"},
    {"T const", "ip", K_LOCAL, TYPED, "u8", 0, "47:4"},  // callee.c has a typedef u8
    {"T const", "tcon", K_FN, DEFINE, "blk", K_LOCAL, "48:15"},
    {"T const", "tcon", K_FN, DEFINE, "cur", K_LOCAL, "48:26"},
    {"T const", "tcon", K_FN, SET, "cur", K_LOCAL, "49:4"},
    {"T const", "tcon", K_FN, SET, "u8", 0, ""},
    {"T const", "tcon", K_FN, SET, "u8l", 0, ""},
    {"T const", "tcon", K_FN, DEFINE, "pp", K_PARAM, "45:48"},
    {"T const", "pp", K_PARAM, TYPED, "param_t", K_UTYPE, "45:33"},
    {"T const", "tconp", K_UFN, TYPED, "param_t", K_UTYPE, "44:20"},
    // The block after an unknown macro heading a statement, and what follows it.
    {"macro block", "mblk", K_FN, DEFINE, "k", K_LOCAL, "55:21"},
    {"macro block", "mblk", K_FN, SET, "k", K_LOCAL, "55:21"},
    {"macro block", "mblk", K_FN, MODIFY, "k", K_LOCAL, "55:28"},
    {"macro block", "mblk", K_FN, DEFINE, "m2", K_LOCAL, "56:23"},
    {"macro block", "mblk", K_FN, USE, "m2", K_LOCAL, "58:11"},
    {"macro block", "mblk", K_FN, DEFINE, "i", K_LOCAL, "57:34"},
    {"macro block", "mblk", K_FN, MODIFY, "i", K_LOCAL, "57:48"},
    // A parameter in a later bound that is no plain array bound.
    {"later bound", "bnds", K_FN, USE, "k", K_PARAM, "61:33"},
    {"later bound", "bndsb", K_FN, USE, "m", K_PARAM, "62:33"},
    // The parameter types of a cast's type name, after `(` and after `,`.
    {"cast parameters", "cast_params", K_FN, USE, "PT", K_TYPEDEF, "65:28 65:81"},
    // Objects where they stand: `(a)*b`, `(a)-b`, `(a)&b`, `(cb)(a)`, `(o->fn)(b)`, and a
    // local hiding a typedef in `sizeof T1`, `(T1) * 2`, `(T1) - 1`.
    {"objects", "kept", K_FN, USE, "a", K_PARAM, "71:13 71:21 71:29 71:41"},
    {"objects", "kept", K_FN, USE, "b", K_PARAM, "71:16 71:24 71:32 71:54"},
    {"objects", "kept", K_FN, USE, "cb", K_PARAM, "71:37"},
    {"objects", "kept", K_FN, CALL, "cb", 0, ""},
    {"objects", "kept", K_FN, CALL, "fn", 0, "71:50"},
    {"objects", "kept", K_FN, USE, "T1", K_LOCAL, "74:20 74:26 74:37"},
    {"objects", "kept", K_FN, USE, "T1", K_TYPEDEF, ""},
    // objnames.c: an object declared with the tag of its own name (a struct, an array of
    // one, a union) is the object in parentheses, with its members and what follows.
    {"own tag", "own_tag", K_FN, USE, "settings", K_GLOBAL, "7:9 8:16 9:13"},
    {"own tag", "own_tag", K_FN, USE, "settings", 0, "7:9 8:16 9:13"},
    {"own tag", "own_tag", K_FN, USE, "n", 0, "7:18 9:22"},
    {"own tag", "own_tag", K_FN, USE, "m", 0, "8:25"},
    {"own tag", "own_tag", K_FN, CALL, "check", 0, "7:23"},
    {"own tag", "own_tag", K_FN, USE, "id", K_PARAM, "9:27"},
    {"own tag", "own_tags", K_FN, USE, "cell", K_GLOBAL, "16:12 16:60"},
    {"own tag", "own_tags", K_FN, USE, "cell", 0, "16:12 16:60"},
    {"own tag", "own_tags", K_FN, USE, "x", 0, "16:20"},
    {"own tag", "own_tags", K_FN, USE, "word", K_GLOBAL, "16:26"},
    {"own tag", "own_tags", K_FN, USE, "word", 0, "16:26"},
    {"own tag", "own_tags", K_FN, USE, "i", 0, "16:31"},
    {"own tag", "own_tags", K_FN, CALL, "check", 0, "16:36"},
    // An object named in its own initializer's macro stays the object there and after.
    {"own initializer", "objnames.c", K_FILE, USE, "slot", K_GLOBAL, "21:26"},
    {"own initializer", "objnames.c", K_FILE, USE, "slot", K_STRUCT, ""},
    {"own initializer", "own_initializer", K_FN, USE, "slot", 0, "24:18 24:27 24:37 24:37"},
    {"own initializer", "own_initializer", K_FN, USE, "slot", K_GLOBAL, "24:18 24:27 24:37 24:37"},
    {"own initializer", "own_initializer", K_FN, USE, "x", 0, "24:32"},
    // A word of a macro not known here beside the declared name. After a type keyword, of
    // two names the one not spelt as a macro's is declared (a local, parameters, objects
    // with the word on either side). Of two names before the declared one, the type's is
    // the one not spelt so nor `inline`. The other names no type made for it
    // (`rec_t w UNKNOWN_MACRO(0)`), nor does a name after a type in a macro's arguments
    // (`alloc_n(char, TBL_MAX)`): not there, later in the file or in its inactive code.
    {"misread once", "misread", K_FN, DEFINE, "cnt", K_LOCAL, "30:8"},
    {"misread once", "misread", K_FN, USE, "cnt", 0, "32:10 34:16"},
    {"misread once", "misread", K_FN, USE, "cnt", K_LOCAL, "32:10 34:16"},
    {"misread once", "misread", K_FN, CALL, "check", 0, "33:15"},
    {"misread once", "misread", K_FN, DEFINE, "MAYBE_UNUSED", 0, ""},
    {"misread once", "misread_t", K_FN, USE, "w", 0, "41:9 42:16"},
    {"misread once", "misread_t", K_FN, USE, "w", K_UOBJ, "41:9 42:16"},
    {"misread once", "misread_t", K_FN, CALL, "check", 0, "41:16"},
    {"misread once", "misread_t", K_FN, USE, "a", 0, "41:11 42:18"},
    {"misread once", "misread_m", K_FN, USE, "TBL_MAX", 0, "47:28 48:16"},
    {"misread once", "misread_m", K_FN, USE, "TBL_MAX", K_UOBJ, "47:28 48:16"},
    {"misread once", "misread_m", K_FN, USE, "n", K_PARAM, "48:26"},
    {"misread once", "misread_later", K_FN, USE, "TBL_MAX", K_UOBJ, "52:12"},
    {"misread once", "misread_later", K_FN, USE, "k", K_PARAM, "52:22"},
    {"misread once", "misread_later", K_FN, USE, "w", K_UOBJ, "52:39 52:45"},
    {"misread once", "objnames.c", K_FILE, DEFINE, "spelt_last", K_GLOBAL, "72:20"},
    {"misread once", "objnames.c", K_FILE, DEFINE, "spelt_first", K_GLOBAL, "73:11"},
    {"misread once", "objnames.c", K_FILE, DEFINE, "UNK_ATTR", 0, ""},
    {"misread once", "inl_fn", K_STATIC, TYPED, "unk_t", K_UTYPE, "74:14"},
    {"misread once", "exp_fn", K_UFN, TYPED, "unk2_t", K_UTYPE, "75:9"},
    {"misread once", "misread_arg", K_STATIC, DEFINE, "no", K_PARAM, "54:27"},
    {"misread once", "misread_arg", K_STATIC, DEFINE, "argc", K_PARAM, "54:46"},
    {"misread once", "misread_inac", K_FN, INACTIVE_USE, "a", K_PARAM, "61:8"},
    {"misread once", "misread_inac", K_FN, INACTIVE_USE, "argc", 0, ""},
    {"misread once", "misread_inac", K_FN, INACTIVE_USE, "no", 0, ""},
    // `struct Pane` where the file also names Pane plainly is the struct of that tag.
    {"struct word", "pane_s", K_LOCAL, TYPED, "Pane", K_UNKSTRUCT, "69:11"},
    {"struct word", "pane_s", K_LOCAL, TYPED, "Pane", K_UTYPE, ""},
    {"struct word", "pane_p", K_LOCAL, TYPED, "Pane", K_UTYPE, "68:4"},
    // An object or a parameter named like the tag of the declaration it stands in is the
    // object in that declaration's initializer, also in a macro's argument; no use of the
    // struct is made there.
    {"tag in initializer", "in_init", K_FN, USE, "field", K_GLOBAL, "85:23 86:35 87:40 87:47 87:47 87:73 88:29"},
    {"tag in initializer", "in_init", K_FN, USE, "field", 0, "85:23 86:35 87:40 87:47 87:47 87:73 88:29"},
    {"tag in initializer", "in_init", K_FN, USE, "cfg", K_GLOBAL, "89:27 89:39"},
    {"tag in initializer", "in_init", K_FN, USE, "cfg", 0, "89:27 89:39"},
    {"tag in initializer", "walk", K_FN, USE, "node", K_PARAM, "94:22 95:22"},
    {"tag in initializer", "walk", K_FN, USE, "node", 0, "94:22 95:22"},
    // Words of macros not known here before a declaration's type, whatever their spelling:
    // the type is the name next to the declarator, in active code and so in inactive code;
    // of two plain names where spelling tells nothing, both are.
    {"macro words first", "pkg_open", K_UFN, TYPED, "PkgStatus", K_UTYPE, "99:10"},
    {"macro words first", "pkg_open", K_UFN, TYPED, "PkgExport", K_UTYPE, "99:0"},
    {"macro words first", "open_handle", K_UFN, TYPED, "HANDLE", K_UTYPE, "100:11"},
    // A plain word before a name spelt as a macro's: nothing tells which is the type, so
    // both are (as `Z3_sort Z3_API f()` needs), never the macro word alone.
    {"macro words first", "open_handle", K_UFN, TYPED, "api_export", K_UTYPE, "100:0"},
    {"macro words first", "hmod", K_PARAM, TYPED, "HMODULE", K_UTYPE, "101:17"},
    {"macro words first", "hmod", K_PARAM, TYPED, "_In_", 0, ""},
    {"macro words first", "rct", K_PARAM, TYPED, "RECT", K_UTYPE, "101:37"},
    {"macro words first", "rct", K_PARAM, TYPED, "CONST", 0, ""},
    {"macro words first", "inl_foo", K_STATIC, TYPED, "foo_t", K_UTYPE, "102:17"},
    {"macro words first", "inl_foo", K_STATIC, TYPED, "my_inline", 0, ""},
    {"macro words first", "pkg_inac", K_FN, INACTIVE_USE, "PkgStatus", K_UTYPE, "106:4"},
    // A typedef declares types only: a word after its name declares nothing.
    {"typedef word after", "objnames.c", K_FILE, DEFINE, "node_t", K_TYPEDEF, "110:32"},
    {"typedef word after", "objnames.c", K_FILE, DEFINE, "SHARED_ATTR", 0, ""},
    // A word spelt as a macro's after a plain name is the annotation of the parameter, the
    // local or the object that name declares, which keeps its type and its uses.
    {"word after the name", "lk", K_PARAM, TYPED, "lock_ref", K_UTYPE, "114:17"},
    {"word after the name", "drop", K_STATIC, USE, "lk", K_PARAM, "114:48"},
    {"word after the name", "val", K_PARAM, TYPED, "level_t", K_UTYPE, "115:16"},
    {"word after the name", "e", K_PARAM, TYPED, "enc_t", K_TYPEDEF, "115:41"},
    {"word after the name", "show", K_STATIC, USE, "val", K_PARAM, "115:71"},
    {"word after the name", "show", K_STATIC, USE, "e", K_PARAM, "115:77"},
    {"word after the name", "lvl_depth", K_GLOBAL, TYPED, "level_t", K_UTYPE, "116:7"},
    {"word after the name", "loc", K_LOCAL, TYPED, "level_t", K_UTYPE, "117:22"},
    {"word after the name", "use_depth", K_FN, USE, "loc", K_LOCAL, "117:58"},
    {"word after the name", "use_depth", K_FN, USE, "lvl_depth", K_GLOBAL, "117:64"},
    // A class is the whole type: a word between it and the declared name declares nothing.
    {"word after a class", "pool_obj", K_GLOBAL, TYPED, "pool", K_UNKSTRUCT, "118:14"},
    {"word after a class", "tbl_obj", K_GLOBAL, TYPED, "tbl", K_STRUCT, "119:14"},
    {"word after a class", "use_pool", K_FN, USE, "pool_obj", K_GLOBAL, "120:28"},
    {"word after a class", "use_pool", K_FN, USE, "tbl_obj", K_GLOBAL, "120:44"},
    // Of two plain names the one spelt as a type's is the type; `inline` never is one; a
    // word only guessed a type is none beside a keyword's.
    {"real type kept", "reg_alloc", K_UFN, TYPED, "reg_status_t", K_UTYPE, "123:7"},
    {"real type kept", "reg_alloc", K_UFN, TYPED, "private_fn", 0, ""},
    {"inline no type", "open_stream", K_STATIC, TYPED, "STREAM", K_UTYPE, "126:14"},
    {"inline no type", "open_stream", K_STATIC, TYPED, "inline", 0, ""},
    {"inline no type", "twice", K_STATIC, TYPED, "inline", 0, ""},
    {"inline no type", "get_window", K_UFN, TYPED, "WINDOW_REF", K_UTYPE, "128:16"},
    {"inline no type", "get_window", K_UFN, TYPED, "__inline", 0, ""},
    {"guessed word", "make_handle", K_UFN, TYPED, "HANDLE_T", K_UTYPE, "129:11"},
    {"guessed word", "counter", K_UFN, TYPED, "EXPORT_API", 0, ""},
    {"guessed word", "context_of", K_UFN, TYPED, "EXPORT_API", 0, ""},
};

// The types of locals as their declarations spell them: g2's as the analyzer spells g3's,
// `struct pt (*g3)(int)`.
const struct {
    const char *name;
    const char *type;
} type_localTypes[] = {{"ip", "u8 const *"}, {"blk", "u8l const *"}};

// The unknown objects one file of the open database stored, by name: what the analysis
// itself recorded, before the query layer joins each with the other records of its name
// (which may show a type's use made an object as the use of that type).
std::vector<std::string> acc_storedUnknownObjects(const std::string &leaf)
{
    std::vector<std::string> names;
    for (VdbfFile *f = vdbrFiles(); f; f = f->next) {
        std::string path = f->path ? f->path : "";
        if (path.size() < leaf.size() + 1 || path.compare(path.size() - leaf.size() - 1, std::string::npos, "/" + leaf) != 0)
            continue;
        for (uint32_t i = 0; i < f->count; ++i)
            if (f->entities[i].kind == VDB_KIND_UNKNOWN_OBJECT)
                names.push_back(f->entities[i].name ? f->entities[i].name : "");
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Accuracy, TypeNamedAloneIsTheType)
{
    AccDatabases &d = acc_databases();
    ASSERT_TRUE(d.built) << d.failure;
    qyInit();
    for (int db : {DIRECT, PROJECT}) {
        const char *mode = db == DIRECT ? "direct: " : "project: ";
        ASSERT_EQ(qyDbOpen(d.db[db].c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
        for (const TypeNameRef &r : type_nameRefs) {
            std::vector<VdbfEntity *> found = acc_entities(r.entity, r.entityKind);
            EXPECT_EQ(found.size(), 1u) << mode << r.item << ": " << r.entity;
            if (found.size() != 1)
                continue;
            EXPECT_EQ(acc_placesTo(found[0], r.refKind, r.other, r.otherKind), r.places)
                << mode << r.item << ": " << r.entity << " " << vdbrKindName(r.refKind) << " " << r.other;
        }
        auto typeOf = [](const char *name) {
            std::vector<VdbfEntity *> found = acc_entities(name, K_LOCAL);
            const char *type = found.size() == 1 ? qyEntityTypetext(found[0]) : nullptr;
            return std::string(type ? type : "");
        };
        for (const auto &l : type_localTypes)
            EXPECT_EQ(typeOf(l.name), l.type) << mode << l.name;
        std::string g3 = typeOf("g3");
        ASSERT_EQ(g3.rfind("struct pt (", 0), 0u) << mode << g3;
        EXPECT_EQ(typeOf("g2"), "PT" + g3.substr(9)) << mode;
        // Nothing is called by an alignment operator's name.
        for (const char *name : {"_Alignof", "alignof", "__alignof__"})
            EXPECT_TRUE(acc_entities(name, 0).empty()) << mode << name;
        // No type and no local of the file is an object made from its uses; of what the
        // file stored, the one unknown object is the argument the unknown macro declares.
        for (const char *name : {"PT", "ul", "u8l", "tn_page", "uintptr_t", "Node", "regex_t", "hsize_t",
                                 "hoff_t", "u8", "param_t", "g2", "ip", "blk", "cur", "m2", "tn_pool",
                                 "tn_long", "tn_blk", "Tn"})
            EXPECT_TRUE(acc_entities(name, VDB_KIND_UNKNOWN_OBJECT).empty()) << mode << name;
        EXPECT_EQ(acc_storedUnknownObjects("tnames.c"), std::vector<std::string>{"e"}) << mode;
        EXPECT_EQ(acc_storedUnknownObjects("tnames.cpp"), std::vector<std::string>{}) << mode;
        // No type is made for an object, a parameter or a word misread once; the unknown
        // objects are the names the file never declares.
        for (const char *name : {"settings", "cell", "word", "slot", "cnt", "MAYBE_UNUSED", "w",
                                 "TBL_MAX", "no", "argc", "UNUSED_ARG", "UNK_ATTR", "inline", "EXPORTED",
                                 "field", "cfg", "node", "_In_", "CONST", "my_inline", "SHARED_ATTR",
                                 "lk", "val", "lvl_depth", "loc", "__inline"})
            EXPECT_TRUE(acc_entities(name, K_UTYPE).empty()) << mode << name;
        // Nor is any entity named after a word of a macro not known here beside the
        // declared name.
        for (const char *name : {"ATTR_UNUSED", "POOL_ATTR", "INIT_DATA"})
            EXPECT_TRUE(acc_entities(name, 0).empty()) << mode << name;
        EXPECT_EQ(acc_storedUnknownObjects("objnames.c"),
                  (std::vector<std::string>{"TBL_MAX", "alloc_n", "w"}))
            << mode;
        qyDbClose();
    }
}

// ---------------------------------------------------------------- the parser's reading
// Names of inactive code under the member rule, one spelling of a member whatever
// typedef names its parameters go by, operator names without blanks, no function defined
// in a function body, and the limits of the parser said where they are met.

enum { INACTIVE_CALL = VDB_REF_INACTIVE_CALL };

const AccFact acc_parserFacts[] = {
    // In inactive code a name after `.` or `->` is a member's, never a function, macro or
    // object outside the struct (none is known here: nothing is recorded); a name is
    // called only when `(` follows, also on the next line.
    {"inactive member", DIRECT, "sized", K_FN, INACTIVE_CALL, "is_fixed", K_STATIC, 2, 21, 11},
    {"inactive member", DIRECT, "sized", K_FN, INACTIVE_CALL, "is_fixed", K_STATIC, 2, 20, 35},
    {"inactive member", DIRECT, "sized", K_FN, INACTIVE_USE, "is_fixed", K_STATIC, 1, 20, 49},
    {"inactive member", DIRECT, "sized", K_FN, INACTIVE_CALL, "w", 0, 0, 0, 0},
    {"inactive member", DIRECT, "sized", K_FN, INACTIVE_USE, "w", 0, 0, 0, 0},
    {"inactive member", DIRECT, "sized", K_FN, CALL, "w", K_UFN, 1, 24, 11},
    // A member known by the name is met: the file's unknown member `n`, a class's member.
    {"inactive member", DIRECT, "sized", K_FN, INACTIVE_USE, "n", K_UMEMBER, 1, 20, 63},
    {"inactive member", DIRECT, "skipped", K_MEMFN, INACTIVE_CALL, "cmp", K_PUBFN, 1, 8, 18},
    {"inactive member", DIRECT, "skipped", K_MEMFN, INACTIVE_USE, "cmp", K_PUBFN, 1, 8, 30},
    {"inactive member", DIRECT, "skipped", K_MEMFN, INACTIVE_CALL, "cmp", K_UFN, 0, 0, 0},
    // A member declared with a typedef name and defined with what it names (or the other
    // way round, also a typedef of a typedef and of a function pointer) is one function;
    // a typedef of another type keeps two.
    {"typedef spelling", DIRECT, "sp_u", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"typedef spelling", DIRECT, "sp_u", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_p", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"typedef spelling", DIRECT, "sp_p", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_y", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"typedef spelling", DIRECT, "sp_y", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_fd", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"typedef spelling", DIRECT, "sp_fd", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_fd2", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"typedef spelling", DIRECT, "sp_fd2", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_n", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_n", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    // So do function pointers of other parameter types, and a name that files typedef to
    // different types (int, long and long again): no member joins across it.
    {"typedef spelling", DIRECT, "sp_q", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_q", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_m", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_m", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_l", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"typedef spelling", DIRECT, "sp_l", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    // A qualified type of an unnamed parameter, and a qualifier before a pointer's typedef
    // name (the pointer is const), keep declaration and definition one member.
    {"qualified parameter type", DIRECT, "sp_ns", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"qualified parameter type", DIRECT, "sp_sh", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"qualified parameter type", DIRECT, "sp_cs", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"qualified parameter type", DIRECT, "sp_sc", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    // Operator names are spelt without blanks inside the operator, however written; a word
    // after `operator` keeps its blank, so that no name a program could declare is made.
    {"operator spelling", DIRECT, "operator()", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"operator spelling", DIRECT, "operator( )", 0, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operator[]", K_MEMCONSTFN, 0, nullptr, 0, 1, 0, 0},
    {"operator spelling", DIRECT, "operator[ ]", 0, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operator=", K_MEMFN, 0, nullptr, 0, 1, 0, 0},
    {"operator spelling", DIRECT, "operator new[]", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"operator spelling", DIRECT, "operator new", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operator delete[]", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operator delete", K_PUBFN, 0, nullptr, 0, 1, 0, 0},
    {"operator spelling", DIRECT, "operator+=", K_PUBFN, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operatornew", 0, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operatornew[]", 0, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operatordelete[]", 0, 0, nullptr, 0, 0, 0, 0},
    {"operator spelling", DIRECT, "operator new [ ]", 0, 0, nullptr, 0, 0, 0, 0},
    // `restrict`, `__restrict` and `__restrict__` qualify a pointer without a compiler
    // definition: the names after them are the parameters and the local.
    {"restrict", DIRECT, "rs_copy", K_FN, USE, "rq", K_PARAM, 1, 5, 23},
    {"restrict", DIRECT, "rs_copy", K_FN, USE, "rs", K_LOCAL, 1, 6, 12},
    {"restrict", DIRECT, "rs_copy", K_FN, USE, "rr", K_PARAM, 1, 6, 18},
    {"restrict", DIRECT, "rs_copy", K_FN, USE, "rt", K_PARAM, 1, 6, 24},
    {"restrict", DIRECT, "rq", VDB_KIND_UNKNOWN_OBJECT, 0, nullptr, 0, 0, 0, 0},
    {"restrict", DIRECT, "restrict", 0, 0, nullptr, 0, 0, 0, 0},
    {"restrict", DIRECT, "__restrict", 0, 0, nullptr, 0, 0, 0, 0},
    {"restrict", DIRECT, "__restrict__", 0, 0, nullptr, 0, 0, 0, 0},
    // No function is defined inside a function body: invalid code, a macro that opens a
    // loop (whose block is the function's), a GNU C nested function.
    {"no function in a body", DIRECT, "GEN_INIT", 0, 0, nullptr, 0, 0, 0, 0},
    {"no function in a body", DIRECT, "item", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"no function in a body", DIRECT, "each", K_FN, CALL, "use_item", K_UFN, 1, 10, 8},
    {"no function in a body", DIRECT, "nested", K_FN, 0, nullptr, 0, 0, 0, 0},
    {"no function in a body", DIRECT, "outer", K_FN, CALL, "nested", 0, 1, 16, 4},
};

TEST(Accuracy, ParserFactsReadBackThroughTheQueryLayer)
{
    acc_expectFacts(acc_parserFacts);
}

// The one long name a member shows: the definition's spelling of its parameters.
const AccLongName acc_spelledNames[] = {
    {"sp_u", K_MEMFN, "sp_u(unsigned char)"},
    {"sp_p", K_MEMFN, "sp_p(const unsigned char *)"},
    {"sp_y", K_MEMFN, "sp_y(unsigned char)"},
    {"sp_fd", K_MEMFN, "sp_fd(int,void (*)(int,void *))"},
    {"sp_fd2", K_MEMFN, "sp_fd2(int,FdHandler)"},
    {"operator()", K_MEMFN, "operator()(int)"},
    {"operator[]", K_MEMCONSTFN, "operator[](int)"},
    {"operator=", K_MEMFN, "operator=(const Sp &)"},
    {"operator+=", K_MEMFN, "operator+=(const Sp &)"},
    {"operator new", K_MEMFN, "operator new(unsigned long int)"},
    {"operator delete[]", K_MEMFN, "operator delete[](void *)"},
    {"sp_ns", K_MEMFN, "sp_ns(ns::Q)"},
    {"sp_sh", K_MEMFN, "sp_sh(std::shared_ptr)"},
    {"sp_cs", K_MEMFN, "sp_cs(char * const)"},
    {"sp_sc", K_MEMFN, "sp_sc(char * const)"},
};

TEST(Accuracy, OneSpellingOfAMemberReadsBack)
{
    AccDatabases &d = acc_databases();
    ASSERT_TRUE(d.built) << d.failure;
    qyInit();
    ASSERT_EQ(qyDbOpen(d.db[DIRECT].c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    for (const AccLongName &l : acc_spelledNames) {
        std::vector<VdbfEntity *> found = acc_entities(l.name, l.kind);
        ASSERT_EQ(found.size(), 1u) << l.name;
        const char *longName = qyEntityLongname(found[0]);
        EXPECT_STREQ(longName ? longName : "(none)", l.longName);
    }
    qyDbClose();
}

// Nesting within the limit is read at any depth: blocks 900 deep, each declaring a local,
// and an operand in 900 pairs of parentheses. Past the limit a warning names it with the
// file and line, once for the declaration; what was read before is kept, and what follows
// the declaration is read. Each loop limit of the parser is met by a generated source:
// said with file and line, the declaration after it read. An unclosed `[[` at the end of a
// file is said in that file.
TEST(Accuracy, NestingAndLoopLimitsAreSaid)
{
    vlktest::TempDir tmp("vlk_nesting_");
    const int depth = 900, deeper = 1100;
    {
        std::ofstream blocks(tmp.dir / "blocks.c");
        blocks << "int blocks(void)\n{\n";
        for (int i = 0; i < depth; ++i)
            blocks << "{ int b" << i << " = " << i << ";\n";
        for (int i = 0; i < depth; ++i)
            blocks << "}";
        blocks << "\nreturn 0;\n}\n";
        std::ofstream parens(tmp.dir / "parens.c");
        parens << "int h, g;\nvoid parens(void)\n{\n    g = " << std::string(depth, '(') << "h"
               << std::string(depth, ')') << ";\n}\n";
        std::ofstream deep(tmp.dir / "deep.c");
        deep << "int deep(void)\n{\n";
        for (int i = 0; i < deeper; ++i)
            deep << "{ int d" << i << ";\n";
        for (int i = 0; i < deeper; ++i)
            deep << "}";
        deep << "\nreturn 0;\n}\nint deep_after;\n";
        std::ofstream chained(tmp.dir / "elif.c");
        chained << "int chain(int x)\n{\n    if (x == 0) return 0;\n";
        for (int i = 1; i < deeper; ++i)
            chained << "    else if (x == " << i << ") return e" << i << "();\n";
        chained << "    switch (x) {\n";
        for (int i = 0; i < deeper; ++i)
            chained << "    case " << i << ":\n";
        chained << "        return last_case();\n    }\n    return 0;\n}\n";
    }
    std::ofstream(tmp.dir / "open.cpp") << "int x [[\n";
    // The loop limits, each met by one declaration, with one after it.
    struct Loop {
        const char *file;
        std::string text;
        const char *warning;
        const char *after;
    };
    std::string name = "a", marks, sum;
    for (int i = 0; i < 10000; ++i)
        name += "::a";
    for (int i = 0; i <= 100000; ++i)
        marks += "*";
    for (int i = 0; i < 1000000; ++i)
        sum += "1|";
    const Loop loops[] = {
        {"name.cpp", name + " x;\nint name_after;\n", "more than 10000 parts in one name: the rest is skipped",
         "name_after"},
        {"marks.c", "int " + marks + "p;\nint marks_after;\n",
         "more than 100000 words in one declaration: the rest is skipped", "marks_after"},
        {"sum.c", "int sum = " + sum + "1;\nint sum_after;\n",
         "more than 1000000 operands in one expression: the rest is skipped", "sum_after"},
    };
    std::vector<std::string> args{"-q", "-db", (tmp.dir / "nesting.vdb").string(), "blocks.c", "parens.c",
                                  "deep.c", "elif.c", "open.cpp"};
    for (const Loop &l : loops) {
        std::ofstream(tmp.dir / l.file) << l.text;
        args.push_back(l.file);
    }
    std::string db = (tmp.dir / "nesting.vdb").string();
    vlktest::RunOptions o;
    o.program = std::string(VLK_BIN_DIR) + "/vlkc";
    o.cwd = tmp.dir.string();
    o.captureErr = true;
    vlktest::Outcome r = vlktest::run(args, o);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string dir = tmp.dir.string() + "/";
    auto said = [&](const std::string &text, const std::string &file, int line) {
        std::string w = "### Warning: " + text + "\n    in file '" + file + "', line " + std::to_string(line) + "\n";
        size_t at = r.err.find(w);
        return at != std::string::npos && r.err.find(w, at + 1) == std::string::npos;
    };
    // deep.c: the function takes three levels before its first block (line 3), and a
    // declaration in a block three more, so the declarator of d994 on line 997 is the
    // first too deep.
    EXPECT_TRUE(said("nested deeper than 1000 levels: the rest of the construct is skipped", dir + "deep.c", 997))
        << r.err;
    for (const Loop &l : loops)
        EXPECT_TRUE(said(l.warning, dir + l.file, 1)) << l.file << r.err;
    EXPECT_EQ(r.err.find("nested deeper", r.err.find("nested deeper") + 1), std::string::npos) << r.err;
    EXPECT_TRUE(said("\"[[\" is never closed: skipped to the end of its declaration or statement", dir + "open.cpp", 1))
        << r.err;
    EXPECT_EQ(r.err.find("blocks.c"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("parens.c"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("elif.c"), std::string::npos) << r.err;
    qyInit();
    ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    std::vector<VdbfEntity *> blocks = acc_entities("blocks", K_FN);
    ASSERT_EQ(blocks.size(), 1u);
    for (int i : {0, depth / 2, depth - 1})
        EXPECT_EQ(acc_references(blocks[0], DEFINE, "b" + std::to_string(i), K_LOCAL).size(), 1u) << i;
    std::vector<VdbfEntity *> parens = acc_entities("parens", K_FN);
    ASSERT_EQ(parens.size(), 1u);
    EXPECT_EQ(acc_references(parens[0], USE, "h", K_GLOBAL).size(), 1u);
    EXPECT_EQ(acc_references(parens[0], VDB_REF_SET, "g", K_GLOBAL).size(), 1u);
    std::vector<VdbfEntity *> deep = acc_entities("deep", K_FN);
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(acc_references(deep[0], DEFINE, "d993", K_LOCAL).size(), 1u);
    EXPECT_EQ(acc_entities("d994", 0).size(), 0u);
    EXPECT_EQ(acc_entities("deep_after", K_GLOBAL).size(), 1u);
    // A chain of `else if` and a run of `case` labels are no nesting.
    std::vector<VdbfEntity *> chain = acc_entities("chain", K_FN);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(acc_references(chain[0], CALL, "e" + std::to_string(deeper - 1), 0).size(), 1u);
    EXPECT_EQ(acc_references(chain[0], CALL, "last_case", 0).size(), 1u);
    for (const Loop &l : loops)
        EXPECT_EQ(acc_entities(l.after, K_GLOBAL).size(), 1u) << l.file;
    EXPECT_EQ(acc_entities("sum", K_GLOBAL).size(), 1u);
    qyDbClose();
}

// The nesting limit is said once for each declaration at file level that passes it: for a
// second such declaration of the same file, and for one of the next file.
TEST(Accuracy, NestingSaidForEachDeclaration)
{
    vlktest::TempDir tmp("vlk_nesting_each_");
    // A function whose blocks pass the limit, starting at line first: its declarator of
    // d994 is the first too deep, 996 lines on (three levels before the first block, three
    // for a declaration in a block).
    auto tooDeep = [](std::ofstream &out, const std::string &name) {
        out << "int " << name << "(void)\n{\n";
        for (int i = 0; i < 1100; ++i)
            out << "{ int d" << i << ";\n";
        out << std::string(1100, '}') << "\nreturn 0;\n}\n";
    };
    {
        std::ofstream one(tmp.dir / "twice.c");
        tooDeep(one, "first");   // lines 1-1105
        tooDeep(one, "second");  // from line 1106
        std::ofstream two(tmp.dir / "next.c");
        tooDeep(two, "third");
    }
    vlktest::RunOptions o;
    o.program = std::string(VLK_BIN_DIR) + "/vlkc";
    o.cwd = tmp.dir.string();
    o.captureErr = true;
    vlktest::Outcome r = vlktest::run({"-q", "-db", (tmp.dir / "each.vdb").string(), "twice.c", "next.c"}, o);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string text = "### Warning: nested deeper than 1000 levels: the rest of the construct is skipped\n";
    const std::string dir = tmp.dir.string() + "/";
    const struct {
        const char *file;
        int line;
    } said[] = {{"twice.c", 997}, {"twice.c", 1105 + 997}, {"next.c", 997}};
    for (const auto &s : said) {
        std::string w = text + "    in file '" + dir + s.file + "', line " + std::to_string(s.line) + "\n";
        size_t at = r.err.find(w);
        EXPECT_NE(at, std::string::npos) << s.file << ":" << s.line << "\n" << r.err;
        if (at != std::string::npos) {
            EXPECT_EQ(r.err.find(w, at + 1), std::string::npos) << s.file << ":" << s.line;
        }
    }
    size_t count = 0;
    for (size_t at = r.err.find(text); at != std::string::npos; at = r.err.find(text, at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << r.err;
}

// What a `?:` counts of the nesting limit: two for its middle operand, so 490 nested there
// are read whole and 510 are not (said once, and the declaration after it read); a chain
// through the last operand, 3,000 long, does not nest.
TEST(Accuracy, ConditionalNestingCountsAsSaid)
{
    vlktest::TempDir tmp("vlk_conditional_");
    auto nested = [](int n) {
        std::string text = "int cx, cy;\nint cond(void)\n{\n    return ";
        for (int i = 0; i < n; ++i)
            text += "cx ? ";
        text += "cy";
        for (int i = 0; i < n; ++i)
            text += " : 0";
        return text + ";\n}\nint cond_after;\n";
    };
    std::string chain = "int kx, ky;\nint chain(void)\n{\n    return ";
    for (int i = 0; i < 3000; ++i)
        chain += "kx ? ky : ";
    chain += "0;\n}\n";
    // Read whole: the function uses its operand `uses` times. Past the limit: said, and
    // the declaration after the function read.
    struct Case {
        const char *file;
        std::string text;
        bool said;
        const char *fn, *used;
        size_t uses;
    };
    const Case cases[] = {{"within.c", nested(490), false, "cond", "cy", 1},
                          {"past.c", nested(510), true, nullptr, nullptr, 0},
                          {"chain.c", chain, false, "chain", "ky", 3000}};
    vlktest::RunOptions o;
    o.program = std::string(VLK_BIN_DIR) + "/vlkc";
    o.cwd = tmp.dir.string();
    o.captureErr = true;
    for (const Case &c : cases) {
        std::ofstream(tmp.dir / c.file) << c.text;
        std::string db = (tmp.dir / (std::string(c.file) + ".vdb")).string();
        vlktest::Outcome r = vlktest::run({"-q", "-db", db, c.file}, o);
        ASSERT_EQ(r.code, 0) << c.file << r.out << r.err;
        std::string w = "### Warning: nested deeper than 1000 levels: the rest of the construct is "
                        "skipped\n    in file '" +
                        tmp.dir.string() + "/" + c.file + "', line 4\n";
        EXPECT_EQ(r.err.find(w) != std::string::npos, c.said) << c.file << r.err;
        EXPECT_EQ(r.err.find("nested deeper", r.err.find("nested deeper") + 1), std::string::npos) << r.err;
        qyInit();
        ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
        if (c.fn) {
            std::vector<VdbfEntity *> fn = acc_entities(c.fn, K_FN);
            ASSERT_EQ(fn.size(), 1u) << c.file;
            EXPECT_EQ(acc_references(fn[0], USE, c.used, K_GLOBAL).size(), c.uses) << c.file;
        } else {
            EXPECT_EQ(acc_entities("cond_after", K_GLOBAL).size(), 1u) << c.file;
        }
        qyDbClose();
    }
}

}  // namespace
