// prop.h - properties: the fixed table of property keys and the store of definitions that
// the view configuration gives to the whole file (the global context), to each view
// configuration and to each subview.
//
// Keys: built once by propInit (97 keys); each has a type (PROP_*), an optional alternate
// key consulted when it has no matching definition, and an optional default. Key names
// are compared exactly; names in the store (definitions) without regard to case, so any
// name may be defined and unknown ones are simply never asked for.
//
// Values as read from the file are element lists: an LsList of elements, each an LsList
// of PropItem (a word, or a nested element list). propElementListDestroy frees one.
//
// Contexts: one per view configuration (prop_contextNew, made by the view table) and the
// global one (configuration none). A top-level configuration's context has the global one
// as parent, a subview's its parent configuration's. propContextsClear drops them all
// (every configuration load starts with it).
//
// Lookup (propGet): own context along the key's alternate chain, then the parent context,
// up to the global one, then the first default along the chain. Inside a definition the
// first element (file order) whose option condition holds and whose kind selector holds
// the entity kind matches; without kind (or when none does) the first element without
// selector.
//
// Results are PropValue objects. Kind sets (types 1 and 4) and kind-set lists (type 2)
// are owned by the PropValue and freed with it unless taken (takeList). A text list
// (type 6) is a new list owned by the PropValue whose elements stay owned by the
// definition. Texts (type 5) are read-only and live until the next configuration load.
#ifndef VLK_BROWSE_PROP_H
#define VLK_BROWSE_PROP_H

struct LsList;
struct QyKind;
struct ViewConfig;
struct OptionList;
struct OptionValue;

enum {
  PROP_ENTITY_KINDS = 1,
  PROP_KINDSET_LIST = 2,
  PROP_ENUM = 3,
  PROP_REFERENCE_KINDS = 4,
  PROP_TEXT = 5,
  PROP_TEXT_LIST = 6,
  PROP_NUMBER = 7
};

// One item of an element: a word (word set, nested null) or a nested element list.
struct PropItem {
  char *word;
  LsList *nested;
};

// The answer of propGet. Unset (isSet false) means no definition and no default.
class PropValue {
 public:
  PropValue() = default;
  ~PropValue();
  PropValue(const PropValue &) = delete;
  PropValue &operator=(const PropValue &) = delete;
  PropValue(PropValue &&other) noexcept;
  PropValue &operator=(PropValue &&other) noexcept;

  void clear();
  bool isSet() const { return set_; }
  int type() const { return type_; }
  // Enumeration value or number; 0 when unset.
  long number() const { return number_; }
  // Type 5; null when unset. Read-only.
  const char *text() const { return text_; }
  // Types 1, 2, 4 and 6; null when unset. Stays owned by the value.
  LsList *list() const { return list_; }
  // Hands the list over to the caller (who frees it: kind sets with lsDestroy, kind-set
  // lists with kindSetListDestroy, text lists with lsDestroy).
  LsList *takeList();

  // Used by the store.
  void setNumber(int type, long number);
  void setText(const char *text);
  void setList(int type, LsList *list);

 private:
  bool set_ = false;
  int type_ = 0;
  long number_ = 0;
  const char *text_ = nullptr;
  LsList *list_ = nullptr;
};

void propInit(void);
void propFinish(void);

// Defines key keyName (copied) in the context of configuration (none: the global one):
// appends an element {copy of condition, kind set of selector, values}. Takes the values
// and the selector (element lists, either may be null; the selector is resolved to a kind
// set at once and freed).
void propDefine(ViewConfig *configuration, const char *keyName, LsList *values, LsList *selector,
                const OptionValue *condition);
// The context of a new configuration, linked to its parent configuration's context (or
// to the global one for parent none).
void prop_contextNew(ViewConfig *configuration, ViewConfig *parent);
// Drops every context with its definitions, the global one included.
void propContextsClear(void);

// kind may be null (no kind), options may be null. An unknown key name leaves value as
// it was; otherwise value is cleared first.
void propGet(ViewConfig *configuration, const QyKind *kind, const char *keyName, OptionList *options,
             PropValue *value);
// Only the configuration's own context (alternates included), no default.
void propGetLocal(ViewConfig *configuration, const QyKind *kind, const char *keyName,
                  OptionList *options, PropValue *value);

// Whether a key of that name exists, and its type (0 for none).
int propKeyType(const char *keyName);

// Element lists.
void propElementListDestroy(LsList *elements);
// Word n (1-based) of an element (an LsList of PropItem); null when absent or nested.
const char *propElementWord(LsList *element, int n);

#endif
