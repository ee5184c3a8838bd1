// drawhistory.h - the drawings shown in one drawing window, in the order they were shown,
// each owning one open diagram of the core: selecting an entry makes its diagram current,
// discarding an entry closes it.
//
// Diagram numbers come from the core (the number of the diagram its kind's list holds
// last), read right after the diagram was opened, never from counters kept here.
// The history holds at most DRAWING_HISTORY_CAP entries: adding beyond that drops the
// oldest entry (closing its diagram), so positions shift down by one; Add returns the
// position the new entry ends up at.
#ifndef VLK_GUI_DRAWHISTORY_H
#define VLK_GUI_DRAWHISTORY_H

#include <string>
#include <vector>

#include "guicore/drawmodel.h"

enum { DRAWING_HISTORY_CAP = 100 };

struct DrawingHistoryEntry {
    int entity = 0, view = 0;
    DiagramKind kind = DiagramKind::None;
    int scrollX = 0, scrollY = 0;
    int scaleIndex = 1;
    int diagramNumber = 0;
    std::string title;
};

// The core's number of the diagram of the kind listed last (0 for kinds without one).
int drawingLastDiagramNumber(DiagramKind kind);

class DrawingHistory {
public:
    // The diagram operations; the defaults call the core through the kind's functions
    // (diagramKindCore). lastNumber gives 0 for a kind whose diagrams the core does not
    // list. Tests replace them.
    struct Core {
        int (*lastNumber)(DiagramKind kind);
        void (*select)(DiagramKind kind, int number);
        void (*close)(DiagramKind kind, int number);
    };
    DrawingHistory();
    explicit DrawingHistory(const Core &core);
    ~DrawingHistory();
    DrawingHistory(const DrawingHistory &) = delete;
    DrawingHistory &operator=(const DrawingHistory &) = delete;

    // Records the drawing just opened at position (1 .. Count() + 1): entries from position
    // on are discarded first. Returns the new entry's position (lower than position when the
    // cap dropped the oldest).
    int Add(int position, DiagramKind kind, int entity, int view, const std::string &title);
    // Puts the drawing just opened in entry n's place (1 .. Count()), closing entry n's
    // diagram; the entries after it stay. False when there is no entry n.
    bool Replace(int n, DiagramKind kind, int entity, int view, const std::string &title);
    int Count() const { return static_cast<int>(entries.size()); }
    int Select(int n, int *entity = nullptr, int *view = nullptr) const;
    const char *GetTitle(int n) const;
    DiagramKind GetKind(int n) const;
    void SetScale(int n, int scaleIndex);
    int GetScale(int n) const;
    void SetScroll(int n, int scrollX, int scrollY);
    void GetScroll(int n, int *scrollX, int *scrollY) const;
    const DrawingHistoryEntry *Entry(int n) const;

private:
    // The entry for the diagram just drawn: the core's number of its diagram, if it lists one.
    DrawingHistoryEntry current(DiagramKind kind, int entity, int view, const std::string &title) const;
    void discard(const DrawingHistoryEntry &entry);
    Core core;
    std::vector<DrawingHistoryEntry> entries;
};

#endif
