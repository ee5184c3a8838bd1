// id.cpp - identifier lists: rings of token parts and their rendering as text.
#include "analyzer/id.h"

#include <cstring>
#include <string>

#include "analyzer/s.h"
#include "analyzer/tok.h"
#include "runtime/mem.h"

static IdPart *id_append(IdPart *list, IdPart *part)
{
    if (!list) {
        part->next = part;
        return part;
    }
    part->next = list->next;
    list->next = part;
    return part;
}

// Parts with short texts come from a list of spare blocks of one size: the parser makes
// and drops hundreds of thousands of parts per file. A part records the room of its
// block, which tells at release which kind of block it is.
constexpr size_t ID_SHORT = 32;
static IdPart *id_spares;  // linked through next

// A part with a copy of the first length bytes of text (length is strlen(text) when text
// is not null).
static IdPart *id_new(const char *text, size_t length, int kind, int line, int column)
{
    // One block holds the part and its text, so a part costs one allocation at most.
    size_t bytes = text ? length + 1 : 0;
    IdPart *part;
    size_t room = bytes <= ID_SHORT ? ID_SHORT : bytes;
    if (room == ID_SHORT && id_spares) {
        part = id_spares;
        id_spares = part->next;
    } else {
        part = static_cast<IdPart *>(memAlloc(sizeof(IdPart) + room, "id_new"));
    }
    part->text = text ? static_cast<char *>(std::memcpy(part + 1, text, bytes)) : nullptr;
    part->kind = kind;
    part->line = line;
    part->column = column;
    part->room = static_cast<int>(room);
    part->next = nullptr;
    return part;
}

IdPart *idAlloc(const char *text, int kind, int line, int column, IdPart *list)
{
    return id_append(list, id_new(text, text ? std::strlen(text) : 0, kind, line, column));
}

IdPart *idAppendToken(IdPart *list)
{
    int kind = sToken();
    unsigned long line = 0, column = 0;
    const char *text = nullptr;
    size_t length = 0;
    sCurrent(&line, &column, &text, &length);
    return id_append(list, id_new(text, length, kind, static_cast<int>(line),
                                  static_cast<int>(column)));
}

IdPart *idAppendMarker(IdPart *list)
{
    unsigned long line = 0, column = 0;
    sPosition(nullptr, &line, &column);
    return idAlloc(nullptr, 0, static_cast<int>(line), static_cast<int>(column), list);
}

IdPart *idAppendKind(int kind, IdPart *list)
{
    return idAlloc(nullptr, kind, 0, 0, list);
}

IdPart *idPrependKind(int kind, IdPart *list)
{
    if (!list)
        return idAppendKind(kind, nullptr);
    IdPart *part = id_new(nullptr, 0, kind, 0, 0);
    part->next = list->next;
    list->next = part;
    return list;  // the holder (last part) is unchanged
}

IdPart *idJoin(IdPart *first, IdPart *second)
{
    if (!first)
        return second;
    if (!second)
        return first;
    IdPart *head1 = first->next;
    first->next = second->next;
    second->next = head1;
    return second;
}

IdPart *idCopy(const IdPart *list)
{
    IdPart *copy = nullptr;
    if (!list)
        return nullptr;
    const IdPart *p = list->next;
    do {
        copy = idAlloc(p->text, p->kind, p->line, p->column, copy);
        p = p->next;
    } while (p != list->next);
    return copy;
}

static void id_Free(IdPart *part)
{
    if (part->room == static_cast<int>(ID_SHORT)) {
        part->next = id_spares;
        id_spares = part;
    } else {
        memFree(part, "id_Free");
    }
}

void idReset(void)
{
    while (id_spares) {
        IdPart *next = id_spares->next;
        memFree(id_spares, "idReset");
        id_spares = next;
    }
}

void idFree(IdPart *list)
{
    if (!list)
        return;
    IdPart *p = list->next;
    list->next = nullptr;
    while (p) {
        IdPart *next = p->next;
        id_Free(p);
        p = next;
    }
}

int idLine(const IdPart *list)
{
    if (!list)
        return 0;
    const IdPart *p = list->next;
    do {
        if (p->line)
            return p->line;
        p = p->next;
    } while (p != list->next);
    return 0;
}

int idColumn(const IdPart *list)
{
    if (!list)
        return 0;
    const IdPart *p = list->next;
    do {
        if (p->line)
            return p->column;
        p = p->next;
    } while (p != list->next);
    return 0;
}

static const char *id_partText(const IdPart *p)
{
    if (p->text)
        return p->text;
    if (p->kind == 0)
        return "";
    return tokName(p->kind);
}

// After `operator` a word keeps its blank (`operator new`, `operator delete[]`, `operator
// bool`, `operator const char *`, `operator Name`), so that the name is never one a
// program could declare; a punctuator joins it (`operator+=`, `operator()`).
static bool id_startsWord(const char *text)
{
    unsigned char c = static_cast<unsigned char>(text[0]);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || c >= 0x80;
}

bool idTextInto(const IdPart *list, std::string &out)
{
    out.clear();
    if (!list)
        return false;
    // Position markers render as nothing, and take no blank of their own: "struct" marker
    // "repository" reads "struct repository".
    const IdPart *prev = nullptr;
    for (const IdPart *p = list->next;; p = p->next) {
        if (p->kind != 0 || p->text) {
            if (prev) {
                bool glue = prev->kind == TOK_COLONCOLON || p->kind == TOK_COLONCOLON ||
                            (prev->kind == TOK_OPERATOR && !id_startsWord(id_partText(p)));
                if (!glue)
                    out += ' ';
            }
            out += id_partText(p);
            prev = p;
        }
        if (p == list)
            break;
    }
    return prev != nullptr;  // a list of markers alone renders as nothing
}

char *idText(const IdPart *list)
{
    std::string out;
    if (!idTextInto(list, out))
        return nullptr;
    return memStr(out.c_str(), "idText");
}
