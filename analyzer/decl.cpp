// decl.cpp - the declaration model: contexts, entities, name lookup by scope, pending
// preprocessor references, and the hand-over of one file to the database writer.
#include "analyzer/decl.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/msg.h"
#include "analyzer/tok.h"
#include "analyzer/type.h"
#include "database/met.h"
#include "database/vdbkind.h"
#include "database/vdbw.h"
#include "runtime/debug.h"
#include "runtime/mem.h"

namespace {

// Eight bytes at a time with a multiply-and-fold mix (a short tail is read as overlapping
// words): names are short, and the hash is worked out once per lookup however many scopes
// it asks.
static uint32_t decl_hash(std::string_view text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
    size_t n = text.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    };
    auto load8 = [](const unsigned char *q) {
        uint64_t w;
        std::memcpy(&w, q, 8);
        return w;
    };
    auto load4 = [](const unsigned char *q) {
        uint32_t w;
        std::memcpy(&w, q, 4);
        return static_cast<uint64_t>(w);
    };
    if (n >= 8) {
        for (; n > 8; p += 8, n -= 8)
            mix(load8(p));
        mix(load8(p + n - 8));
    } else if (n >= 4) {
        mix(load4(p) | load4(p + n - 4) << 32);
    } else if (n > 0) {
        mix(p[0] | static_cast<uint64_t>(p[n / 2]) << 8 | static_cast<uint64_t>(p[n - 1]) << 16);
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<uint32_t>(h ^ (h >> 29));
}

// A name of at most 8 bytes, zero-padded (0 for a longer one).
static uint64_t decl_head(std::string_view text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
    size_t n = text.size();
    if (n > 8)
        return 0;
    if (n >= 4) {
        // Two overlapping words; the bytes they share are the same in both.
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return low | static_cast<uint64_t>(high) << (8 * (n - 4));
    }
    uint64_t head = 0;
    for (size_t i = 0; i < n; ++i)
        head |= static_cast<uint64_t>(p[i]) << (8 * i);
    return head;
}

// Names come from token texts, so they hold no NUL; a length of DECL_LONG_NAME or more is
// stored as DECL_LONG_NAME and the key's end is checked instead.
constexpr size_t DECL_LONG_NAME = 0xFFFF;

// A name with its hash worked out once: a lookup asks the table of every enclosing scope.
struct NameKey {
    std::string_view text;
    uint32_t hash;
    uint16_t length;  // as stored in a slot
    uint64_t head;
    explicit NameKey(std::string_view t)
        : text(t), hash(decl_hash(t)),
          length(static_cast<uint16_t>(t.size() < DECL_LONG_NAME ? t.size() : DECL_LONG_NAME)),
          head(decl_head(t)) { }
};

// The name table of one scope: open addressing with linear probing over slots that hold
// the hash, the name and the first entity registered under it with its kind; the others
// follow through nextNamed in registration order. A name of up to 8 bytes is held in the
// slot itself, a longer one points at the arena copy of the first entity's key text (which
// stays put until the file is freed): a lookup that finds a short name of the wanted kind
// reads nothing but the slot. Slot arrays come from the file's arena, so a grown table
// leaves its old array there.
struct NameSlot {
    uint32_t hash;
    uint16_t length;
    uint8_t firstKind;  // first->kind (DECL_*), kept the same by every change of it
    union {
        uint64_t head;    // length <= 8
        const char *key;  // length > 8
    };
    DeclEntity *first;  // null: free slot
    // The last one registered under the name: a name defined over and over (a macro
    // defined and removed again and again) joins its chain without walking it.
    DeclEntity *last;
};
struct NameTable {
    NameSlot *slots;
    size_t mask;  // slot count - 1 (a power of two)
    size_t used;
};

struct Context {
    DeclEntity *entity;
    int access;
};

// A skipped region queues one entry per name in it, so entries are kept small; their
// texts are copies in the chunk that holds them.
struct Pending {
    const char *name;  // the value follows it
    uint32_t nameLength;
    uint32_t valueLength;
    int line;
    int column;
    short entityKind;  // DECL_* and DECL_REF_* numbers
    short refKind;
    bool hasValue;
    bool define;
};

// Pending references wait in a queue of chunks, each holding up to DECL_CHUNK_ENTRIES
// entries followed by the texts of its entries (DECL_CHUNK_TEXT bytes, or more for one
// long text). A chunk whose entries are all done is released at the end of the flush that
// finished it (the memorised lookups of that flush point at its texts); one is kept as a
// spare. So a long skipped region needs memory for what waits, not for what waited.
enum { DECL_CHUNK_ENTRIES = 1024,
       DECL_CHUNK_TEXT = 16384 };
struct PendingChunk {
    PendingChunk *next;
    uint32_t head;  // first entry not done
    uint32_t used;  // entries queued
    size_t textUsed;
    size_t textSize;
    Pending entries[DECL_CHUNK_ENTRIES];
    char *text() { return reinterpret_cast<char *>(this + 1); }
};

struct Region {
    int first;
    int last;
};

// References come from blocks of many records, all released with the file's entities.
enum { DECL_BLOCK_REFS = 4096 };
struct RefBlock {
    RefBlock *next;
    size_t used;
    DeclReference refs[DECL_BLOCK_REFS];
};

}  // namespace

static unsigned long decl_serial;
static std::vector<Context> decl_contexts;
static DeclEntity *decl_first;  // the file's entities in creation order
static DeclEntity *decl_last;
// Pending references in arrival order, oldest chunk first.
static PendingChunk *decl_pendingFirst;
static PendingChunk *decl_pendingLast;
static PendingChunk *decl_pendingSpare;
static std::vector<Region> decl_regions;
// The names the open blocks declared in their function's table, innermost last, and where
// each block's names start.
struct BlockName {
    DeclEntity *table;
    DeclEntity *entity;
};
static std::vector<BlockName> decl_blockNames;
static std::vector<size_t> decl_blockMarks;
// The names of the function's blocks that ended, in a table of their own (emptied when
// the function's body ends): a block that declares one of them again (the `i` of every
// `for (int i ...)`) takes the same entity back, so a function has one local object of a
// name and type.
static DeclEntity decl_blockHidden;
// A type word and what it names, as a declaration's declarators share them.
namespace {
struct TypeWord {
    int line;
    int column;
    int want;
    DeclEntity *target;  // named by the word
};
}  // namespace
// The type words of the declarations being made, innermost last, and where each
// declaration's words start (declDeclarationBegin).
static std::vector<TypeWord> decl_typeWords;
static std::vector<size_t> decl_typeWordMarks;

static RefBlock *decl_refBlocks;
// Entities, their texts and the name tables of the file, released with it.
static MemArena decl_arena;
// Counts registrations, kind changes and flushes: a memorised lookup from another
// generation is void.
static unsigned long decl_generation = 1;
namespace {
struct Memo {
    uint32_t hash;
    uint32_t length;
    uint64_t head;     // as in NameKey
    const char *text;  // the pending name it was asked with
    int want;
    unsigned long generation;
    DeclEntity *result;
};
}  // namespace
enum { DECL_MEMO = 1024 };
static Memo decl_memo[DECL_MEMO];
static int decl_options[4] = {1, 1, 1, 1};
static bool decl_scopesSaid;  // DECL_MAX_SCOPES was said for this file

static int decl_trContext, decl_trEntity, decl_trHandle, decl_trLine, decl_trParent,
    decl_trRef, decl_trType, decl_trVdb;

static const DeclWriter decl_defaultWriter = {vdbwFileBegin, vdbwEntityAdd, vdbwReferenceAdd,
                                              vdbwInactive, vdbwWriteFile};
static DeclWriter decl_writer = decl_defaultWriter;

static const char *const decl_kindNames[] = {
    "", "Class", "Enum", "Enumerator", "File", "Function", "LocalVariable",
    "Macro", "Member", "Parameter", "Struct", "Typedef", "Union", "Variable"};
static const char *const decl_refNames[] = {
    "Asm", "Declaration", "Definition", "Friend",
    "Inactive", "Include", "UnknownInclude", "Invocation",
    "Modify", "Oftype", "Set", "Sysinclude",
    "UnknownSysinclude", "Use", "PrivateBase", "ProtectedBase",
    "PublicBase", "VirtualPrivateBase", "VirtualProtectedBase", "VirtualPublicBase",
    "InactiveUse"};

static const char *decl_kindName(int kind)
{
    if (kind >= DECL_CLASS && kind <= DECL_VARIABLE)
        return decl_kindNames[kind];
    if (kind >= DECL_REF_ASM && kind <= DECL_REF_INACTIVEUSE)
        return decl_refNames[kind - DECL_REF_ASM];
    return "";
}

static const char *decl_nameOf(const DeclEntity *e)
{
    return e && e->name && *e->name ? e->name : "[unnamed]";
}

// " [serial]" after a name in the traces when decl:handle is on.
static std::string decl_handle(const DeclEntity *e)
{
    return decl_trHandle && e ? " [" + std::to_string(e->serial) + "]" : std::string();
}

static bool decl_isClassKind(int kind)
{
    return kind == DECL_CLASS || kind == DECL_STRUCT || kind == DECL_UNION;
}

// ---------------------------------------------------------------- init, reset, options

void declInit(void)
{
    debugFlag("decl", "context", 1, &decl_trContext);
    debugFlag("decl", "entity", 1, &decl_trEntity);
    debugFlag("decl", "handle", 1, &decl_trHandle);
    debugFlag("decl", "line", 1, &decl_trLine);
    debugFlag("decl", "parent", 1, &decl_trParent);
    debugFlag("decl", "ref", 1, &decl_trRef);
    debugFlag("decl", "type", 1, &decl_trType);
    debugFlag("decl", "vdb", 1, &decl_trVdb);
}

static void decl_chunkRelease(PendingChunk *c)
{
    if (!decl_pendingSpare && c->textSize == DECL_CHUNK_TEXT) {
        c->next = nullptr;
        decl_pendingSpare = c;
    } else {
        memFree(c, "decl_chunkRelease");
    }
}

// Releases the whole queue; the spare goes too with all set.
static void decl_pendingRelease(bool all)
{
    while (decl_pendingFirst) {
        PendingChunk *next = decl_pendingFirst->next;
        decl_chunkRelease(decl_pendingFirst);
        decl_pendingFirst = next;
    }
    decl_pendingLast = nullptr;
    if (all && decl_pendingSpare) {
        memFree(decl_pendingSpare, "decl_pendingRelease");
        decl_pendingSpare = nullptr;
    }
}

static void decl_refsFree(void)
{
    while (decl_refBlocks) {
        RefBlock *next = decl_refBlocks->next;
        memFree(decl_refBlocks, "decl_refsFree");
        decl_refBlocks = next;
    }
}

static void decl_fileFree(void)
{
    memArenaReset(&decl_arena);
    decl_refsFree();
    decl_first = decl_last = nullptr;
    decl_pendingRelease(false);
    decl_regions.clear();
    decl_blockNames.clear();
    decl_blockMarks.clear();
    decl_blockHidden.names = nullptr;
    decl_typeWords.clear();
    decl_typeWordMarks.clear();
    decl_scopesSaid = false;
}

void declReset(void)
{
    decl_fileFree();
    decl_pendingRelease(true);
    memArenaRelease(&decl_arena);
    decl_contexts.clear();
    decl_contexts.shrink_to_fit();
    decl_serial = 0;
    for (int &o : decl_options)
        o = 1;
}

void declSetOption(int option, int value)
{
    if (option >= 0 && option < 4)
        decl_options[option] = value ? 1 : 0;
}

void declWriterSet(const DeclWriter *writer)
{
    decl_writer = writer ? *writer : decl_defaultWriter;
}

// ---------------------------------------------------------------- entities and tables

static char *decl_text(std::string_view text)
{
    return memArenaStrN(&decl_arena, text.data(), text.size());
}

static char *decl_textOrNull(const char *text)
{
    return memArenaStr(&decl_arena, text);
}

static DeclEntity *decl_entityNew(int kind, const char *name, int flags)
{
    DeclEntity *e = static_cast<DeclEntity *>(memArenaCalloc(&decl_arena, sizeof(DeclEntity)));
    e->serial = ++decl_serial;
    e->kind = kind;
    e->flags = flags;
    e->name = decl_textOrNull(name);
    if (decl_last)
        decl_last->nextInFile = e;
    else
        decl_first = e;
    decl_last = e;
    return e;
}

static NameSlot *decl_slotsNew(size_t count)
{
    return static_cast<NameSlot *>(memArenaCalloc(&decl_arena, count * sizeof(NameSlot)));
}

static bool decl_longKeyEqual(const char *stored, const NameKey &key)
{
    if (key.length < DECL_LONG_NAME)
        return std::memcmp(stored, key.text.data(), key.text.size()) == 0;
    return std::strncmp(stored, key.text.data(), key.text.size()) == 0 &&
           stored[key.text.size()] == '\0';
}

// The slot of the name, or the free slot where it would go.
// Inlined: every lookup probes here, once per scope it asks.
[[gnu::always_inline]] static inline NameSlot *decl_slot(const NameTable *t, const NameKey &key)
{
    for (size_t i = key.hash & t->mask;; i = (i + 1) & t->mask) {
        NameSlot *slot = &t->slots[i];
        if (!slot->first)
            return slot;
        if (slot->hash == key.hash && slot->length == key.length &&
            (key.length <= 8 ? slot->head == key.head : decl_longKeyEqual(slot->key, key)))
            return slot;
    }
}

// Registers e under key, whose text is the arena copy held by e (its name, or the long
// name of an included file): last of the name, or with front set first, so that a lookup
// meets it before the others (a block's name hides the function's).
static void decl_register(DeclEntity *scope, std::string_view keyText, DeclEntity *e,
                          bool front = false)
{
    if (!scope)
        return;
    ++decl_generation;
    NameTable *t = static_cast<NameTable *>(scope->names);
    if (!t) {
        t = static_cast<NameTable *>(memArenaAlloc(&decl_arena, sizeof(NameTable)));
        t->mask = 7;
        t->used = 0;
        t->slots = decl_slotsNew(t->mask + 1);
        scope->names = t;
    }
    const NameKey key(keyText);
    NameSlot *slot = decl_slot(t, key);
    if (slot->first) {
        if (front) {
            e->nextNamed = slot->first;
            slot->first = e;
            slot->firstKind = static_cast<uint8_t>(e->kind);
        } else {
            slot->last->nextNamed = e;
            slot->last = e;
        }
        return;
    }
    // Kept at most half full, so a probe for a missing name ends soon.
    if ((t->used + 1) * 2 > (t->mask + 1)) {
        NameSlot *old = t->slots;
        size_t oldCount = t->mask + 1;
        t->mask = oldCount * 2 - 1;
        t->slots = decl_slotsNew(oldCount * 2);
        for (size_t i = 0; i < oldCount; ++i) {
            if (!old[i].first)
                continue;
            size_t j = old[i].hash & t->mask;
            while (t->slots[j].first)
                j = (j + 1) & t->mask;
            t->slots[j] = old[i];
        }
        slot = decl_slot(t, key);
    }
    slot->hash = key.hash;
    slot->length = key.length;
    if (key.length <= 8)
        slot->head = key.head;
    else
        slot->key = keyText.data();
    slot->first = e;
    slot->last = e;
    slot->firstKind = static_cast<uint8_t>(e->kind);
    t->used++;
}

// Takes e, registered in scope's table under its name, out of the table. A slot left
// empty is refilled by shifting back the slots after it that probed past it, so every
// name stays reachable from its hash.
static void decl_unregister(DeclEntity *scope, DeclEntity *e)
{
    NameTable *t = static_cast<NameTable *>(scope->names);
    if (!t || !e->name)
        return;
    NameSlot *slot = decl_slot(t, NameKey(e->name));
    DeclEntity *prev = nullptr;
    DeclEntity *p = slot->first;
    while (p && p != e) {
        prev = p;
        p = p->nextNamed;
    }
    if (!p)
        return;
    ++decl_generation;
    if (prev) {
        prev->nextNamed = e->nextNamed;
        if (slot->last == e)
            slot->last = prev;
    } else if (e->nextNamed) {
        slot->first = e->nextNamed;
        slot->firstKind = static_cast<uint8_t>(slot->first->kind);
    } else {
        size_t hole = static_cast<size_t>(slot - t->slots);
        for (size_t j = (hole + 1) & t->mask; t->slots[j].first; j = (j + 1) & t->mask) {
            size_t home = t->slots[j].hash & t->mask;
            bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (!between) {
                t->slots[hole] = t->slots[j];
                hole = j;
            }
        }
        t->slots[hole] = NameSlot{};
        t->used--;
    }
    e->nextNamed = nullptr;
}

static void decl_setText(char **field, const char *text)
{
    *field = decl_textOrNull(text);
}

// name followed by params (when not null), in the arena.
static char *decl_longName(std::string_view name, const char *params)
{
    size_t extra = params ? std::strlen(params) : 0;
    char *text = static_cast<char *>(memArenaAlloc(&decl_arena, name.size() + extra + 1));
    std::memcpy(text, name.data(), name.size());
    if (extra)
        std::memcpy(text + name.size(), params, extra);
    text[name.size() + extra] = '\0';
    return text;
}

static void decl_refAdd(DeclEntity *from, int kind, DeclEntity *to, int line, int column)
{
    if (!from || !to)
        return;
    RefBlock *b = decl_refBlocks;
    if (!b || b->used == DECL_BLOCK_REFS) {
        b = static_cast<RefBlock *>(memAlloc(sizeof(RefBlock), "decl_refAdd"));
        b->next = decl_refBlocks;
        b->used = 0;
        decl_refBlocks = b;
    }
    DeclReference *r = &b->refs[b->used++];
    r->next = nullptr;
    r->kind = kind;
    r->target = to;
    r->line = line;
    r->column = column;
    if (from->refsLast)
        from->refsLast->next = r;
    else
        from->refs = r;
    from->refsLast = r;
    if (decl_trRef) {
        std::printf("Decl: Ref %s '%s' -> '%s'", decl_kindName(kind), decl_nameOf(from),
                    decl_nameOf(to));
        if (decl_trLine)
            std::printf("  [%d,%d]", line, column);
        std::printf("\n");
    }
}

static DeclEntity *decl_current(void)
{
    return decl_contexts.empty() ? nullptr : decl_contexts.back().entity;
}

DeclEntity *declContextEntity(void)
{
    return decl_current();
}

// Is an entity of kind `have` an acceptable answer to a lookup for kind `want`?
[[gnu::always_inline]] static inline bool decl_compatible(int want, int have)
{
    if (want == 0 || want == have)
        return true;
    switch (want) {
    case DECL_CLASS:
        // A scope or base written with any class key may be any of the three.
        return decl_isClassKind(have) || have == DECL_TYPEDEF;
    case DECL_STRUCT:
    case DECL_UNION:
        // `struct X` and `union X` name a tag, of its own name in C: not a typedef `X`,
        // nor the type that plain uses of `X` made (its typedef may be another header's).
        return decl_isClassKind(have);
    case DECL_ENUMERATOR:
        return have == DECL_VARIABLE;
    case DECL_FUNCTION:
        return have == DECL_VARIABLE || have == DECL_LOCALVARIABLE || have == DECL_PARAMETER;
    case DECL_LOCALVARIABLE:
    case DECL_PARAMETER:
    case DECL_VARIABLE:
        // Data members too: a member function's body names its class's members plainly.
        return have == DECL_VARIABLE || have == DECL_LOCALVARIABLE ||
               have == DECL_ENUMERATOR || have == DECL_PARAMETER || have == DECL_FUNCTION ||
               have == DECL_MEMBER;
    case DECL_TYPEDEF:
        return decl_isClassKind(have) || have == DECL_VARIABLE || have == DECL_LOCALVARIABLE;
    case DECL_MEMBER:
        // Member functions are reached through `.` and `->` as well as data members.
        return have == DECL_FUNCTION;
    default:
        return false;
    }
}

// What is reached through `.` or `->` is a member: a function that is none (of the file,
// a namespace, or a friend) is never the answer, whatever its name.
[[gnu::always_inline]] static inline bool decl_memberReach(int want, const DeclEntity *e)
{
    return want != DECL_MEMBER || e->kind != DECL_FUNCTION || (e->flags & DECL_F_MEMBER);
}

// Of a class and a typedef of one name, a plain word (a type word, or a name looked up by
// itself alone in inactive code) is the typedef and a word after a class key the class:
// in C, `node` of `typedef struct node node;` is the typedef and `struct node` the struct.
// The kind that a lookup for want passes over for another of the name, or 0.
static inline int decl_passedOver(int want, int have)
{
    if ((want == DECL_TYPEDEF || want == 0) && decl_isClassKind(have))
        return DECL_TYPEDEF;
    if (decl_isClassKind(want) && have == DECL_TYPEDEF)
        return DECL_CLASS;
    return 0;
}

static DeclEntity *decl_tableFind(const DeclEntity *scope, const NameKey &key, int want)
{
    if (!scope || !scope->names)
        return nullptr;
    const NameSlot *slot = decl_slot(static_cast<const NameTable *>(scope->names), key);
    DeclEntity *found = slot->first;
    if (!found)
        return nullptr;
    if (!decl_compatible(want, slot->firstKind) || !decl_memberReach(want, found)) {
        for (found = found->nextNamed; found; found = found->nextNamed)
            if (decl_compatible(want, found->kind) && decl_memberReach(want, found))
                break;
        if (!found)
            return nullptr;
    }
    if (int better = decl_passedOver(want, found->kind)) {
        for (DeclEntity *e = found->nextNamed; e; e = e->nextNamed)
            if (better == DECL_TYPEDEF ? e->kind == DECL_TYPEDEF : decl_isClassKind(e->kind))
                return e;
    }
    return found;
}

// With unknownObject given, also the first unknown object made from uses of the name.
static DeclEntity *decl_tableFindKind(const DeclEntity *scope, std::string_view name, int kind,
                                      DeclEntity **unknownObject = nullptr)
{
    if (!scope || !scope->names)
        return nullptr;
    const NameSlot *slot = decl_slot(static_cast<const NameTable *>(scope->names), NameKey(name));
    if (!slot->first)
        return nullptr;
    if (slot->firstKind == kind)
        return slot->first;
    for (DeclEntity *e = slot->first; e; e = e->nextNamed) {
        if (e->kind == kind)
            return e;
        if (unknownObject && !*unknownObject && e->kind == DECL_VARIABLE &&
            (e->flags & DECL_F_UNKNOWN))
            *unknownObject = e;
    }
    return nullptr;
}

// Whether a local object of this type text is e: locals of one name in the blocks of a
// function are one entity when their types are the same (the `i` of every
// `for (int i ...)`) and one each otherwise.
static bool decl_sameLocal(const DeclEntity *e, int kind, const char *typeText)
{
    if (e->kind != kind)
        return false;
    if (kind != DECL_LOCALVARIABLE)
        return true;
    return e->type && typeText ? std::strcmp(e->type, typeText) == 0 : !e->type && !typeText;
}

// The local object of the name and type text that scope's table holds (the nearest block's
// first), or null.
static DeclEntity *decl_localFind(const DeclEntity *scope, std::string_view name,
                                  const char *typeText)
{
    if (!scope || !scope->names)
        return nullptr;
    const NameSlot *slot = decl_slot(static_cast<const NameTable *>(scope->names), NameKey(name));
    for (DeclEntity *e = slot->first; e; e = e->nextNamed)
        if (decl_sameLocal(e, DECL_LOCALVARIABLE, typeText))
            return e;
    return nullptr;
}

// Changes the kind of e, registered under key in scope's table, and its slot's copy.
static void decl_kindSet(DeclEntity *scope, const NameKey &key, DeclEntity *e, int kind)
{
    e->kind = kind;
    ++decl_generation;
    if (scope && scope->names) {
        NameSlot *slot = decl_slot(static_cast<const NameTable *>(scope->names), key);
        if (slot->first == e)
            slot->firstKind = static_cast<uint8_t>(kind);
    }
}

// The scope walks end anyway (every chain points only at entities created earlier); past
// DECL_MAX_SCOPES the walk stops and the limit is said at the current token, once a file.
static void decl_scopesMet(void)
{
    if (decl_scopesSaid)
        return;
    decl_scopesSaid = true;
    std::string text = "more than " + std::to_string(DECL_MAX_SCOPES) +
                       " scopes around one name: the lookup stops there";
    msgWarning(text.c_str());
}

static DeclEntity *decl_enclosingFile(DeclEntity *scope)
{
    // Parents first, then the registration scope of an entity without parent.
    for (int scopes = 0; scope; ++scopes) {
        if (scopes == DECL_MAX_SCOPES) {
            decl_scopesMet();
            break;
        }
        if (scope->kind == DECL_FILE)
            return scope;
        scope = scope->parent ? scope->parent : scope->scope;
    }
    return nullptr;
}

static std::string_view decl_leaf(std::string_view path)
{
    size_t cut = path.find_last_of("/\\:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

static int decl_lookupKindOf(int refKind)
{
    switch (refKind) {
    case DECL_REF_ASM:
    case DECL_REF_INVOCATION:
        return DECL_FUNCTION;
    case DECL_REF_INCLUDE:
    case DECL_REF_SYSINCLUDE:
    case DECL_REF_UNKNOWNINCLUDE:
    case DECL_REF_UNKNOWNSYSINCLUDE:
        return DECL_FILE;
    case DECL_REF_MODIFY:
    case DECL_REF_SET:
    case DECL_REF_USE:
        return DECL_VARIABLE;
    case DECL_REF_OFTYPE:
        return DECL_TYPEDEF;
    case DECL_REF_PRIVATEBASE:
    case DECL_REF_PROTECTEDBASE:
    case DECL_REF_PUBLICBASE:
    case DECL_REF_VIRTUALPRIVATEBASE:
    case DECL_REF_VIRTUALPROTECTEDBASE:
    case DECL_REF_VIRTUALPUBLICBASE:
        return DECL_CLASS;
    default:
        return 0;
    }
}

// A typedef of the name in scope's table, or a class that a plain word named as a type.
static DeclEntity *decl_typeFind(const DeclEntity *scope, const NameKey &key)
{
    if (!scope || !scope->names)
        return nullptr;
    const NameSlot *slot = decl_slot(static_cast<const NameTable *>(scope->names), key);
    for (DeclEntity *e = slot->first; e; e = e->nextNamed)
        if (e->kind == DECL_TYPEDEF || (decl_isClassKind(e->kind) && (e->flags & DECL_F_TYPEWORD)))
            return e;
    return nullptr;
}

// Finds name from scope outwards (or creates it when a kind is known).
static DeclEntity *decl_lookupCreate(DeclEntity *scope, int want, int refKind,
                                     const NameKey &key)
{
    std::string_view name = key.text;
    DeclEntity *start = scope ? scope : decl_current();
    // What was made for a name from its use takes the kind a later use shows: a name used
    // as an object and then as a type is a type; one met as the type of an object (the
    // class of a header, which this file does not see) and then as a qualifier or a base
    // is a class, so `void W::act()` after `static W *q;` defines a member of W.
    auto settle = [want, &key](DeclEntity *table, DeclEntity *found) {
        if (want == DECL_TYPEDEF && found->kind == DECL_VARIABLE &&
            (found->flags & DECL_F_UNRESOLVED))
            decl_kindSet(table, key, found, DECL_TYPEDEF);
        else if (want == DECL_TYPEDEF && decl_isClassKind(found->kind))
            found->flags |= DECL_F_TYPEWORD;
        else if (want == DECL_CLASS && found->kind == DECL_TYPEDEF &&
                 (found->flags & DECL_F_UNKNOWN))
            decl_kindSet(table, key, found, DECL_CLASS);
        return found;
    };
    int scopes = 0;
    for (DeclEntity *s = start; s; ++scopes) {
        if (scopes == DECL_MAX_SCOPES) {
            decl_scopesMet();
            break;
        }
        DeclEntity *found = decl_tableFind(s, key, want);
        if (found)
            return settle(s, found);
        if (s->flags & DECL_F_UNRESOLVED) {
            // The walk stops at an unresolved scope, but what was made for the name
            // earlier lives in the File: find it there rather than make another.
            DeclEntity *file = decl_enclosingFile(s);
            found = file && file != s ? decl_tableFind(file, key, want) : nullptr;
            if (found)
                return want == DECL_CLASS ? settle(file, found) : found;
            break;
        }
        s = s->parent;
    }
    // A name known only as a type where it is used as an object was read so by mistake (a
    // template argument, `wxVector<wxBitmap>`; a macro's argument naming a type): it is
    // the type's use, and no object is made for it.
    if (want == DECL_VARIABLE && refKind == DECL_REF_USE) {
        scopes = 0;
        for (DeclEntity *s = start; s && scopes < DECL_MAX_SCOPES; ++scopes) {
            if (DeclEntity *type = decl_typeFind(s, key))
                return type;
            if (s->flags & DECL_F_UNRESOLVED) {
                DeclEntity *file = decl_enclosingFile(s);
                DeclEntity *type = file && file != s ? decl_typeFind(file, key) : nullptr;
                if (type)
                    return type;
                break;
            }
            s = s->parent;
        }
    }
    // A name of inactive code finds what is there; only macros and files are made for it.
    if (!want || (want == DECL_MEMBER && (refKind == DECL_REF_INACTIVE || refKind == DECL_REF_INACTIVEUSE)))
        return nullptr;
    // A type named by a word alone is the file's, as a typedef of a header it includes is:
    // known to every function after the one that named it first.
    DeclEntity *home = scope ? decl_enclosingFile(scope) : nullptr;
    if (!home && !scope && want == DECL_TYPEDEF)
        home = decl_enclosingFile(decl_current());
    if (!home)
        home = scope ? scope : decl_current();
    DeclEntity *e;
    if (want == DECL_FILE) {
        int flags = (refKind == DECL_REF_INCLUDE || refKind == DECL_REF_SYSINCLUDE)
                        ? DECL_F_UNRESOLVED
                        : DECL_F_UNKNOWN | DECL_F_UNRESOLVED;
        e = decl_entityNew(DECL_FILE, nullptr, flags);
        e->longName = decl_text(name);
        e->name = decl_text(decl_leaf(name));
        e->scope = home;
        decl_register(home, std::string_view(e->longName, name.size()), e);
    } else {
        e = decl_entityNew(want, nullptr, DECL_F_UNKNOWN | DECL_F_UNRESOLVED);
        e->name = decl_text(name);
        e->longName = e->name;  // texts are never changed in place, only replaced
        e->scope = home;
        decl_register(home, std::string_view(e->name, name.size()), e);
    }
    if (decl_trEntity)
        std::printf("Decl: Entity Unknown %s '%s'\n", decl_kindName(want), decl_nameOf(e));
    return e;
}

static DeclEntity *decl_entityLookupCreate(DeclEntity *scope, int lookupKind, int refKind,
                                           std::string_view name)
{
    int want = lookupKind ? lookupKind : decl_lookupKindOf(refKind);
    return decl_lookupCreate(scope, want, refKind, NameKey(name));
}

// ---------------------------------------------------------------- pending references

static bool decl_before(const Pending &p, int line, int column, bool through)
{
    return p.line < line ||
           (p.line == line && (p.column < column || (through && p.column == column)));
}

static DeclEntity *decl_fileContext(void)
{
    for (size_t i = decl_contexts.size(); i-- > 0;)
        if (decl_contexts[i].entity->kind == DECL_FILE)
            return decl_contexts[i].entity;
    return nullptr;
}

static void decl_pendingApply(const Pending &p)
{
    DeclEntity *ctx = decl_current();
    if (!ctx)
        return;
    std::string_view name(p.name, p.nameLength);
    if (p.define) {
        DeclEntity *file = decl_fileContext();
        DeclEntity *m = decl_entityNew(DECL_MACRO, nullptr, 0);
        m->name = decl_text(name);
        m->longName = m->name;
        if (p.hasValue)
            m->type = decl_text(std::string_view(p.name + p.nameLength, p.valueLength));
        m->parent = file;
        decl_register(file, std::string_view(m->name, name.size()), m);
        if (decl_trEntity)
            std::printf("Decl: Entity Macro '%s'\n", decl_nameOf(m));
        decl_refAdd(file, DECL_REF_DEFINITION, m, p.line, p.column);
        return;
    }
    // A skipped region queues the same names over and over, all looked up from the same
    // context: within one flush, a name asked for the same kind gets the same answer
    // until an entity is registered or changes its kind (decl_generation).
    int want = p.entityKind ? p.entityKind : decl_lookupKindOf(p.refKind);
    const NameKey key(name);
    Memo &m = decl_memo[(key.hash ^ static_cast<uint32_t>(want) * 0x9E3779B9u) & (DECL_MEMO - 1)];
    DeclEntity *target;
    if (m.generation == decl_generation && m.hash == key.hash && m.want == want &&
        m.length == name.size() && m.head == key.head &&
        (name.size() <= 8 || std::memcmp(m.text, name.data(), name.size()) == 0)) {
        target = m.result;
    } else {
        unsigned long generation = decl_generation;
        target = decl_lookupCreate(nullptr, want, p.refKind, key);
        if (generation == decl_generation)
            m = Memo{key.hash, static_cast<uint32_t>(name.size()), key.head, name.data(), want,
                     generation, target};
    }
    decl_refAdd(ctx, p.refKind, target, p.line, p.column);
}

// Flushes the pending references before (line, column); with through set also those at
// that very position: a macro's use stands where its invocation starts, and so does every
// token of its expansion, so the use comes first.
static void decl_flush(int line, int column, bool all, bool through = false)
{
    ++decl_generation;  // the memo's texts and answers hold within one flush only
    for (PendingChunk *c = decl_pendingFirst; c; c = c->next) {
        for (; c->head < c->used; ++c->head) {
            const Pending &p = c->entries[c->head];
            if (!all && !decl_before(p, line, column, through))
                goto done;
            decl_pendingApply(p);
        }
    }
done:
    // The chunks done with; the last one is kept in place to be filled again.
    while (decl_pendingFirst && decl_pendingFirst->head == decl_pendingFirst->used) {
        PendingChunk *c = decl_pendingFirst;
        if (c == decl_pendingLast) {
            c->head = c->used = 0;
            c->textUsed = 0;
            break;
        }
        decl_pendingFirst = c->next;
        decl_chunkRelease(c);
    }
}

void declCache(int refKind, int entityKind, const char *name, const char *value, int line,
               int column, int define)
{
    if (!name || !*name)
        return;
    // Texts longer than 4 GiB are cut there.
    auto lengthOf = [](const char *text) {
        return static_cast<uint32_t>(std::min<size_t>(std::strlen(text), UINT32_MAX));
    };
    uint32_t nameLength = lengthOf(name);
    uint32_t valueLength = value ? lengthOf(value) : 0;
    size_t need = static_cast<size_t>(nameLength) + valueLength;
    PendingChunk *c = decl_pendingLast;
    if (!c || c->used == DECL_CHUNK_ENTRIES || c->textSize - c->textUsed < need) {
        if (need <= DECL_CHUNK_TEXT && decl_pendingSpare) {
            c = decl_pendingSpare;
            decl_pendingSpare = nullptr;
        } else {
            size_t textSize = need > DECL_CHUNK_TEXT ? need : size_t(DECL_CHUNK_TEXT);
            c = static_cast<PendingChunk *>(memAlloc(sizeof(PendingChunk) + textSize, "declCache"));
            c->textSize = textSize;
        }
        c->next = nullptr;
        c->head = c->used = 0;
        c->textUsed = 0;
        if (decl_pendingLast)
            decl_pendingLast->next = c;
        else
            decl_pendingFirst = c;
        decl_pendingLast = c;
    }
    Pending &p = c->entries[c->used++];
    char *text = c->text() + c->textUsed;
    std::memcpy(text, name, nameLength);
    if (valueLength)
        std::memcpy(text + nameLength, value, valueLength);
    c->textUsed += need;
    p.name = text;
    p.nameLength = nameLength;
    p.entityKind = static_cast<short>(entityKind);
    p.refKind = static_cast<short>(refKind);
    p.hasValue = value != nullptr;
    p.valueLength = valueLength;
    p.line = line;
    p.column = column;
    p.define = define != 0;
}

void declInactive(int first, int last)
{
    if (!decl_regions.empty()) {
        Region &r = decl_regions.back();
        if (first <= r.last && last >= r.first) {
            if (first < r.first)
                r.first = first;
            if (last > r.last)
                r.last = last;
            return;
        }
    }
    decl_regions.push_back({first, last});
}

// ---------------------------------------------------------------- contexts

DeclEntity *declFile(const char *path)
{
    std::string_view p = path ? path : "";
    DeclEntity *e = decl_entityNew(DECL_FILE, nullptr, 0);
    e->name = decl_text(decl_leaf(p));
    e->longName = decl_text(p);
    return e;
}

void declContextEnter(DeclEntity *entity)
{
    if (!entity)
        return;
    if (decl_trContext)
        std::printf("Decl: ContextEnter '%s'%s\n", decl_nameOf(entity),
                    decl_handle(entity).c_str());
    decl_contexts.push_back({entity, 0});
    entity->flags &= ~DECL_F_UNRESOLVED;
    if (decl_isClassKind(entity->kind))
        metClass(decl_nameOf(entity));
    else if (entity->kind == DECL_FILE)
        entity->metric = metFileBegin();
}

void declBlockEnter(void)
{
    decl_blockMarks.push_back(decl_blockNames.size());
}

void declBlockExit(int line)
{
    if (decl_blockMarks.empty())
        return;
    size_t mark = decl_blockMarks.back();
    decl_blockMarks.pop_back();
    bool outermost = decl_blockMarks.empty();
    if (decl_blockNames.size() > mark) {
        decl_flush(line, 0, false);
        for (size_t i = decl_blockNames.size(); i-- > mark;) {
            const BlockName &b = decl_blockNames[i];
            decl_unregister(b.table, b.entity);
            if (!outermost)
                decl_register(&decl_blockHidden, b.entity->name, b.entity);
        }
        decl_blockNames.resize(mark);
    }
    if (outermost)
        decl_blockHidden.names = nullptr;  // its slots stay in the file's arena
}

// The entity a declaration of the name in table (kind and type text as decl_sameLocal
// compares them) finds among those of the function's blocks that ended, or null.
static DeclEntity *decl_blockHiddenFind(const DeclEntity *table, std::string_view name, int kind,
                                        const char *typeText)
{
    const NameTable *hidden = static_cast<const NameTable *>(decl_blockHidden.names);
    const NameSlot *slot = decl_slot(hidden, NameKey(name));
    for (DeclEntity *e = slot->first; e; e = e->nextNamed)
        if (e->parent == table && decl_sameLocal(e, kind, typeText))
            return e;
    return nullptr;
}

// Registers in table again an entity that decl_blockHiddenFind found, as a name of the
// current block.
static void decl_blockRevive(DeclEntity *table, DeclEntity *e)
{
    decl_unregister(&decl_blockHidden, e);
    decl_register(table, e->name, e, true);
    if (!decl_blockMarks.empty())
        decl_blockNames.push_back({table, e});
}

void declAccessSet(int access)
{
    if (!decl_contexts.empty())
        decl_contexts.back().access = access;
}

static void decl_writeFile(DeclEntity *file, bool last);

void declContextExit(int line)
{
    if (decl_contexts.empty())
        return;
    DeclEntity *e = decl_contexts.back().entity;
    decl_flush(line, 0, false);
    if (e->kind == DECL_FILE) {
        decl_flush(0, 0, true);
        metFileEnd(e->name);
        bool outermost = true;
        for (size_t i = 0; i + 1 < decl_contexts.size(); ++i)
            if (decl_contexts[i].entity->kind == DECL_FILE)
                outermost = false;
        decl_writeFile(e, outermost);
    }
    decl_contexts.pop_back();
    if (decl_trContext) {
        DeclEntity *to = decl_current();
        if (to)
            std::printf("Decl: ContextExit '%s'%s -> '%s'%s\n", decl_nameOf(e),
                        decl_handle(e).c_str(), decl_nameOf(to), decl_handle(to).c_str());
        else
            std::printf("Decl: ContextExit '%s'%s\n", decl_nameOf(e), decl_handle(e).c_str());
    }
    if (e->kind == DECL_FILE && decl_fileContext() == nullptr)
        decl_fileFree();
}

void declFunctionMetrics(DeclEntity *function, int first, int last)
{
    if (!function)
        return;
    if (first < 1)
        first = 1;
    if (last < first)
        last = first;
    function->metric = metFunction(static_cast<unsigned long>(first),
                                   static_cast<unsigned long>(last), decl_nameOf(function));
}

// ---------------------------------------------------------------- creating entities

// Splits a qualified name into its scope and last part; each qualifier is looked up (or
// created) as a class starting from the previous one. name is left pointing into the
// list's only part or into buffer, so it stays valid while both do.
static bool decl_idDecode(IdPart *list, DeclEntity *scope, std::string &buffer,
                          std::string_view &name, DeclEntity **outScope)
{
    name = {};
    *outScope = scope ? scope : decl_current();
    if (list && list->next == list && list->text) {
        name = list->text;  // a single part renders as its text
    } else {
        if (!idTextInto(list, buffer))
            return false;
        name = buffer;
    }
    // Most names are unqualified: then the rendering is the name itself.
    if (name.find("::") == std::string_view::npos)
        return true;
    std::string full(name);
    // The `::` of a conversion's type (`operator std::string`) qualifies no name: only
    // those before the word `operator` do.
    size_t end = std::string::npos;
    auto identChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    };
    for (size_t at = full.find("operator"); at != std::string::npos;
         at = full.find("operator", at + 1)) {
        if ((at == 0 || !identChar(full[at - 1])) &&
            (at + 8 >= full.size() || !identChar(full[at + 8]))) {
            end = at;
            break;
        }
    }
    size_t start = 0;
    DeclEntity *s = *outScope;
    bool qualified = false;
    for (;;) {
        size_t cut = full.find("::", start);
        if (cut == std::string::npos || cut > end)
            break;
        std::string part = full.substr(start, cut - start);
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        while (!part.empty() && part.front() == ' ')
            part.erase(0, 1);
        if (!part.empty()) {
            DeclEntity *c = decl_entityLookupCreate(s, DECL_CLASS, 0, part);
            if (c)
                s = c;
            qualified = true;
        }
        start = cut + 2;
    }
    buffer = full.substr(start);
    name = buffer;
    if (qualified)
        *outScope = s;
    return true;
}

static bool decl_validName(std::string_view name)
{
    if (name.empty())
        return false;
    unsigned char c = static_cast<unsigned char>(name[0]);
    return std::isalpha(c) || c == '_' || c == '$' || c == '~' || c >= 0x80;  // UTF-8 names
}

static void decl_traceEntity(const DeclEntity *e)
{
    if (!decl_trEntity)
        return;
    std::string words;
    if (e->flags & DECL_F_UNKNOWN)
        words += "Unknown ";
    else if (e->flags & DECL_F_UNRESOLVED)
        words += "Unresolved ";
    if (e->flags & DECL_F_MEMBER)
        words += "Member ";
    switch (e->flags & DECL_F_ACCESS) {
    case DECL_F_PRIVATE: words += "Private "; break;
    case DECL_F_PROTECTED: words += "Protected "; break;
    case DECL_F_PUBLIC: words += "Public "; break;
    }
    if (e->flags & DECL_F_PURE)
        words += "Pure ";
    if (e->flags & DECL_F_ABSTRACT)
        words += "Abstract ";
    std::printf("Decl: Entity %s%s '%s'", words.c_str(), decl_kindName(e->kind), decl_nameOf(e));
    if (decl_trType && e->type)
        std::printf(" '%s'", e->type);
    if (decl_trHandle)
        std::printf(" [%lu]", e->serial);
    if (decl_trParent)
        std::printf(" (%s)", e->parent ? decl_nameOf(e->parent) : "");
    std::printf("\n");
}

namespace {
struct Create {
    int kind;
    IdPart *name;
    IdPart *type;
    int flags;
    int refKind;
    int defined;  // -1 when not given
    const char *params;
    DeclEntity *typeEntity;  // what the type names (a typedef's struct body), or null
    int initialised;
    bool friendDefinition;  // a function defined in the class that befriends it
    const char *typeText;   // rendered from type when null
};
}  // namespace

void declDeclarationBegin(void)
{
    decl_typeWordMarks.push_back(decl_typeWords.size());
}

void declDeclarationEnd(void)
{
    if (decl_typeWordMarks.empty())
        return;
    decl_typeWords.resize(decl_typeWordMarks.back());
    decl_typeWordMarks.pop_back();
}

// A type or class of the name from the current context outwards, or null: a word read as
// a type only by a guess names one that exists, and neither makes one nor takes an object
// for one (a type made for it would be joined with every object of its name). With
// declared set an Unknown Type is none: beside a keyword's or a declared type, one that
// an earlier guess made of a macro's word (`EXPORTED HANDLE_T f();`) would type every
// later declaration the word stands in (`EXPORTED int g();`).
static DeclEntity *decl_guessedType(std::string_view name, bool declared = false)
{
    const NameKey key(name);
    const int unknown = declared ? DECL_F_UNKNOWN : 0;
    auto typeIn = [&key, unknown](const DeclEntity *s) -> DeclEntity * {
        if (!s->names)
            return nullptr;
        const NameSlot *slot = decl_slot(static_cast<const NameTable *>(s->names), key);
        for (DeclEntity *e = slot->first; e; e = e->nextNamed)
            if ((e->kind == DECL_TYPEDEF || decl_isClassKind(e->kind)) && !(e->flags & unknown))
                return e;
        return nullptr;
    };
    int scopes = 0;
    for (DeclEntity *s = decl_current(); s && scopes < DECL_MAX_SCOPES; ++scopes) {
        if (DeclEntity *found = typeIn(s))
            return found;
        if (s->flags & DECL_F_UNRESOLVED) {
            DeclEntity *file = decl_enclosingFile(s);
            return file && file != s ? typeIn(file) : nullptr;
        }
        s = s->parent;
    }
    return nullptr;
}

// What a type word names: in a declaration being made, the answer it had for an earlier
// declarator at the same place; else found from the current context (or made, unless the
// word is a guess: decl_typeLookup).
static DeclEntity *decl_typeWord(const IdPart *p, int want, bool guess, bool declared = false)
{
    auto find = [p, want, guess, declared]() {
        return guess ? decl_guessedType(p->text, declared)
                     : decl_entityLookupCreate(nullptr, want, DECL_REF_OFTYPE, p->text);
    };
    if (decl_typeWordMarks.empty())
        return find();
    for (size_t i = decl_typeWordMarks.back(); i < decl_typeWords.size(); ++i) {
        const TypeWord &w = decl_typeWords[i];
        if (w.line == p->line && w.column == p->column && w.want == want &&
            std::strcmp(w.target->name, p->text) == 0)
            return w.target;
    }
    DeclEntity *t = find();
    if (t && t->name)
        decl_typeWords.push_back({p->line, p->column, want, t});
    return t;
}

bool declMacroSpelling(const char *text)
{
    if (!text)
        return false;
    if (text[0] == '_' && text[1] == '_')
        return true;
    for (const char *c = text; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            return false;
    return true;
}

bool declSpecifierWord(const char *text)
{
    switch (text[0]) {
    case 'i':
        return std::strcmp(text, "inline") == 0;
    case 'c':
        return text[1] == 'o' && (std::strcmp(text, "constexpr") == 0 || std::strcmp(text, "consteval") == 0 ||
                                  std::strcmp(text, "constinit") == 0);
    case 't':
        return std::strcmp(text, "thread_local") == 0;
    case '_':
        return std::strcmp(text, "__inline") == 0 || std::strcmp(text, "__inline__") == 0 ||
               std::strcmp(text, "_Thread_local") == 0 || std::strcmp(text, "__thread") == 0 ||
               std::strcmp(text, "__extension__") == 0;
    default:
        return false;
    }
}

// Whether token kind t specifies a type by itself (declIsTypeKeyword), inline where every
// word of every type text asks.
[[gnu::always_inline]] static inline bool decl_typeKeyword(int t)
{
    switch (t) {
    case TOK_BOOL:
    case TOK_KCHAR:
    case TOK_DOUBLE:
    case TOK_KFLOAT:
    case TOK_KINT:
    case TOK_LONG:
    case TOK_SHORT:
    case TOK_SIGNED:
    case TOK_UNSIGNED:
    case TOK_VOID:
    case TOK_WCHAR_T:
    case TOK_EXTTYPE:
    case TOK_CLASS:
    case TOK_ENUM:
    case TOK_STRUCT:
    case TOK_UNION:
        return true;
    default:
        return false;
    }
}

bool declIsTypeKeyword(int t)
{
    return decl_typeKeyword(t);
}

// The entities the words of a type name, with the places of the words. Looked up before
// the name the type is declared with exists: `node *node = q;` is typed by the typedef.
namespace {
struct TypeTarget {
    DeclEntity *target;
    int line;
    int column;
};
}  // namespace
// `inline`, `__inline` and `__inline__`: a function specifier, never a type.
static bool decl_inlineWord(const char *text)
{
    if (text[0] == 'i')
        return std::strcmp(text, "inline") == 0;
    return text[0] == '_' && text[1] == '_' &&
           (std::strcmp(text, "__inline") == 0 || std::strcmp(text, "__inline__") == 0);
}

// Whether a name is spelt as a type's by the common suffix (`reg_status_t`, `foo_t`).
static bool decl_typeSpelling(const char *text)
{
    size_t n = std::strlen(text);
    return n > 2 && text[n - 2] == '_' && text[n - 1] == 't';
}

static void decl_typeLookup(const IdPart *type, std::vector<TypeTarget> &out, bool function)
{
    out.clear();
    if (!type)
        return;
    // A type has one specifier: a keyword's (`unsigned long`, `struct S`) or one name
    // (`ns::T`). A plain name beside another specifier was read as a type only because the
    // declared name was missed (`T v UNKNOWN(0);`, `MACRO int x;`): a guess, which names
    // a type only where one of the name is known, and beside a keyword's or a declared
    // type only a declared one. Of several names the type's is the one a type is declared
    // by (`rec_t w UNKNOWN(0);`); else the one next to the declarator, the words before it
    // being macros not known here whatever their spelling (`_In_ HMODULE m`, `EXPORTED
    // unk_t f()`). `inline` is a function specifier, never a type, though C reads it as a
    // name; nor is the name after `constexpr` and the like ever another plain one beside
    // the type (declSpecifierWord). Before a function's name, where every one is
    // spelt as a macro's word, nothing tells `BOOL WINAPI f()` from `EXPORT HANDLE f()`:
    // each is looked up as a type; and where the one next to the declarator is spelt as a
    // macro's after one that is not, nothing tells `api_export HANDLE f()` from `Z3_sort
    // Z3_API f()`: both are. Of two plain names the one spelt as a type's is it
    // (`static my_inline foo_t f()`, `reg_status_t private_fn f()`); where spelling tells
    // nothing (`PkgExport PkgStatus f()`), both are, so that the real type is never lost.
    auto counted = [](const IdPart *p, int before) {
        return p->kind == TOK_IDENT && before != TOK_COLONCOLON && p->text && !decl_inlineWord(p->text);
    };
    bool keyword = false;
    int names = 0;
    int before = 0;
    const IdPart *p = type->next;
    do {
        keyword = keyword || decl_typeKeyword(p->kind);
        names += counted(p, before);
        if (p->kind)
            before = p->kind;
        p = p->next;
    } while (p != type->next);
    int chosen = 1;  // the name that is the type; 0: each is
    int also = 0;    // a second name that may be it, where none tells them apart
    int known = 0;   // the name a declared type is known by
    bool knownQualifies = false;  // that name qualifies another (`T *(W::*f)()`)
    if (!keyword && names > 1) {
        int last = 0, plain = 0;
        const char *lastText = nullptr, *plainText = nullptr;
        bool macroSpelt = true;
        names = 0;
        before = 0;
        do {
            if (counted(p, before)) {
                ++names;
                // Known means declared: an Unknown Type that an earlier guess made of a
                // word (`DLLEXPORT GC f();` types both) tells nothing, or that word would
                // take the type of every later declaration it stands before.
                const DeclEntity *found = !known && decl_validName(p->text) ? decl_guessedType(p->text) : nullptr;
                if (found && !(found->flags & DECL_F_UNKNOWN)) {
                    known = names;
                    knownQualifies = p->next->kind == TOK_COLONCOLON;
                }
                // The last word before this one that is spelt as neither a macro's nor a
                // reserved name's (`_In_`, `__cdecl`), nor a specifier (`constexpr`).
                if (last && lastText[0] != '_' && !declMacroSpelling(lastText) && !declSpecifierWord(lastText)) {
                    plain = last;
                    plainText = lastText;
                }
                last = names;
                lastText = p->text;
                macroSpelt = macroSpelt && declMacroSpelling(p->text);
            }
            if (p->kind)
                before = p->kind;
            p = p->next;
        } while (p != type->next);
        if (known) {
            chosen = known;
            // A word a misread declaration made a type (`XMLCALL`) is known too: the plain
            // name before it stays a type as well.
            if (last == known && plain && declMacroSpelling(lastText))
                also = plain;
        } else if (function && macroSpelt) {
            chosen = 0;
        } else {
            chosen = last;
            // A name spelt as a macro's next to the declarator, after one that is not:
            // `api_export HANDLE f()` or `Z3_sort Z3_API f()`, `xmlDocPtr XMLCALL f()`
            // (a calling convention after the type). Nothing tells which is the type, so
            // both are: never the macro word alone. Two plain names: the one spelt as a
            // type's, else both.
            if (plain && declMacroSpelling(lastText)) {
                also = plain;
            } else if (plain && lastText[0] != '_') {
                bool lastType = decl_typeSpelling(lastText), plainType = decl_typeSpelling(plainText);
                if (plainType && !lastType)
                    chosen = plain;
                else if (lastType == plainType)
                    also = plain;
            }
        }
    }
    int keyKind = DECL_TYPEDEF;
    names = 0;
    before = 0;
    p = type->next;
    do {
        switch (p->kind) {
        case TOK_CLASS: keyKind = DECL_CLASS; break;
        case TOK_ENUM: keyKind = DECL_ENUM; break;
        case TOK_STRUCT: keyKind = DECL_STRUCT; break;
        case TOK_UNION: keyKind = DECL_UNION; break;
        case TOK_IDENT:
            if (!p->text || decl_inlineWord(p->text))
                break;
            if (before != TOK_COLONCOLON)
                ++names;
            if (decl_validName(p->text)) {
                bool guess = keyKind == DECL_TYPEDEF && (keyword || (chosen && names != chosen && names != also));
                // A plain word guessed beside a keyword's or a declared type names only a
                // declared one; a qualifier (`void (W::*f)()`), or a word beside a declared
                // one that qualifies (`T *(W::*f)()`), any the guess finds.
                bool declared = guess && (keyword || (known && !knownQualifies)) &&
                                before != TOK_COLONCOLON && p->next->kind != TOK_COLONCOLON;
                out.push_back({decl_typeWord(p, keyKind, guess, declared), p->line, p->column});
            }
            break;
        }
        if (p->kind)
            before = p->kind;
        p = p->next;
    } while (p != type->next);
}

static void decl_typeRefsAdd(DeclEntity *e, const std::vector<TypeTarget> &targets)
{
    for (const TypeTarget &t : targets)
        decl_refAdd(e, DECL_REF_OFTYPE, t.target, t.line, t.column);
}

static void decl_typeRefs(DeclEntity *e, const IdPart *type)
{
    static std::vector<TypeTarget> targets;  // kept from call to call
    decl_typeLookup(type, targets, e && e->kind == DECL_FUNCTION);
    decl_typeRefsAdd(e, targets);
}

// Where a declaration stands: at its name. The qualifiers of `int\nB::\nf()` may stand
// on a line of their own; a name on the line its qualifiers start keeps their position.
static void decl_namePosition(const IdPart *list, int *line, int *column)
{
    *line = idLine(list);
    *column = idColumn(list);
    if (!list || list->next == list)
        return;
    const IdPart *after = nullptr;  // the first part after the last `::`
    bool cut = false;
    for (const IdPart *p = list->next;; p = p->next) {
        if (p->kind == TOK_COLONCOLON) {
            cut = true;
            after = nullptr;
        } else if (cut && !after && p->line) {
            after = p;
        }
        // The `::` of a conversion's type (`operator std::string`) qualifies no name.
        if (p->kind == TOK_OPERATOR || p == list)
            break;
    }
    if (after && after->line != *line) {
        *line = after->line;
        *column = after->column;
    }
}

// The member of cls that `friend void W::tip(const char *);` names: the function of that
// long name, else one of that name that cls declares; an unknown member of cls when it
// declares none (one per long name).
static DeclEntity *decl_friendMember(DeclEntity *cls, std::string_view name, const char *params)
{
    DeclEntity *any = nullptr;
    if (cls->names) {
        const NameSlot *slot = decl_slot(static_cast<const NameTable *>(cls->names), NameKey(name));
        std::string_view wanted = params ? std::string_view(params) : std::string_view();
        for (DeclEntity *e = slot->first; e; e = e->nextNamed) {
            if (e->kind != DECL_FUNCTION)
                continue;
            std::string_view longName = e->longName ? e->longName : "";
            if (longName.size() == name.size() + wanted.size() && longName.substr(name.size()) == wanted)
                return e;
            if (!any && !(e->flags & DECL_F_UNKNOWN))
                any = e;
        }
    }
    if (any)
        return any;
    DeclEntity *e = decl_entityNew(DECL_FUNCTION, nullptr,
                                   DECL_F_MEMBER | DECL_F_UNKNOWN | DECL_F_UNRESOLVED);
    e->name = decl_text(name);
    e->longName = params ? decl_longName(name, params) : e->name;
    e->params = decl_textOrNull(params);
    e->parent = cls;
    decl_register(cls, std::string_view(e->name, name.size()), e);
    decl_traceEntity(e);
    return e;
}

static DeclEntity *decl_create(Create c)
{
    DeclEntity *ctx = decl_current();
    // Kept from call to call (long names would take a new heap block every time); nothing
    // called from here creates another entity this way.
    static std::string buffer;
    std::string_view name;
    DeclEntity *scope = nullptr;
    DeclEntity *result = nullptr;
    if (!ctx)
        goto done;
    {
        bool hasName = decl_idDecode(c.name, nullptr, buffer, name, &scope);
        int line, column;
        decl_namePosition(c.name, &line, &column);
        decl_flush(line, column, false, true);

        // A friend that is a member of another class: the befriending class refers to that
        // member, and nothing is declared in either.
        if (c.refKind == DECL_REF_FRIEND && c.kind == DECL_FUNCTION && scope && scope != ctx &&
            decl_isClassKind(scope->kind) && hasName && decl_validName(name)) {
            result = decl_friendMember(scope, name, c.params);
            decl_refAdd(ctx, DECL_REF_FRIEND, result, line, column);
            goto done;
        }

        // A friend defined in a class body is a function of the file around the class: the
        // file registers and defines it.
        DeclEntity *befriends = nullptr;
        if (c.friendDefinition && scope == ctx && decl_isClassKind(ctx->kind)) {
            DeclEntity *file = decl_enclosingFile(ctx);
            if (file) {
                befriends = ctx;
                scope = file;
            }
        }

        int kind = c.kind, refKind = c.refKind, flags = c.flags, defined = c.defined;
        int ctxAccess = decl_contexts.back().access;
        if (decl_isClassKind(ctx->kind) && refKind != DECL_REF_FRIEND && !befriends) {
            if (kind == DECL_FUNCTION) {
                defined = refKind != DECL_REF_DECLARATION;
            } else if (kind == DECL_VARIABLE && typeIsStatic(c.type)) {
                refKind = DECL_REF_DECLARATION;
                defined = 0;
            } else {
                refKind = DECL_REF_DEFINITION;
                defined = 1;
            }
            flags |= DECL_F_INCLASS;
        } else if (defined < 0) {
            defined = refKind == DECL_REF_DEFINITION;
        }
        if (scope && decl_isClassKind(scope->kind) && refKind != DECL_REF_FRIEND) {
            if (kind == DECL_VARIABLE || kind == DECL_LOCALVARIABLE)
                kind = DECL_MEMBER;
            if (kind == DECL_FUNCTION && (flags & DECL_F_PURE))
                ctx->flags |= DECL_F_ABSTRACT;
            flags |= DECL_F_MEMBER;
            static const int accessBits[4] = {0, DECL_F_PRIVATE, DECL_F_PROTECTED, DECL_F_PUBLIC};
            flags &= ~DECL_F_ACCESS;
            if (ctxAccess >= 1 && ctxAccess <= 3)
                flags |= accessBits[ctxAccess];
        }
        if (kind == DECL_VARIABLE && (!scope || scope->kind != DECL_FILE))
            kind = DECL_LOCALVARIABLE;
        if (!defined)
            flags |= DECL_F_UNRESOLVED;

        bool unnamed = !hasName || name.empty();
        if (unnamed && !(decl_isClassKind(kind) || kind == DECL_ENUM))
            goto done;
        if (!unnamed && !decl_validName(name))
            goto done;

        // Rendered into the arena only where an entity takes it.
        static std::string typeBuffer;
        const char *typeText = c.typeText                       ? c.typeText
                               : idTextInto(c.type, typeBuffer) ? typeBuffer.c_str()
                                                                : nullptr;
        bool withParams = c.params && kind == DECL_FUNCTION;
        DeclEntity *e = nullptr;
        DeclEntity *hidden = nullptr;  // of a block that ended, to be registered again
        // A declaration finds only an entity of its own kind: with the looser matching of
        // references, `typedef struct X {...} X;` would turn the struct into the typedef.
        if (!unnamed && !(scope && decl_isClassKind(scope->kind))) {
            DeclEntity *used = nullptr;
            if (kind == DECL_LOCALVARIABLE)
                e = decl_localFind(scope, name, typeText);
            else
                e = decl_tableFindKind(scope, name, kind, kind == DECL_FUNCTION ? &used : nullptr);
            if (!e && decl_blockHidden.names && scope == ctx)
                e = hidden = decl_blockHiddenFind(scope, name, kind, typeText);
            if (!e && used) {
                // A function used as a value before its first declaration (`p == handler`)
                // got an unknown object there: the object was the function all along, so
                // the uses and calls made of it are the function's.
                decl_kindSet(scope, NameKey(name), e = used, kind);
            }
        }
        bool created = !e;
        if (e) {
            // A declaration settles what was made only from uses as well: a function, or
            // a type named before its declaration (`typedef struct node node;` names the
            // struct that follows).
            bool settles = kind == DECL_FUNCTION || kind == DECL_ENUM || decl_isClassKind(kind);
            if (refKind == DECL_REF_DEFINITION || (settles && (e->flags & DECL_F_UNKNOWN))) {
                e->kind = kind;  // the kind it was found by: its slot's copy holds
                e->flags = flags | (e->flags & DECL_F_TYPEWORD);
                e->parent = scope;
                decl_setText(&e->type, typeText);
                decl_setText(&e->params, c.params);
                e->longName = decl_longName(name, withParams ? c.params : nullptr);
            }
        } else {
            e = decl_entityNew(kind, nullptr, flags);
            if (!unnamed) {
                e->name = decl_text(name);
                e->longName = withParams ? decl_longName(name, c.params) : e->name;
            }
            e->type = decl_textOrNull(typeText);
            e->params = decl_textOrNull(c.params);
            e->parent = scope;
        }
        // The words of the type name what they name before the declared name exists.
        static std::vector<TypeTarget> typeTargets;  // kept from call to call
        if (c.typeEntity)
            typeTargets.clear();
        else
            decl_typeLookup(c.type, typeTargets, kind == DECL_FUNCTION);
        if (hidden) {
            decl_blockRevive(scope, hidden);
        } else if (created && !unnamed) {
            DeclEntity *home = scope;
            if (kind == DECL_ENUMERATOR && scope && scope->kind == DECL_ENUM && scope->parent)
                home = scope->parent;
            // A block's name hides the same name of the function (a parameter, a local of
            // an enclosing block) until the block ends; so do the enumerators of an enum
            // the block declares, which are the function's names while the enum's body is
            // the context.
            bool inFunction = home == ctx || (kind == DECL_ENUMERATOR && scope == ctx);
            bool block = !decl_blockMarks.empty() && inFunction && home &&
                         home->kind == DECL_FUNCTION;
            decl_register(home, std::string_view(e->name, name.size()), e, block);
            if (block)
                decl_blockNames.push_back({home, e});
        }
        if (befriends) {
            // Its body names what the class names, as a declared friend's parent is the
            // class too; it stays no member.
            e->parent = befriends;
        }
        decl_traceEntity(e);
        decl_refAdd(scope, refKind, e, line, column);
        decl_refAdd(befriends, DECL_REF_FRIEND, e, line, column);
        if (c.typeEntity)
            decl_refAdd(e, DECL_REF_OFTYPE, c.typeEntity, idLine(c.type), idColumn(c.type));
        else
            decl_typeRefsAdd(e, typeTargets);
        if (c.initialised)
            decl_refAdd(ctx, DECL_REF_SET, e, line, column);
        result = e;
    }
done:
    idFree(c.name);
    idFree(c.type);
    return result;
}

static Create decl_args(int kind, IdPart *name, IdPart *type, int flags, int refKind,
                        int defined)
{
    Create c;
    c.kind = kind;
    c.name = name;
    c.type = type;
    c.flags = flags;
    c.refKind = refKind;
    c.defined = defined;
    c.params = nullptr;
    c.typeEntity = nullptr;
    c.initialised = 0;
    c.friendDefinition = false;
    c.typeText = nullptr;
    return c;
}

DeclEntity *declEntityClass(IdPart *name, int refKind, int defined)
{
    return decl_create(decl_args(DECL_CLASS, name, nullptr, 0, refKind, defined ? 1 : 0));
}

DeclEntity *declEntityStruct(IdPart *name, int refKind, int defined)
{
    return decl_create(decl_args(DECL_STRUCT, name, nullptr, 0, refKind, defined ? 1 : 0));
}

DeclEntity *declEntityUnion(IdPart *name, int refKind, int defined)
{
    return decl_create(decl_args(DECL_UNION, name, nullptr, 0, refKind, defined ? 1 : 0));
}

DeclEntity *declEntityEnum(IdPart *name, int flags, int refKind)
{
    return decl_create(decl_args(DECL_ENUM, name, nullptr, flags, refKind, -1));
}

DeclEntity *declEntityEnumerator(IdPart *name, int flags, int refKind)
{
    return decl_create(decl_args(DECL_ENUMERATOR, name, nullptr, flags, refKind, -1));
}

DeclEntity *declEntityFunction(IdPart *name, IdPart *type, int flags, int refKind,
                               const char *params)
{
    Create c = decl_args(DECL_FUNCTION, name, type, flags, refKind, -1);
    c.params = params;
    return decl_create(c);
}

DeclEntity *declEntityFriendFunction(IdPart *name, IdPart *type, int flags, const char *params)
{
    Create c = decl_args(DECL_FUNCTION, name, type, flags, DECL_REF_DEFINITION, -1);
    c.params = params;
    c.friendDefinition = true;
    return decl_create(c);
}

DeclEntity *declEntityParameter(IdPart *name, IdPart *type, int flags, int refKind,
                                const char *typeText)
{
    Create c = decl_args(DECL_PARAMETER, name, type, flags, refKind, -1);
    c.typeText = typeText;
    return decl_create(c);
}

DeclEntity *declEntityTypedef(IdPart *name, IdPart *type, int flags, int refKind,
                              DeclEntity *typeEntity)
{
    Create c = decl_args(DECL_TYPEDEF, name, type, flags, refKind, -1);
    c.typeEntity = typeEntity;
    return decl_create(c);
}

DeclEntity *declEntityVariable(IdPart *name, IdPart *type, int flags, int refKind,
                               int initialised)
{
    Create c = decl_args(DECL_VARIABLE, name, type, flags, refKind, -1);
    c.initialised = initialised;
    return decl_create(c);
}

void declParameterTypes(DeclEntity *function, IdPart *type)
{
    if (function && decl_current())
        decl_typeRefs(function, type);
    idFree(type);
}

DeclEntity *declRefKind(int refKind, IdPart *name, int lookupKind, DeclEntity *scope)
{
    DeclEntity *result = nullptr;
    static std::string buffer;  // kept from call to call, as in decl_create
    std::string_view n;
    DeclEntity *s = nullptr;
    if (decl_current() && decl_idDecode(name, scope, buffer, n, &s) && decl_validName(n)) {
        decl_flush(idLine(name), idColumn(name), false, true);
        result = decl_entityLookupCreate(s, lookupKind, refKind, n);
        decl_refAdd(decl_current(), refKind, result, idLine(name), idColumn(name));
    }
    idFree(name);
    return result;
}

int declNameMeaning(const IdPart *name)
{
    if (!name || name->next != name || name->kind != TOK_IDENT)
        return 0;
    return declWordMeaning(name->text);
}

// What a name means in scope s, as declWordMeaning says, or -1 when s knows no such name;
// *object tells whether s declares an object, a parameter or a local of the name (one
// made only from uses is none).
static int decl_meaningIn(const DeclEntity *s, const NameKey &key, bool *object)
{
    *object = false;
    if (!s->names)
        return -1;
    const NameSlot *slot = decl_slot(static_cast<const NameTable *>(s->names), key);
    if (!slot->first)
        return -1;
    int m = 0;
    bool hidden = false, typeWord = false;
    for (const DeclEntity *e = slot->first; e; e = e->nextNamed) {
        if (e->kind == DECL_FUNCTION)
            return static_cast<int>(DECL_FUNCTION);
        if (e->kind == DECL_TYPEDEF && !hidden) {
            m = DECL_TYPEDEF;
        } else if (e->flags & DECL_F_TYPEWORD) {
            typeWord = true;
        } else if (!(e->flags & DECL_F_UNKNOWN) &&
                   (e->kind == DECL_VARIABLE || e->kind == DECL_LOCALVARIABLE ||
                    e->kind == DECL_PARAMETER || e->kind == DECL_ENUMERATOR)) {
            *object = true;
            hidden = hidden || !m;
        }
    }
    if (m)
        return m;
    return typeWord && !*object ? static_cast<int>(DECL_TYPEDEF) : 0;
}

// The meaning of a word in the nearest scope that knows it (0 where none does), with
// *object as decl_meaningIn sets it there.
static int decl_wordLookup(const char *word, bool *object)
{
    *object = false;
    if (!decl_current() || !word)
        return 0;
    const NameKey key(word);
    // The nearest scope that knows the name decides, as a lookup would. In it a block's
    // names come first: an object declared there (`int T1` in a block of a function with
    // a typedef T1) hides a typedef after it, but not what was made only from uses.
    // A class is a type word by inference only: an object of the same scope, declared
    // before or after it, is what the plain name means (`static struct cfg {...} cfg;`:
    // `(cfg.n)` is the object's member).
    int scopes = 0;
    for (const DeclEntity *s = decl_current(); s; ++scopes) {
        if (scopes == DECL_MAX_SCOPES) {
            decl_scopesMet();
            break;
        }
        int m = decl_meaningIn(s, key, object);
        if (m >= 0)
            return m;
        if (s->flags & DECL_F_UNRESOLVED) {
            const DeclEntity *file = decl_enclosingFile(const_cast<DeclEntity *>(s));
            m = file && file != s ? decl_meaningIn(file, key, object) : -1;
            return m > 0 ? m : 0;
        }
        s = s->parent;
    }
    return 0;
}

int declWordMeaning(const char *word)
{
    bool object;
    return decl_wordLookup(word, &object);
}

bool declWordObject(const char *word)
{
    bool object;
    return decl_wordLookup(word, &object) != DECL_TYPEDEF && object;
}

// ---------------------------------------------------------------- mapping and writing

int decl_vdbEntity(const DeclEntity *e)
{
    int f = e->flags;
    bool U = f & DECL_F_UNRESOLVED, K = f & DECL_F_UNKNOWN, M = f & DECL_F_MEMBER;
    bool N = !e->name || !*e->name;
    int access = f & DECL_F_ACCESS;
    auto byAccess = [access](int p, int q, int b, int other) {
        return access == DECL_F_PRIVATE     ? p
               : access == DECL_F_PROTECTED ? q
               : access == DECL_F_PUBLIC    ? b
                                            : other;
    };
    switch (e->kind) {
    case DECL_CLASS:
        if (U)
            return N   ? VDB_KIND_UNNAMED_CLASS_TYPE
                   : K ? VDB_KIND_UNKNOWN_CLASS_TYPE
                       : VDB_KIND_UNRESOLVED_CLASS_TYPE;
        if (M && N)
            return byAccess(VDB_KIND_UNNAMED_PRIVATE_MEMBER_CLASS_TYPE,
                            VDB_KIND_UNNAMED_PROTECTED_MEMBER_CLASS_TYPE,
                            VDB_KIND_UNNAMED_PUBLIC_MEMBER_CLASS_TYPE, VDB_KIND_CLASS_TYPE);
        if (!M)
            return N                       ? VDB_KIND_UNNAMED_CLASS_TYPE
                   : (f & DECL_F_ABSTRACT) ? VDB_KIND_ABSTRACT_CLASS_TYPE
                                           : VDB_KIND_CLASS_TYPE;
        return byAccess(VDB_KIND_PRIVATE_MEMBER_CLASS_TYPE, VDB_KIND_PROTECTED_MEMBER_CLASS_TYPE,
                        VDB_KIND_PUBLIC_MEMBER_CLASS_TYPE, VDB_KIND_CLASS_TYPE);
    case DECL_ENUM:
        if (M && N)
            return byAccess(VDB_KIND_UNNAMED_PRIVATE_MEMBER_ENUM_TYPE,
                            VDB_KIND_UNNAMED_PROTECTED_MEMBER_ENUM_TYPE,
                            VDB_KIND_UNNAMED_PUBLIC_MEMBER_ENUM_TYPE, VDB_KIND_ENUM_TYPE);
        if (!M)
            return N   ? VDB_KIND_UNNAMED_ENUM_TYPE
                   : K ? VDB_KIND_UNKNOWN_ENUM_TYPE
                   : U ? VDB_KIND_UNRESOLVED_ENUM_TYPE
                       : VDB_KIND_ENUM_TYPE;
        return byAccess(VDB_KIND_PRIVATE_MEMBER_ENUM_TYPE, VDB_KIND_PROTECTED_MEMBER_ENUM_TYPE,
                        VDB_KIND_PUBLIC_MEMBER_ENUM_TYPE, VDB_KIND_ENUM_TYPE);
    case DECL_ENUMERATOR:
        return VDB_KIND_ENUMERATOR_OBJECT;
    case DECL_FILE:
        return K ? VDB_KIND_UNKNOWN_FILE : U ? VDB_KIND_UNRESOLVED_HEADER_FILE
                                             : 0;
    case DECL_FUNCTION: {
        if (!M) {
            if (K)
                return VDB_KIND_UNKNOWN_FUNCTION;
            if (U)
                return VDB_KIND_UNRESOLVED_FUNCTION;
            if (e->type && std::strstr(e->type, "static"))
                return VDB_KIND_STATIC_FUNCTION;
            return VDB_KIND_FUNCTION;
        }
        if (K)
            return VDB_KIND_UNKNOWN_MEMBER;
        bool c = f & DECL_F_CONST, p = f & DECL_F_PURE;
        // A definition outside its class: its access is the declaration's to give, but
        // `const` is its own and tells it from an overload without it.
        if (!access)
            return c ? VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION : VDB_KIND_PUBLIC_MEMBER_FUNCTION;
        // Rows: (const, pure, unresolved); columns: private, protected, public.
        static const int table[8][3] = {
            {VDB_KIND_PRIVATE_MEMBER_FUNCTION,
             VDB_KIND_PROTECTED_MEMBER_FUNCTION,
             VDB_KIND_PUBLIC_MEMBER_FUNCTION},
            {VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_FUNCTION,
             VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_FUNCTION,
             VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION},
            {VDB_KIND_PRIVATE_MEMBER_FUNCTION_PURE,
             VDB_KIND_PROTECTED_MEMBER_FUNCTION_PURE,
             VDB_KIND_PUBLIC_MEMBER_FUNCTION_PURE},
            {VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_FUNCTION_PURE,
             VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_FUNCTION_PURE,
             VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION_PURE},
            {VDB_KIND_PRIVATE_MEMBER_CONST_FUNCTION,
             VDB_KIND_PROTECTED_MEMBER_CONST_FUNCTION,
             VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION},
            {VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_CONST_FUNCTION,
             VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_CONST_FUNCTION,
             VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION},
            {VDB_KIND_PRIVATE_MEMBER_CONST_FUNCTION_PURE,
             VDB_KIND_PROTECTED_MEMBER_CONST_FUNCTION_PURE,
             VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION_PURE},
            {VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_CONST_FUNCTION_PURE,
             VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_CONST_FUNCTION_PURE,
             VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION_PURE}};
        int row = (c ? 4 : 0) + (p ? 2 : 0) + (U ? 1 : 0);
        int col = access == DECL_F_PRIVATE ? 0 : access == DECL_F_PROTECTED ? 1
                                                                            : 2;
        return table[row][col];
    }
    case DECL_LOCALVARIABLE:
        return VDB_KIND_LOCAL_OBJECT;
    case DECL_MACRO:
        if (f & DECL_F_INACTIVEMACRO)
            return VDB_KIND_INACTIVE_MACRO;
        return (K || U) ? VDB_KIND_UNKNOWN_MACRO : VDB_KIND_MACRO;
    case DECL_MEMBER:
        if (!U)
            return byAccess(VDB_KIND_PRIVATE_MEMBER_OBJECT, VDB_KIND_PROTECTED_MEMBER_OBJECT,
                            VDB_KIND_PUBLIC_MEMBER_OBJECT, VDB_KIND_PUBLIC_MEMBER_OBJECT);
        if (K)
            return VDB_KIND_UNKNOWN_MEMBER;
        return byAccess(VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_OBJECT,
                        VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_OBJECT,
                        VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_OBJECT,
                        VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_OBJECT);
    case DECL_PARAMETER:
        return VDB_KIND_PARAMETER;
    case DECL_STRUCT:
        if (U)
            return K ? VDB_KIND_UNKNOWN_STRUCT_TYPE : VDB_KIND_UNRESOLVED_STRUCT_TYPE;
        if (M && N)
            return byAccess(VDB_KIND_UNNAMED_PRIVATE_MEMBER_STRUCT_TYPE,
                            VDB_KIND_UNNAMED_PROTECTED_MEMBER_STRUCT_TYPE,
                            VDB_KIND_UNNAMED_PUBLIC_MEMBER_STRUCT_TYPE, VDB_KIND_STRUCT_TYPE);
        if (!M)
            return N                       ? VDB_KIND_UNNAMED_STRUCT_TYPE
                   : (f & DECL_F_ABSTRACT) ? VDB_KIND_ABSTRACT_STRUCT_TYPE
                                           : VDB_KIND_STRUCT_TYPE;
        return byAccess(VDB_KIND_PRIVATE_MEMBER_STRUCT_TYPE, VDB_KIND_PROTECTED_MEMBER_STRUCT_TYPE,
                        VDB_KIND_PUBLIC_MEMBER_STRUCT_TYPE, VDB_KIND_STRUCT_TYPE);
    case DECL_TYPEDEF:
        if (!M)
            return U ? VDB_KIND_UNKNOWN_TYPE : VDB_KIND_TYPEDEF_TYPE;
        return byAccess(VDB_KIND_PRIVATE_MEMBER_TYPEDEF_TYPE,
                        VDB_KIND_PROTECTED_MEMBER_TYPEDEF_TYPE, VDB_KIND_PUBLIC_MEMBER_TYPEDEF_TYPE,
                        VDB_KIND_TYPEDEF_TYPE);
    case DECL_UNION:
        if (U)
            return K ? VDB_KIND_UNKNOWN_UNION_TYPE : VDB_KIND_UNRESOLVED_UNION_TYPE;
        if (M && N)
            return byAccess(VDB_KIND_UNNAMED_PRIVATE_MEMBER_UNION_TYPE,
                            VDB_KIND_UNNAMED_PROTECTED_MEMBER_UNION_TYPE,
                            VDB_KIND_UNNAMED_PUBLIC_MEMBER_UNION_TYPE, VDB_KIND_UNION_TYPE);
        if (!M)
            return N ? VDB_KIND_UNNAMED_UNION_TYPE : VDB_KIND_UNION_TYPE;
        return byAccess(VDB_KIND_PRIVATE_MEMBER_UNION_TYPE, VDB_KIND_PROTECTED_MEMBER_UNION_TYPE,
                        VDB_KIND_PUBLIC_MEMBER_UNION_TYPE, VDB_KIND_UNION_TYPE);
    case DECL_VARIABLE:
        return K   ? VDB_KIND_UNKNOWN_OBJECT
               : U ? VDB_KIND_UNRESOLVED_OBJECT
                   : VDB_KIND_GLOBAL_OBJECT;
    default:
        return 0;
    }
}

int decl_vdbReference(const DeclReference *r)
{
    const DeclEntity *t = r->target;
    int kind;
    switch (r->kind) {
    case DECL_REF_ASM: kind = t->kind == DECL_FUNCTION ? VDB_REF_ASM_CALL : VDB_REF_ASM_USE; break;
    case DECL_REF_DECLARATION: kind = VDB_REF_DECLARE; break;
    case DECL_REF_DEFINITION: kind = VDB_REF_DEFINE; break;
    case DECL_REF_FRIEND: kind = VDB_REF_FRIEND; break;
    case DECL_REF_INACTIVE:
        kind = t->kind == DECL_FUNCTION ? VDB_REF_INACTIVE_CALL : VDB_REF_INACTIVE_USE;
        break;
    case DECL_REF_INACTIVEUSE: kind = VDB_REF_INACTIVE_USE; break;
    case DECL_REF_INCLUDE:
    case DECL_REF_UNKNOWNINCLUDE:
    case DECL_REF_SYSINCLUDE:
    case DECL_REF_UNKNOWNSYSINCLUDE: kind = VDB_REF_INCLUDE; break;
    case DECL_REF_INVOCATION: kind = VDB_REF_CALL; break;
    case DECL_REF_MODIFY: kind = VDB_REF_MODIFY; break;
    case DECL_REF_OFTYPE: kind = VDB_REF_TYPED; break;
    case DECL_REF_SET: kind = VDB_REF_SET; break;
    case DECL_REF_USE: kind = VDB_REF_USE; break;
    case DECL_REF_PRIVATEBASE: kind = VDB_REF_PRIVATE_BASE; break;
    case DECL_REF_PROTECTEDBASE: kind = VDB_REF_PROTECTED_BASE; break;
    case DECL_REF_PUBLICBASE: kind = VDB_REF_PUBLIC_BASE; break;
    case DECL_REF_VIRTUALPRIVATEBASE: kind = VDB_REF_VIRTUAL_PRIVATE_BASE; break;
    case DECL_REF_VIRTUALPROTECTEDBASE: kind = VDB_REF_VIRTUAL_PROTECTED_BASE; break;
    case DECL_REF_VIRTUALPUBLICBASE: kind = VDB_REF_VIRTUAL_PUBLIC_BASE; break;
    default: return 0;
    }
    bool define = kind == VDB_REF_DEFINE;
    if (t->kind == DECL_LOCALVARIABLE && !decl_options[define ? 0 : 1])
        return 0;
    if (t->kind == DECL_PARAMETER && !decl_options[define ? 2 : 3])
        return 0;
    if (t->flags & DECL_F_INCLASS) {
        if (kind == VDB_REF_DECLARE)
            kind = VDB_REF_CLASS_DECLARE;
        else if (kind == VDB_REF_DEFINE)
            kind = VDB_REF_CLASS_DEFINE;
    }
    return kind;
}

// Creates the writer entity of e, its parent's first so parents precede children.
static void decl_vdbMap(DeclEntity *e, int depth)
{
    if (e->vdb || depth > 1000)
        return;
    int kind = decl_vdbEntity(e);
    if (!kind)
        return;
    if (e->parent && !e->parent->vdb && e->parent != e)
        decl_vdbMap(e->parent, depth + 1);
    const char *name = e->name && *e->name ? e->name : "[unnamed]";
    e->vdb = decl_writer.entityAdd(name, e->longName, e->type, kind,
                                   e->parent ? e->parent->vdb : nullptr, e->metric);
    if (decl_trVdb)
        std::printf("Decl: VDB %s '%s'\n", vdbrKindName(kind), name);
}

// The reverse of each database reference kind (1 to 42), worked out before the first
// file is written.
enum { DECL_VDB_REF_LIMIT = VDB_REF_VIRTUAL_PUBLIC_DERIVE + 1 };
static int decl_reverse[DECL_VDB_REF_LIMIT];
static bool decl_reverseReady = false;

static int decl_reverseKind(int kind)
{
    return kind >= 0 && kind < DECL_VDB_REF_LIMIT ? decl_reverse[kind] : vdbrRefKindReverse(kind);
}

// last: the model is freed once the file is written, so its references may go as soon as
// the writer has them (the writer keeps its own, and both would otherwise be held while
// the file's blocks are built).
static void decl_writeFile(DeclEntity *file, bool last)
{
    if (!decl_reverseReady) {
        for (int k = 0; k < DECL_VDB_REF_LIMIT; ++k)
            decl_reverse[k] = vdbrRefKindReverse(k);
        decl_reverseReady = true;
    }
    file->vdb = decl_writer.fileBegin(file->longName ? file->longName : "", VDB_KIND_CODE_FILE);
    for (DeclEntity *e = decl_first; e; e = e->nextInFile)
        if (e != file)
            decl_vdbMap(e, 0);
    // Targets are spread over the whole model: those of the references a few ahead are
    // fetched (and then their writer entities) while the current one is handed over.
    enum { AHEAD = 8,
           AHEAD_WRITER = 4 };
    for (DeclEntity *e = decl_first; e; e = e->nextInFile) {
        if (!e->vdb)
            continue;
        DeclReference *ahead = e->refs, *aheadWriter = e->refs;
        for (int i = 0; i < AHEAD && ahead; ++i, ahead = ahead->next)
            __builtin_prefetch(ahead->target);
        for (int i = 0; i < AHEAD_WRITER && aheadWriter; ++i, aheadWriter = aheadWriter->next)
            ;
        for (DeclReference *r = e->refs; r; r = r->next) {
            if (ahead) {
                __builtin_prefetch(ahead->target);
                ahead = ahead->next;
            }
            if (aheadWriter) {
                __builtin_prefetch(aheadWriter->target->vdb);
                aheadWriter = aheadWriter->next;
            }
            int kind = decl_vdbReference(r);
            if (!kind || !r->target->vdb)
                continue;
            if (decl_trVdb)
                std::printf("Decl: VDB %s '%s'\n", vdbrKindName(kind), decl_nameOf(r->target));
            decl_writer.referenceAdd(e->vdb, kind, decl_reverseKind(kind), r->target->vdb,
                                     static_cast<unsigned long>(r->line < 0 ? 0 : r->line),
                                     static_cast<unsigned long>(r->column < 0 ? 0 : r->column));
        }
    }
    if (last) {
        for (DeclEntity *e = decl_first; e; e = e->nextInFile)
            e->refs = e->refsLast = nullptr;
        decl_refsFree();
    }
    for (const Region &r : decl_regions)
        decl_writer.inactive(static_cast<unsigned long>(r.first),
                             static_cast<unsigned long>(r.last));
    decl_writer.writeFile(file->metric);
}
