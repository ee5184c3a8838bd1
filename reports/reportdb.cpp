// reportdb.cpp - the report entity set and the data the reports take from it.
#include "reports/reportdb.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "browse/kind.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Entity kinds of the four cross-reference reports.
const std::initializer_list<int> reportdb_objectKinds = {58, 61, 63, 130};
const std::initializer_list<int> reportdb_typeKinds = {54, 96, 97, 98, 107, 110, 123, 124};
const std::initializer_list<int> reportdb_functionKinds = {57, 95, 128};
const std::initializer_list<int> reportdb_macroKinds = {62, 74};

std::vector<VdbfEntity *> reportdb_set;
char reportdb_idText[32];
char reportdb_lineText[32];
char reportdb_refLineText[32];
std::string reportdb_refFileText;

int reportdb_kind(VdbfEntity *e)
{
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
    LsList *list = lsNew();
    for (VdbfEntity *e : reportdb_set) {
        int k = reportdb_kind(e);
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end())
            continue;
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
        QyKind *kind = qyKindLookup(k);
        if (kind)
            lsAdd(list, LS_LAST, kind);
    }
    return list;
}

void reportdb_refCBlsDestroy(void *element)
{
    qyReferenceDestroy(static_cast<QyReference *>(element));
}

LsList *reportdb_refs(VdbfEntity *entity, std::initializer_list<int> kinds)
{
    LsList *kindList = reportdb_kindList(kinds);
    LsList *refs = nullptr;
    qyReferenceList(entity, kindList, nullptr, &refs);
    lsDestroy(kindList);
    if (!refs)
        refs = lsNew();
    lsSetCBFree(refs, reportdb_refCBlsDestroy);
    return refs;
}

bool reportdb_isUnusedFunction(VdbfEntity *e)
{
    LsList *kinds = nullptr;
    kindParse("callby,useby", &kinds);
    bool used = qyEntityHasRelation(e, kinds, 0) != 0;
    lsDestroy(kinds);
    return !used;
}

bool reportdb_isUnusedObject(VdbfEntity *e)
{
    return qyEntityIsUsed(e) == 0;
}

} // namespace

void reportdbInit(void)
{
    qyInit();
}

void reportdbBegin(void)
{
    reportdb_set.clear();
    LsList *all = nullptr;
    qyEntityList(nullptr, nullptr, &all);
    lsSetPos(all, LS_FIRST);
    while (lsHasCurrent(all)) {
        void *e = nullptr;
        lsGet(all, LS_CURRENT, &e);
        lsSetPos(all, LS_NEXT);
        if (e)
            reportdb_set.push_back(static_cast<VdbfEntity *>(e));
    }
    lsDestroy(all);
    std::sort(reportdb_set.begin(), reportdb_set.end(), reportdb_less);
}

void reportdbEnd(void)
{
    reportdb_set.clear();
    reportdb_set.shrink_to_fit();
}

LsList *reportdbDictionaryList(void)
{
    return reportdb_collect({52, 54, 55, 57, 58, 61, 62, 63, 74, 95, 96, 97, 98});
}
LsList *reportdbObjectList(void) { return reportdb_collect(reportdb_objectKinds); }
LsList *reportdbTypeList(void) { return reportdb_collect(reportdb_typeKinds); }
LsList *reportdbFunctionXrefList(void) { return reportdb_collect(reportdb_functionKinds); }
LsList *reportdbMacroList(void) { return reportdb_collect(reportdb_macroKinds); }
LsList *reportdbHeaderList(void) { return reportdb_collect({59, 129}); }
LsList *reportdbFunctionList(void) { return reportdb_collect({57, 95}); }
LsList *reportdbFileList(void) { return reportdb_collect({53, 59}); }
LsList *reportdbEmptyList(void) { return lsNew(); }
LsList *reportdbUnusedFunctionList(void) { return reportdb_collect({57, 95}, reportdb_isUnusedFunction); }
LsList *reportdbUnusedObjectList(void) { return reportdb_collect({58, 61, 63, 130}, reportdb_isUnusedObject); }

void reportdbMetricLists(LsList **functions, LsList **codeFiles, LsList **headerFiles)
{
    *functions = reportdb_collect({57, 95});
    *codeFiles = reportdb_collect({53});
    *headerFiles = reportdb_collect({59});
}

LsList *reportdbFunctionRefs(VdbfEntity *e) { return reportdb_refs(e, {2, 8, 10, 12, 14, 6, 18, 36}); }
LsList *reportdbObjectRefs(VdbfEntity *e) { return reportdb_refs(e, {4, 8, 10, 12, 14, 6, 20, 24, 36, 32}); }
LsList *reportdbTypeRefs(VdbfEntity *e) { return reportdb_refs(e, {4, 8, 10, 12, 14, 20, 36, 34}); }
LsList *reportdbMacroRefs(VdbfEntity *e) { return reportdb_refs(e, {4, 12, 14, 20, 36}); }
LsList *reportdbIncludeRefs(VdbfEntity *e) { return reportdb_refs(e, {22}); }

void reportdbCalledList(VdbfEntity *function, LsList **list)
{
    LsList *refKinds = nullptr, *entKinds = nullptr, *refs = nullptr;
    kindParse("call,use", &refKinds);
    kindParse("function", &entKinds);
    qyReferenceList(function, refKinds, entKinds, &refs);
    LsList *out = lsNew();
    std::vector<VdbfEntity *> seen;
    lsSetPos(refs, LS_FIRST);
    while (lsHasCurrent(refs)) {
        void *r = nullptr;
        lsGet(refs, LS_CURRENT, &r);
        lsSetPos(refs, LS_NEXT);
        VdbfEntity *target = static_cast<QyReference *>(r)->referenced;
        if (target && std::find(seen.begin(), seen.end(), target) == seen.end()) {
            seen.push_back(target);
            lsAdd(out, LS_LAST, target);
        }
    }
    qyReferenceListDestroy(refs);
    lsDestroy(refKinds);
    lsDestroy(entKinds);
    *list = out;
}

const char *reportdbEntityName(VdbfEntity *e)
{
    int k = reportdb_kind(e);
    const char *name = (k == 53 || k == 59) ? qyEntityLongname(e) : qyEntityShortname(e);
    return name ? name : "";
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

const char *reportdbEntityFileName(VdbfEntity *e)
{
    VdbfEntity *file = qyEntityFile(e);
    return file ? reportdbEntityName(file) : nullptr;
}

const char *reportdbEntityId(VdbfEntity *e)
{
    snprintf(reportdb_idText, sizeof reportdb_idText, "%lu", static_cast<unsigned long>(qyEntityId(e)));
    return reportdb_idText;
}

const char *reportdbEntityLine(VdbfEntity *e)
{
    long line = 0;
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

bool reportdbKindInDictionary(VdbfEntity *e)
{
    switch (reportdb_kind(e)) {
    case 52: case 54: case 55: case 57: case 58: case 61: case 62: case 63: case 74:
    case 95: case 96: case 97: case 98:
        return true;
    default:
        return false;
    }
}

// From the kind tables the cross-reference collectors use, so an "[xref]" link only
// names a report that lists the entity's kind.
int reportdbKindXref(VdbfEntity *e)
{
    int k = reportdb_kind(e);
    auto in = [k](std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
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
    case 1: case 2: return "Asm Inv ";
    case 3: case 4: return "Asm Use ";
    case 5: case 6: return "Inv     ";
    case 7: case 8: case 11: case 12: return "Declare ";
    case 9: case 10: case 13: case 14: return "Define  ";
    case 17: case 18: case 19: case 20: return "Inactive";
    case 21: case 22: return "Include ";
    case 23: case 24: return "Modify  ";
    case 31: case 32: return "Set     ";
    case 33: case 34: case 35: case 36: return "Use     ";
    default: {
        const char *n = r ? qyKindName(r->kind) : nullptr;
        return n ? n : "";
    }
    }
}

const char *reportdbRefFile(QyReference *r)
{
    VdbfEntity *file = r ? r->file : nullptr;
    const char *name = file ? qyEntityLongname(file) : nullptr;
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
    if (entity)
        *entity = target;
    return target ? qyEntityShortname(target) : nullptr;
}
