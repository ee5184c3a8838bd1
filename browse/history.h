// history.h - the entity history and the popups of views: what the diagram modules, the
// class browser and the interface layer (maini.h) all hand to the GUI, kept below them
// so that none of them reaches up into the interface layer for it.
//
// The history: appending never removes or reorders entries; the same entity may stand in
// it many times; entry N (from 1) names the same entity for the rest of the process.
// Entries appended while a database was open are not used after it is closed.
//
// A popup of views lists, for one entity, every view (in view order) that applies to it.
// Its texts are new copies; the caller frees the popup with mainiPopupFree.
#ifndef VLK_BROWSE_HISTORY_H
#define VLK_BROWSE_HISTORY_H

struct VdbfEntity;
struct ViewLog;

// A popup of views: count entries of view texts ("View <name>", new copies), checked flags
// and view numbers. The operations that fill one overwrite it (pass an empty one); the
// caller frees it with mainiPopupFree.
struct ViewPopup {
  int count;
  char **texts;
  unsigned char *checked;
  int *views;
};
void mainiPopupFree(ViewPopup *popup);

int mainiHistoryCount(void);
// Appends the entity (LS_OK); a null entity appends nothing (LS_BAD_POSITION).
int mainiHistoryAdd(VdbfEntity *entity);
// Entry n's entity in *entity (null when n is out of range); list status.
int mainiHistoryGet(int n, VdbfEntity **entity);

// The popup of views for an entity (empty for a null entity or no views).
void mainiEntityViewPopup(VdbfEntity *entity, ViewPopup *popup);
// Whether the view has a start configuration that applies to the entity, and whether it
// is checked for it (never checked when it does not apply).
void historyViewTest(ViewLog *view, VdbfEntity *entity, bool *applies, bool *checked);

#endif
