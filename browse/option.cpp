// option.cpp - option lists, declarations with modifiers, copies and option conditions.
#include "browse/option.h"

#include <cstdio>
#include <vector>

#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"

// Destroy callback of every option list (see optionListNew). It tolerates null. The values list
// was made with lsCBFree, so destroying it also frees each value text before the entry's name and
// the entry itself go.
static void option_entryDestroy(void *element) {
  OptionEntry *entry = static_cast<OptionEntry *>(element);
  if (!entry) return;
  lsDestroy(entry->values);  // the values list frees its texts
  memFree(entry->name, "option_entryDestroy");
  memFree(entry, "option_entryDestroy");
}

// The zeroed block leaves global and hidden at 0 and current null until a value is chosen. Every
// new option starts as OPTION_RELOAD.
static OptionEntry *option_entryNew(const char *name) {
  OptionEntry *entry = static_cast<OptionEntry *>(memCalloc(sizeof(OptionEntry), "option_entryNew"));
  entry->name = memStr(name, "option_entryNew");
  entry->update = OPTION_RELOAD;
  entry->values = lsCBNew(lsCBFree);
  return entry;
}

// The value text of the option equal to value (case-blind), or null.
static char *option_findValue(OptionEntry *entry, const char *value) {
  char *found = nullptr;
  for (char *text : lsItems<char>(entry->values)) {
    // Only the first case-blind match is kept, so with values "On" and "ON" the earlier one is
    // found.
    if (!found && strICmp(text, value) == 0) found = text;
  }
  return found;
}

// Adds value (owned) to the option's values unless an equal one is there; returns the
// option's own text for it.
static char *option_addValue(OptionEntry *entry, char *value) {
  // Takes ownership of value. A duplicate is freed at once, so callers must use the returned text,
  // never the pointer they passed in.
  char *existing = option_findValue(entry, value);
  if (existing) {
    memFree(value, "option_addValue");
    return existing;
  }
  lsAdd(entry->values, LS_LAST, value);
  return value;
}

// Init and finish are paired uses of the list module's use count.
void optionInit(void) { lsInit(); }

void optionFinish(void) { lsFinish(); }

OptionList *optionListNew(void) {
  OptionList *list = static_cast<OptionList *>(memCalloc(sizeof(OptionList), "optionListNew"));
  list->options = lsCBNew(option_entryDestroy);
  return list;
}

// The first case-blind match by name wins. A null list or name leaves *option null.
void optionListFind(OptionList *list, const char *name, OptionEntry **option) {
  *option = nullptr;
  if (!list || !name) return;
  LsList *options = list->options;
  for (OptionEntry *entry : lsItems<OptionEntry>(options)) {
    if (!*option && strICmp(entry->name, name) == 0) *option = entry;
  }
}

// Owns name, value and modifiers and consumes all three. A name that is already declared reuses
// its entry, keeping its values and current choice.
OptionValue *optionListAdd(OptionList *list, char *name, char *value, LsList *modifiers) {
  OptionEntry *entry = nullptr;
  optionListFind(list, name, &entry);
  if (entry) {
    // A declared-again option moves to the end, which orders the option menus.
    lsSetPos(list->options, LS_FIRST);
    while (lsHasCurrent(list->options)) {
      void *element;
      lsGet(list->options, LS_CURRENT, &element);
      if (element == entry) {
        lsCBDelete(list->options, LS_CURRENT, nullptr);
        break;
      }
      lsSetPos(list->options, LS_NEXT);
    }
  } else {
    entry = option_entryNew(name);
  }
  lsAdd(list->options, LS_LAST, entry);
  memFree(name, "optionListAdd");

  // Hidden is reset on every declaration, while global carries over from an earlier declaration
  // unless a modifier changes it.
  entry->hidden = 0;
  bool makeDefault = false;
  for (const char *word : lsItems<const char>(modifiers)) {
    if (strICmp(word, "Global") == 0) entry->global = 1;
    else if (strICmp(word, "Noglobal") == 0) entry->global = 0;
    else if (strICmp(word, "Hidden") == 0) entry->hidden = 1;
    else if (strICmp(word, "Nohidden") == 0) entry->hidden = 0;
    else if (strICmp(word, "Default") == 0) makeDefault = true;
    else if (strICmp(word, "Reload") == 0) entry->update = OPTION_RELOAD;
    else if (strICmp(word, "Relayout") == 0) entry->update = OPTION_RELAYOUT;
    else if (strICmp(word, "Redraw") == 0) entry->update = OPTION_REDRAW;
    else printf("Error: unknown option modifier '%s'\n", word);
  }
  // The modifier list and its texts are freed here, so callers must not touch them afterwards.
  lsCBDestroy(modifiers, lsCBFree);

  const char *result;
  // A value is added when one is given or when the option has no values yet. A repeated
  // declaration with no value adds nothing and reports the current choice. Example: the first
  // "Trace" with no value gives values Off, On with current Off, or On when it carries Default.
  if (value || lsIsEmpty(entry->values)) {
    if (!value) {
      // A declaration without any value makes a switch: "Off" (current) and "On".
      char *off = option_addValue(entry, memStr("Off", "optionListAdd"));
      if (!entry->current) entry->current = off;
      value = memStr("On", "optionListAdd");
    }
    char *own = option_addValue(entry, value);
    // The first value given becomes current. Later values replace it only when the declaration
    // says Default.
    if (makeDefault || !entry->current) entry->current = own;
    result = own;
  } else {
    result = entry->current;
  }
  // The result is a fresh copy that the caller frees with optionValueDestroy.
  OptionValue *declared = static_cast<OptionValue *>(memCalloc(sizeof(OptionValue), "optionListAdd"));
  declared->name = memStr(entry->name, "optionListAdd");
  declared->value = memStr(result, "optionListAdd");
  return declared;
}

// Makes a deep copy: each text is duplicated, and current is mapped by pointer identity to the
// twin's copy of the same value. A null list yields an empty list.
void optionListDuplicate(OptionList *list, OptionList **copy) {
  OptionList *result = optionListNew();
  if (list) {
    LsList *options = list->options;
    for (OptionEntry *entry : lsItems<OptionEntry>(options)) {
      OptionEntry *twin = option_entryNew(entry->name);
      twin->global = entry->global;
      twin->hidden = entry->hidden;
      twin->update = entry->update;
      for (char *value : lsItems<char>(entry->values)) {
        char *text = memStr(value, "optionListDuplicate");
        lsAdd(twin->values, LS_LAST, text);
        if (value == entry->current) twin->current = text;
      }
      lsAdd(result->options, LS_LAST, twin);
    }
  }
  *copy = result;
}

void optionListDestroy(OptionList *list) {
  if (!list) return;
  lsDestroy(list->options);
  memFree(list, "optionListDestroy");
}

LsList *optionListItems(OptionList *list) { return list ? list->options : nullptr; }

// Each out-pointer may be null and is then skipped. A null option gives nulls and zeros.
void optionInfo(OptionEntry *option, const char **name, int *global, int *hidden, int *update,
                LsList **values, const char **current) {
  if (name) *name = option ? option->name : nullptr;
  if (global) *global = option ? option->global : 0;
  if (hidden) *hidden = option ? option->hidden : 0;
  if (update) *update = option ? option->update : 0;
  if (values) *values = option ? option->values : nullptr;
  if (current) *current = option ? option->current : nullptr;
}

void optionSetHidden(OptionEntry *option, int flag) {
  if (option) option->hidden = flag ? 1 : 0;
}

// Returns true only when the choice actually changes. It returns false when the option is unknown,
// when the value already is current (case-blind), or when the value is not one of the option's
// values. Current always points at the option's own text, never at value's.
bool optionListSet(OptionList *list, const OptionValue *value) {
  if (!value) return false;
  OptionEntry *entry = nullptr;
  optionListFind(list, value->name, &entry);
  if (!entry) return false;
  if (entry->current && strICmp(entry->current, value->value) == 0) return false;
  char *own = option_findValue(entry, value->value);
  if (!own) return false;
  entry->current = own;
  return true;
}

OptionValue *optionValueNew(const OptionEntry *option, const char *value) {
  OptionValue *result = static_cast<OptionValue *>(memCalloc(sizeof(OptionValue), "optionValueNew"));
  result->name = memStr(option ? option->name : nullptr, "optionValueNew");
  result->value = memStr(value, "optionValueNew");
  return result;
}

void optionValueDuplicate(const OptionValue *value, OptionValue **copy) {
  if (!value) {
    *copy = nullptr;
    return;
  }
  OptionValue *result = static_cast<OptionValue *>(memCalloc(sizeof(OptionValue), "optionValueDuplicate"));
  result->name = memStr(value->name, "optionValueDuplicate");
  result->value = memStr(value->value, "optionValueDuplicate");
  *copy = result;
}

void optionValueDestroy(OptionValue *value) {
  if (!value) return;
  memFree(value->name, "optionValueDestroy");
  memFree(value->value, "optionValueDestroy");
  memFree(value, "optionValueDestroy");
}

bool optionValueMatches(const OptionValue *condition, OptionList *list) {
  // A null condition always holds, while a real condition fails without a list or without that
  // option.
  if (!condition) return true;
  if (!list) return false;
  OptionEntry *entry = nullptr;
  optionListFind(list, condition->name, &entry);
  if (!entry) return false;
  return strICmp(entry->current, condition->value) == 0;
}

// The options of a list, or the values of an option, in order, as a vector to index.
static std::vector<void *> option_elements(LsList *items) {
  std::vector<void *> out;
  int count = items ? lsCount(items) : 0;
  // The list module's positions count from 1.
  for (int i = 1; i <= count; i++) {
    void *element = nullptr;
    lsGet(items, i, &element);
    out.push_back(element);
  }
  return out;
}

// Each option takes one header row plus one row per value. Example: options with 2 and 3 values
// give 7 rows.
int optionMenuCount(OptionList *list) {
  int count = 0;
  for (void *element : option_elements(optionListItems(list)))
    count += 1 + lsCount(static_cast<OptionEntry *>(element)->values);
  return count;
}

// Every given array needs optionMenuCount entries, filled in the same order. Header rows leave
// isCurrent unwritten, and value rows leave hidden and global unwritten.
void optionMenuFill(OptionList *list, const char **texts, int *hidden, int *global, int *isValue,
                    int *isCurrent) {
  int i = 0;
  for (void *element : option_elements(optionListItems(list))) {
    OptionEntry *option = static_cast<OptionEntry *>(element);
    if (texts) texts[i] = option->name;
    if (hidden) hidden[i] = option->hidden;
    if (global) global[i] = option->global;
    if (isValue) isValue[i] = 0;
    i++;
    for (void *value : option_elements(option->values)) {
      if (texts) texts[i] = static_cast<char *>(value);
      if (isValue) isValue[i] = 1;
      if (isCurrent) isCurrent[i] = value == option->current ? 1 : 0;
      i++;
    }
  }
}

// Here n counts options from 1, not menu rows.
bool optionMenuHidden(OptionList *list, int n) {
  std::vector<void *> options = option_elements(optionListItems(list));
  if (n < 1 || static_cast<size_t>(n) > options.size()) return false;
  return static_cast<OptionEntry *>(options[n - 1])->hidden != 0;
}

// Here n is the 0-based menu row as laid out by optionMenuFill. Example: rows 0 A, 1 Off, 2 On, 3
// B, 4 x; n = 4 gives header 3 and value 4 - 3 = 1, which is x. Header rows 0 and 3 give null, as
// does a choice that changes nothing.
OptionEntry *optionMenuChoose(OptionList *list, int n) {
  int header = 0;  // the header entry chooses nothing
  for (void *element : option_elements(optionListItems(list))) {
    OptionEntry *option = static_cast<OptionEntry *>(element);
    int count = lsCount(option->values);
    if (n > header && n <= header + count) {
      void *value = nullptr;
      lsGet(option->values, n - header, &value);
      OptionValue *choice = optionValueNew(option, static_cast<char *>(value));
      bool set = optionListSet(list, choice);
      optionValueDestroy(choice);
      return set ? option : nullptr;
    }
    header += count + 1;
  }
  return nullptr;
}
