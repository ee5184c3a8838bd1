// reportdb.cpp - the report entity set and the data the reports take from it.
#include "reports/reportdb.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "database/qykind.h"
#include "database/vdbkind.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Entity kinds of the four cross-reference reports.
const std::initializer_list<int> reportdb_objectKinds = {
    VDB_KIND_GLOBAL_OBJECT, VDB_KIND_LOCAL_OBJECT, VDB_KIND_PARAMETER, VDB_KIND_UNRESOLVED_OBJECT};
// Type kinds, named and unnamed, for the Type Cross Reference; reportdbKindXref tests this table
// first.
const std::initializer_list<int> reportdb_typeKinds = {
    VDB_KIND_ENUM_TYPE, VDB_KIND_STRUCT_TYPE, VDB_KIND_TYPEDEF_TYPE, VDB_KIND_UNION_TYPE,
    VDB_KIND_UNKNOWN_TYPE, VDB_KIND_UNNAMED_ENUM_TYPE, VDB_KIND_UNNAMED_STRUCT_TYPE,
    VDB_KIND_UNNAMED_UNION_TYPE};
// Holds VDB_KIND_UNRESOLVED_FUNCTION as well, so the function cross reference lists entities of
// that kind, which the function list and the metric lists leave out.
const std::initializer_list<int> reportdb_functionKinds = {
    VDB_KIND_FUNCTION, VDB_KIND_STATIC_FUNCTION, VDB_KIND_UNRESOLVED_FUNCTION};
const std::initializer_list<int> reportdb_macroKinds = {VDB_KIND_MACRO, VDB_KIND_PROJECT_MACRO};

// Entity kinds of the Data Dictionary, the file lists and the unused-entity reports.
const std::initializer_list<int> reportdb_dictionaryKinds = {
    VDB_KIND_CLASS_TYPE, VDB_KIND_ENUM_TYPE, VDB_KIND_ENUMERATOR_OBJECT, VDB_KIND_FUNCTION,
    VDB_KIND_GLOBAL_OBJECT, VDB_KIND_LOCAL_OBJECT, VDB_KIND_MACRO, VDB_KIND_PARAMETER,
    VDB_KIND_PROJECT_MACRO, VDB_KIND_STATIC_FUNCTION, VDB_KIND_STRUCT_TYPE,
    VDB_KIND_TYPEDEF_TYPE, VDB_KIND_UNION_TYPE};
// Unresolved header files count here but not in reportdb_fileKinds, so the include report lists
// them too.
const std::initializer_list<int> reportdb_headerKinds = {VDB_KIND_HEADER_FILE,
                                                         VDB_KIND_UNRESOLVED_HEADER_FILE};
const std::initializer_list<int> reportdb_fileKinds = {VDB_KIND_CODE_FILE, VDB_KIND_HEADER_FILE};
// The function list, the metric lists and the unused-function report take only these two kinds.
const std::initializer_list<int> reportdb_definedFunctionKinds = {VDB_KIND_FUNCTION,
                                                                  VDB_KIND_STATIC_FUNCTION};
const std::initializer_list<int> reportdb_unusedObjectKinds = {
    VDB_KIND_GLOBAL_OBJECT, VDB_KIND_LOCAL_OBJECT, VDB_KIND_PARAMETER, VDB_KIND_UNRESOLVED_OBJECT};

// Reference kinds listed under an entity of each cross-reference report.
const std::initializer_list<int> reportdb_functionRefKinds = {
    VDB_REF_ASM_CALLBY, VDB_REF_CLASS_DECLAREIN, VDB_REF_CLASS_DEFINEIN, VDB_REF_DECLAREIN,
    VDB_REF_DEFINEIN, VDB_REF_CALLBY, VDB_REF_INACTIVE_CALLBY, VDB_REF_USEBY};
// Beside use references, objects also list VDB_REF_CALLBY, set and modify references.
const std::initializer_list<int> reportdb_objectRefKinds = {
    VDB_REF_ASM_USEBY, VDB_REF_CLASS_DECLAREIN, VDB_REF_CLASS_DEFINEIN, VDB_REF_DECLAREIN,
    VDB_REF_DEFINEIN, VDB_REF_CALLBY, VDB_REF_INACTIVE_USEBY, VDB_REF_MODIFYBY, VDB_REF_USEBY,
    VDB_REF_SETBY};
// Types add VDB_REF_TYPEDBY, which reportdbRefLabel shows as a use.
const std::initializer_list<int> reportdb_typeRefKinds = {
    VDB_REF_ASM_USEBY, VDB_REF_CLASS_DECLAREIN, VDB_REF_CLASS_DEFINEIN, VDB_REF_DECLAREIN,
    VDB_REF_DEFINEIN, VDB_REF_INACTIVE_USEBY, VDB_REF_USEBY, VDB_REF_TYPEDBY};
const std::initializer_list<int> reportdb_macroRefKinds = {
    VDB_REF_ASM_USEBY, VDB_REF_DECLAREIN, VDB_REF_DEFINEIN, VDB_REF_INACTIVE_USEBY,
    VDB_REF_USEBY};

// Every non-null entity of the open database, sorted by reportdb_less; filled by reportdbBegin and
// emptied by reportdbEnd, and every collector walks it in that order.
std::vector<VdbfEntity *> reportdb_set;
// Buffers behind the texts reportdbEntityId, reportdbEntityLine and reportdbRefLine return; 32
// bytes hold every decimal unsigned long or int.
char reportdb_idText[32];
char reportdb_lineText[32];
char reportdb_refLineText[32];
// Holds a copy of the reference's file long name, so reportdbRefFile can return a pointer that
// stays valid until its next call.
std::string reportdb_refFileText;

int reportdb_kind(VdbfEntity *e)
{
    // Gives 0 when the entity has no kind, which reportdb_less then compares like any other kind
    // number.
    QyKind *k = qyEntityKind(e);
    return k ? static_cast<int>(k->kind) : 0;
}

// Case-blind on ASCII only, so the order does not depend on the locale.
int reportdb_compareBlind(const char *a, const char *b)
{
    return strICmp(a ? a : "", b ? b : "");
}

bool reportdb_less(VdbfEntity *a, VdbfEntity *b)
{
    // Orders by short name first, with null names read as "": "abc" sorts before "ABD" whatever
    // their kinds, while "main" and "Main" compare equal here and fall through to kind, then id.
    int c = reportdb_compareBlind(qyEntityShortname(a), qyEntityShortname(b));
    if (c != 0)
        return c < 0;
    int ka = reportdb_kind(a), kb = reportdb_kind(b);
    if (ka != kb)
        return ka < kb;
    return qyEntityId(a) < qyEntityId(b);
}

LsList *reportdb_collect(std::initializer_list<int> kinds, bool (*keep)(VdbfEntity *) = nullptr)
{
    // Builds a new list in set order; with an empty set (before reportdbBegin or after
    // reportdbEnd) the list comes back empty, never null.
    LsList *list = lsNew();
    for (VdbfEntity *e : reportdb_set) {
        int k = reportdb_kind(e);
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end())
            continue;
        // The keep test runs only on entities of a listed kind, so its reference queries are spent
        // on candidates alone.
        if (keep && !keep(e))
            continue;
        lsAdd(list, LS_LAST, e);
    }
    return list;
}

LsList *reportdb_kindList(std::initializer_list<int> kinds)
{
    LsList *list = lsNew();
    for (int k : kinds) {
        // Kind numbers the query layer does not know are dropped, so the filter holds only kinds
        // it can look up.
        QyKind *kind = qyKindLookup(k);
        if (kind)
            lsAdd(list, LS_LAST, kind);
    }
    return list;
}

void reportdb_refCBlsDestroy(void *element)
{
    // Free callback that lets lsDestroy release each reference record a list from reportdb_refs
    // holds.
    qyReferenceDestroy(static_cast<QyReference *>(element));
}

LsList *reportdb_refs(VdbfEntity *entity, std::initializer_list<int> kinds)
{
    LsList *kindList = reportdb_kindList(kinds);
    LsList *refs = nullptr;
    // No entity-kind filter: references to entities of every kind are listed.
    qyReferenceList(entity, kindList, nullptr, &refs);
    lsDestroy(kindList);
    // A query that yields no list gets an empty one, so callers can always walk and destroy the
    // result.
    if (!refs)
        refs = lsNew();
    // Set last, so lsDestroy on the returned list frees every record with qyReferenceDestroy.
    lsSetCBFree(refs, reportdb_refCBlsDestroy);
    return refs;
}

bool reportdb_isUnusedFunction(VdbfEntity *e)
{
    LsList *kinds = nullptr;
    // The kind list is parsed again for each candidate and freed before returning; a function
    // counts as unused when it has neither a callby nor a useby relation.
    qykindParse("callby,useby", &kinds);
    bool used = qyEntityHasRelation(e, kinds, 0) != 0;
    lsDestroy(kinds);
    return !used;
}

// Whether the uses of local objects and parameters were recorded is not stored in the
// database. An analysis without them (vlkc -nolocalobjs; a project's AnalyzeLocalobj or
// AnalyzeParameter off) keeps those entities all the same: local objects without any
// reference, parameters with their definitions only. Such an object is not judged, so
// that the report lists only what is known to be unused: a local object or parameter
// whose definition (or declaration) is not recorded, and every parameter of a database in
// which not one parameter has a recorded use (set in reportdbBegin; a project whose every
// parameter is unused reads the same, and its parameters are not listed).
bool reportdb_parameterUses = true;

bool reportdb_isUnusedObject(VdbfEntity *e)
{
    // Trace: an unused global object returns true at the kind test below; an unused parameter in a
    // database where no parameter is used returns false; an unused local object returns true only
    // when a declare or define reference is recorded for it.
    if (qyEntityIsUsed(e) != 0)
        return false;
    int kind = reportdb_kind(e);
    if (kind != VDB_KIND_LOCAL_OBJECT && kind != VDB_KIND_PARAMETER)
        return true;
    if (kind == VDB_KIND_PARAMETER && !reportdb_parameterUses)
        return false;
    LsList *defined = reportdb_refs(e, {VDB_REF_CLASS_DECLAREIN, VDB_REF_CLASS_DEFINEIN, VDB_REF_DECLAREIN,
                                        VDB_REF_DEFINEIN});
    bool recorded = !lsIsEmpty(defined);
    lsDestroy(defined);
    return recorded;
}

}  // namespace

void reportdbInit(void)
{
    qyInit();
}

void reportdbBegin(void)
{
    // Cleared first, so a second call rebuilds the set rather than appending to it.
    reportdb_set.clear();
    LsList *all = nullptr;
    qyEntityList(nullptr, nullptr, &all);
    for (VdbfEntity *e : lsItems<VdbfEntity>(all)) {
        if (e)
            reportdb_set.push_back(e);
    }
    lsDestroy(all);
    // Sorting here, before any collector runs, is what puts every report list in name order.
    std::sort(reportdb_set.begin(), reportdb_set.end(), reportdb_less);
    // Computed once the set is complete; reportdb_isUnusedObject reads it for every parameter it
    // judges.
    reportdb_parameterUses = std::any_of(reportdb_set.begin(), reportdb_set.end(), [](VdbfEntity *e) {
        return reportdb_kind(e) == VDB_KIND_PARAMETER && qyEntityIsUsed(e) != 0;
    });
}

void reportdbEnd(void)
{
    reportdb_set.clear();
    // clear keeps the capacity; shrink_to_fit asks for it back once the reports are done.
    reportdb_set.shrink_to_fit();
}

LsList *reportdbDictionaryList(void)
{
    return reportdb_collect(reportdb_dictionaryKinds);
}
LsList *reportdbObjectList(void) { return reportdb_collect(reportdb_objectKinds); }
LsList *reportdbTypeList(void) { return reportdb_collect(reportdb_typeKinds); }
LsList *reportdbFunctionXrefList(void) { return reportdb_collect(reportdb_functionKinds); }
LsList *reportdbMacroList(void) { return reportdb_collect(reportdb_macroKinds); }
LsList *reportdbHeaderList(void) { return reportdb_collect(reportdb_headerKinds); }
LsList *reportdbFunctionList(void) { return reportdb_collect(reportdb_definedFunctionKinds); }
LsList *reportdbFileList(void) { return reportdb_collect(reportdb_fileKinds); }
// A fresh empty list for reports that take no entities from the set.
LsList *reportdbEmptyList(void) { return lsNew(); }
LsList *reportdbUnusedFunctionList(void)
{
    return reportdb_collect(reportdb_definedFunctionKinds, reportdb_isUnusedFunction);
}
LsList *reportdbUnusedObjectList(void)
{
    return reportdb_collect(reportdb_unusedObjectKinds, reportdb_isUnusedObject);
}

void reportdbMetricLists(LsList **functions, LsList **codeFiles, LsList **headerFiles)
{
    *functions = reportdb_collect(reportdb_definedFunctionKinds);
    *codeFiles = reportdb_collect({VDB_KIND_CODE_FILE});
    *headerFiles = reportdb_collect({VDB_KIND_HEADER_FILE});
}

LsList *reportdbFunctionRefs(VdbfEntity *e) { return reportdb_refs(e, reportdb_functionRefKinds); }
LsList *reportdbObjectRefs(VdbfEntity *e) { return reportdb_refs(e, reportdb_objectRefKinds); }
LsList *reportdbTypeRefs(VdbfEntity *e) { return reportdb_refs(e, reportdb_typeRefKinds); }
LsList *reportdbMacroRefs(VdbfEntity *e) { return reportdb_refs(e, reportdb_macroRefKinds); }
LsList *reportdbIncludeRefs(VdbfEntity *e) { return reportdb_refs(e, {VDB_REF_INCLUDEBY}); }

void reportdbCalledList(VdbfEntity *function, LsList **list)
{
    LsList *refKinds = nullptr, *entKinds = nullptr, *refs = nullptr;
    // Reference kinds call and use, restricted to referenced entities of kind function.
    qykindParse("call,use", &refKinds);
    qykindParse("function", &entKinds);
    qyReferenceList(function, refKinds, entKinds, &refs);
    LsList *out = lsNew();
    std::vector<VdbfEntity *> seen;
    for (QyReference *r : lsItems<QyReference>(refs)) {
        VdbfEntity *target = r->referenced;
        // A linear search over seen keeps the first reference to each target: calls to f, g, f
        // give f, g. References without a target are skipped.
        if (target && std::find(seen.begin(), seen.end(), target) == seen.end()) {
            seen.push_back(target);
            lsAdd(out, LS_LAST, target);
        }
    }
    // These records are freed with qyReferenceListDestroy, as this list never got the free
    // callback reportdb_refs sets.
    qyReferenceListDestroy(refs);
    lsDestroy(refKinds);
    lsDestroy(entKinds);
    *list = out;
}

const char *reportdbEntityName(VdbfEntity *e)
{
    int k = reportdb_kind(e);
    // Files show their long name, so a file's text can differ from the short name the set was
    // sorted by.
    bool file = k == VDB_KIND_CODE_FILE || k == VDB_KIND_HEADER_FILE;
    const char *name = file ? qyEntityLongname(e) : qyEntityShortname(e);
    return name ? name : "";
}

const char *reportdbFileShown(const char *path)
{
    if (!path)
        return "";
    // Without an open database (the writers' own tests) the base name.
    const char *shown = qyFileShownName(path);
    if (shown)
        return shown;
    // One static buffer: a fallback result is overwritten by the next call that also falls back.
    static std::string leaf;
    leaf = filLeafPart(path);
    return leaf.c_str();
}

const char *reportdbEntityKindName(VdbfEntity *e)
{
    const char *n = qyKindName(qyEntityKind(e));
    return n ? n : "";
}

const char *reportdbEntityType(VdbfEntity *e)
{
    return qyEntityTypetext(e);
}

VdbfEntity *reportdbEntityFile(VdbfEntity *e)
{
    return qyEntityFile(e);
}

const char *reportdbEntityId(VdbfEntity *e)
{
    // Formatted into a module buffer, so the text changes on the next call; copy it to keep it.
    snprintf(reportdb_idText, sizeof reportdb_idText, "%lu", static_cast<unsigned long>(qyEntityId(e)));
    return reportdb_idText;
}

const char *reportdbEntityLine(VdbfEntity *e)
{
    long line = 0;
    // Line stays 0 when the query gives none, producing "0", which the HTML writer treats as no
    // line; the long value is narrowed to int before formatting.
    qyEntityFilename(e, nullptr, &line);
    snprintf(reportdb_lineText, sizeof reportdb_lineText, "%d", static_cast<int>(line));
    return reportdb_lineText;
}

unsigned long reportdbMetric(VdbfEntity *e, int metricKind)
{
    return vdbrMetric(e, metricKind);
}

unsigned long reportdbProjectMetric(int metricKind)
{
    return vdbrProjectMetric(metricKind);
}

// From the kind tables the cross-reference collectors use, so an "[xref]" link only
// names a report that lists the entity's kind.
int reportdbKindXref(VdbfEntity *e)
{
    int k = reportdb_kind(e);
    auto in = [k](std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
    // The four tables share no kind, so the order of these tests does not change the answer; the
    // numbers match reporthtml_xrefReport.
    if (in(reportdb_typeKinds))
        return 4;
    if (in(reportdb_objectKinds))
        return 3;
    if (in(reportdb_functionKinds))
        return 1;
    if (in(reportdb_macroKinds))
        return 2;
    return 0;
}

const char *reportdbRefLabel(QyReference *r)
{
    int k = r && r->kind ? static_cast<int>(r->kind->kind) : 0;
    switch (k) {
    case VDB_REF_ASM_CALL:
    // Both directions of a reference share one label; labels are padded to eight characters so the
    // columns after them line up in preformatted output.
    case VDB_REF_ASM_CALLBY: return "Asm Inv ";
    case VDB_REF_ASM_USE:
    case VDB_REF_ASM_USEBY: return "Asm Use ";
    case VDB_REF_CALL:
    case VDB_REF_CALLBY: return "Inv     ";
    case VDB_REF_CLASS_DECLARE:
    case VDB_REF_CLASS_DECLAREIN:
    case VDB_REF_DECLARE:
    case VDB_REF_DECLAREIN: return "Declare ";
    case VDB_REF_CLASS_DEFINE:
    case VDB_REF_CLASS_DEFINEIN:
    case VDB_REF_DEFINE:
    case VDB_REF_DEFINEIN: return "Define  ";
    case VDB_REF_INACTIVE_CALL:
    case VDB_REF_INACTIVE_CALLBY:
    case VDB_REF_INACTIVE_USE:
    case VDB_REF_INACTIVE_USEBY: return "Inactive";
    case VDB_REF_INCLUDE:
    case VDB_REF_INCLUDEBY: return "Include ";
    case VDB_REF_MODIFY:
    case VDB_REF_MODIFYBY: return "Modify  ";
    case VDB_REF_SET:
    case VDB_REF_SETBY: return "Set     ";
    case VDB_REF_TYPED:
    case VDB_REF_TYPEDBY:
    case VDB_REF_USE:
    case VDB_REF_USEBY: return "Use     ";
    default: {
        // Any other kind shows its own name unpadded, or "" for a null reference or a nameless
        // kind.
        const char *n = r ? qyKindName(r->kind) : nullptr;
        return n ? n : "";
    }
    }
}

const char *reportdbRefFile(QyReference *r)
{
    VdbfEntity *file = r ? r->file : nullptr;
    const char *name = file ? qyEntityLongname(file) : nullptr;
    // Copied into a module string, valid until the next call; "" when the reference has no file.
    reportdb_refFileText = name ? name : "";
    return reportdb_refFileText.c_str();
}

const char *reportdbRefLine(QyReference *r)
{
    snprintf(reportdb_refLineText, sizeof reportdb_refLineText, "%d", r ? r->line : 0);
    return reportdb_refLineText;
}

const char *reportdbRefEntityName(QyReference *r, VdbfEntity **entity)
{
    VdbfEntity *target = r ? r->referenced : nullptr;
    // *entity is written even when null, so a caller never keeps a stale entity; the name is
    // nullptr, not "", when there is no target.
    if (entity)
        *entity = target;
    return target ? qyEntityShortname(target) : nullptr;
}
