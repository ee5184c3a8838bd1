// option.h - diagram options: option lists declared by the view configuration, copied per
// diagram, set from the GUI's option menus, and option conditions that properties and
// subviews depend on.
//
// An OptionList owns its OptionEntry records, in declaration order (an option declared
// again moves to the end). An entry owns its name and its values; its current value is
// one of its own value texts (compared by identity by the option menus), or none.
// An OptionValue {name, value} owns both texts; it is a condition when a property or a
// subview carries it, or the result of a declaration.
// Names of options and values are compared without regard to case everywhere.
//
// Ownership: optionListAdd takes the name, the value and the modifier list (a list of
// memAlloc'd words) and frees what it does not keep; its result is the caller's.
// optionListDuplicate and optionValueNew/Duplicate make new records the caller frees with
// optionListDestroy / optionValueDestroy; both accept none. Texts handed out by
// optionInfo and optionListItems are read-only.
//
// Unknown modifiers print "Error: unknown option modifier '%s'" (standard output) and
// are skipped; nothing else here fails.
#ifndef VLK_BROWSE_OPTION_H
#define VLK_BROWSE_OPTION_H

struct LsList;

// Update kinds: what a change of the option requires of its diagram.
enum { OPTION_REDRAW = 1,
       OPTION_RELAYOUT = 2,
       OPTION_RELOAD = 3 };

struct OptionEntry {
  char *name;
  unsigned char global;  // 1 after Global, 0 after Noglobal
  unsigned char hidden;  // 1 after Hidden; cleared at every declaration
  int update;            // OPTION_REDRAW, OPTION_RELAYOUT or OPTION_RELOAD (starts at 3)
  LsList *values;        // owned texts, in first-declared order, no two equal (case-blind)
  char *current;         // one of values, or none
};

struct OptionList {
  LsList *options;  // OptionEntry, owned
};

struct OptionValue {
  char *name;
  char *value;
};

void optionInit(void);
void optionFinish(void);

// A new empty list.
OptionList *optionListNew(void);
// Declares an option or a value of it; see the contract above for ownership. name must
// not be null; value and modifiers may be. Returns a new OptionValue {name, value}.
OptionValue *optionListAdd(OptionList *list, char *name, char *value, LsList *modifiers);
// Deep copy (flags, update kind, values, current value); none gives a new empty list.
void optionListDuplicate(OptionList *list, OptionList **copy);
void optionListDestroy(OptionList *list);
// The inner list of OptionEntry records, read-only, for walking; null for none.
LsList *optionListItems(OptionList *list);
// Each output may be null. Texts and the values list are read-only.
void optionInfo(OptionEntry *option, const char **name, int *global, int *hidden, int *update,
                LsList **values, const char **current);
void optionSetHidden(OptionEntry *option, int flag);
// The option of that name (case-blind), or null.
void optionListFind(OptionList *list, const char *name, OptionEntry **option);
// Makes value->value current for the option value->name when that option exists, the
// value is one of its values and differs from the current one; true then. The option
// value stays the caller's.
bool optionListSet(OptionList *list, const OptionValue *value);

OptionValue *optionValueNew(const OptionEntry *option, const char *value);
void optionValueDuplicate(const OptionValue *value, OptionValue **copy);
void optionValueDestroy(OptionValue *value);
// No condition: true. No list: false. Else the first option named like the condition
// decides: its current value equals the condition's value (case-blind).
bool optionValueMatches(const OptionValue *condition, OptionList *list);

// The option menu of a diagram's own list, as its window shows it: each option is a header
// entry followed by one entry per value, numbered from 0 in list order (the index into the
// arrays optionMenuFill fills). No list: no entries.
int optionMenuCount(OptionList *list);
// Fills arrays sized by optionMenuCount; any may be null. Texts point into the list. Header
// entries leave isCurrent alone; value entries leave hidden and global alone.
void optionMenuFill(OptionList *list, const char **texts, int *hidden, int *global, int *isValue,
                    int *isCurrent);
// Whether option n (counting options only, from 1) is hidden; false out of range.
bool optionMenuHidden(OptionList *list, int n);
// Makes menu entry n's value current. The option whose value changed, or null for a header
// entry, a number out of range or a value that was current already.
OptionEntry *optionMenuChoose(OptionList *list, int n);

#endif
