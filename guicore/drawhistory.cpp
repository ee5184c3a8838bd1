// drawhistory.cpp - the drawing history of a drawing window.
#include "guicore/drawhistory.h"

#include "browse/diag.h"

int drawingLastDiagramNumber(DiagramKind kind)
{
    const DiagKind *core = diagramKindCore(kind);
    // The result is 0 when the kind has no core entry or no listCount, and such entries own no
    // diagram.
    return core && core->listCount ? core->listCount() : 0;
}

static void coreSelect(DiagramKind kind, int number)
{
    // A kind without a core entry or without select is silently ignored. coreClose does the same
    // with close.
    if (const DiagKind *core = diagramKindCore(kind); core && core->select) core->select(number);
}

static void coreClose(DiagramKind kind, int number)
{
    if (const DiagKind *core = diagramKindCore(kind); core && core->close) core->close(number);
}

// The default Core routes every diagram operation through the kind's core functions.
DrawingHistory::DrawingHistory() : core{drawingLastDiagramNumber, coreSelect, coreClose} { }
DrawingHistory::DrawingHistory(const Core &c) : core(c) { }

DrawingHistory::~DrawingHistory()
{
    // Each remaining entry's diagram is closed when the window's history goes away.
    for (const DrawingHistoryEntry &e : entries) discard(e);
}

void DrawingHistory::discard(const DrawingHistoryEntry &entry)
{
    // A diagram number of 0 means the entry owns no diagram, so nothing is closed.
    if (entry.diagramNumber > 0) core.close(entry.kind, entry.diagramNumber);
}

DrawingHistoryEntry DrawingHistory::current(DiagramKind kind, int entity, int view, const std::string &title) const
{
    DrawingHistoryEntry entry;
    entry.kind = kind;
    entry.entity = entity;
    entry.view = view;
    entry.title = title;
    // The number is read now, so Add and Replace must be called right after the diagram is opened.
    // Otherwise a later diagram's number would be recorded.
    entry.diagramNumber = core.lastNumber(kind);  // 0 for a kind the core does not list
    return entry;
}

int DrawingHistory::Add(int position, DiagramKind kind, int entity, int view, const std::string &title)
{
    DrawingHistoryEntry entry = current(kind, entity, view, title);
    // Entries from position on are closed and dropped, newest first. With 5 entries, Add at 3
    // drops 3, 4 and 5, then appends at 3 and returns 3. With 100 entries, Add at 101 appends,
    // drops the oldest and returns 100.
    if (position < 1) position = 1;
    while (static_cast<int>(entries.size()) >= position) {
        discard(entries.back());
        entries.pop_back();
    }
    entries.push_back(entry);
    while (entries.size() > DRAWING_HISTORY_CAP) {
        discard(entries.front());
        entries.erase(entries.begin());
    }
    return Count();
}

bool DrawingHistory::Replace(int n, DiagramKind kind, int entity, int view, const std::string &title)
{
    if (n < 1 || n > Count()) return false;
    DrawingHistoryEntry entry = current(kind, entity, view, title);
    DrawingHistoryEntry &old = entries[static_cast<size_t>(n - 1)];
    // The old diagram is closed before it is overwritten. The new entry starts with default scale
    // and scroll, not the old entry's.
    discard(old);
    old = entry;
    return true;
}

const DrawingHistoryEntry *DrawingHistory::Entry(int n) const
{
    return n >= 1 && n <= Count() ? &entries[static_cast<size_t>(n - 1)] : nullptr;
}

int DrawingHistory::Select(int n, int *entity, int *view) const
{
    const DrawingHistoryEntry *e = Entry(n);
    if (!e) return 0;
    if (e->diagramNumber > 0) core.select(e->kind, e->diagramNumber);
    // The entity and view are written only when both pointers are given.
    if (entity && view) {
        *entity = e->entity;
        *view = e->view;
    }
    return 1;
}

const char *DrawingHistory::GetTitle(int n) const
{
    const DrawingHistoryEntry *e = Entry(n);
    return e ? e->title.c_str() : nullptr;
}

DiagramKind DrawingHistory::GetKind(int n) const
{
    const DrawingHistoryEntry *e = Entry(n);
    return e ? e->kind : DiagramKind::None;
}

void DrawingHistory::SetScale(int n, int scaleIndex)
{
    if (n >= 1 && n <= Count()) entries[static_cast<size_t>(n - 1)].scaleIndex = scaleIndex;
}

int DrawingHistory::GetScale(int n) const
{
    const DrawingHistoryEntry *e = Entry(n);
    // A missing entry reports scale index 2.
    return e ? e->scaleIndex : 2;
}

void DrawingHistory::SetScroll(int n, int scrollX, int scrollY)
{
    if (n >= 1 && n <= Count()) {
        entries[static_cast<size_t>(n - 1)].scrollX = scrollX;
        entries[static_cast<size_t>(n - 1)].scrollY = scrollY;
    }
}

void DrawingHistory::GetScroll(int n, int *scrollX, int *scrollY) const
{
    const DrawingHistoryEntry *e = Entry(n);
    if (scrollX) *scrollX = e ? e->scrollX : 0;
    if (scrollY) *scrollY = e ? e->scrollY : 0;
}
