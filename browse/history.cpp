// history.cpp - the entity history and the popups of views for an entity.
#include "browse/history.h"

#include <string>
#include <vector>

#include "browse/view.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

// Lives to the end of the process and is never destroyed, so no exit handler can see it
// torn down.
static std::vector<VdbfEntity *> &history_entries = *new std::vector<VdbfEntity *>;

// After freeing, the popup is reset to count 0 and null arrays, the same state as an empty popup.
void mainiPopupFree(ViewPopup *popup) {
  if (!popup) return;
  for (int i = 0; i < popup->count; i++) memFree(popup->texts[i], "mainiPopupFree");
  memFree(popup->texts, "mainiPopupFree");
  memFree(popup->checked, "mainiPopupFree");
  memFree(popup->views, "mainiPopupFree");
  *popup = ViewPopup{};
}

int mainiHistoryCount(void) { return static_cast<int>(history_entries.size()); }

// The history only grows, which keeps entry numbers stable.
int mainiHistoryAdd(VdbfEntity *entity) {
  if (!entity) return LS_BAD_POSITION;
  history_entries.push_back(entity);
  return LS_OK;
}

// n counts from 1 and maps to index n - 1. *entity is set even when n is out of range (to null),
// as long as entity is not null.
int mainiHistoryGet(int n, VdbfEntity **entity) {
  bool valid = n >= 1 && static_cast<size_t>(n) <= history_entries.size();
  VdbfEntity *found = valid ? history_entries[n - 1] : nullptr;
  if (entity) *entity = found;
  return found ? LS_OK : LS_BAD_POSITION;
}

// Both outputs are cleared first, so a view with no start configuration reports false for both.
void historyViewTest(ViewLog *view, VdbfEntity *entity, bool *applies, bool *checked) {
  *applies = false;
  *checked = false;
  ViewConfig *configuration = nullptr;
  viewStartConfig(view, entity, &configuration);
  if (!configuration) return;
  viewStartTest(configuration, entity, applies, checked);
  if (!*applies) *checked = false;
}

void mainiEntityViewPopup(VdbfEntity *entity, ViewPopup *popup) {
  if (!popup) return;
  *popup = ViewPopup{};
  if (!entity) return;
  LsList *views = nullptr;
  viewList(&views);
  std::vector<ViewLog *> all = lsVector<ViewLog>(views);
  // Only the handles are copied into the vector before the list is destroyed, so the ViewLog
  // handles are still usable.
  lsDestroy(views);
  if (all.empty()) return;
  // The arrays are sized for every view, but only the views that apply fill entries. If views A, B
  // and C exist and only B and C apply, count is 2, views holds {2, 3}, and texts holds "View B"
  // and "View C".
  popup->texts = static_cast<char **>(memCalloc(sizeof(char *) * all.size(), "mainiEntityViewPopup"));
  popup->checked = static_cast<unsigned char *>(memCalloc(all.size(), "mainiEntityViewPopup"));
  popup->views = static_cast<int *>(memCalloc(sizeof(int) * all.size(), "mainiEntityViewPopup"));
  for (size_t i = 0; i < all.size(); i++) {
    const char *name = viewName(all[i]);
    if (!name) continue;
    bool applies = false, checked = false;
    historyViewTest(all[i], entity, &applies, &checked);
    if (!applies) continue;
    popup->texts[popup->count] = memStr((std::string("View ") + name).c_str(), "mainiEntityViewPopup");
    popup->checked[popup->count] = checked ? 1 : 0;
    popup->views[popup->count] = static_cast<int>(i + 1);
    popup->count++;
  }
}
