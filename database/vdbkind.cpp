// vdbkind.cpp - names, groups, classes, reverses and set tests of the database kinds.
#include "database/vdbkind.h"

#include <cstddef>

namespace {

// One row per reference kind. A kind and its reverse sit next to each other (odd number for the
// forward side, even for the reverse) and share one group name, which vdbrRefKindReverse and
// vdbrRefKindIsReverse rely on.
struct RefKind {
  const char *name;
  const char *group;
};

// Indexed by reference kind 1 to 42 (entry 0 unused).
const RefKind refKinds[43] = {
    {"", ""},
    {"Asm Call", "Asm Call"},
    {"Asm Callby", "Asm Call"},
    {"Asm Use", "Asm Use"},
    {"Asm Useby", "Asm Use"},
    {"Call", "Call"},
    {"Callby", "Call"},
    {"Class Declare", "Declare"},
    {"Class Declarein", "Declare"},
    {"Class Define", "Define"},
    {"Class Definein", "Define"},
    {"Declare", "Declare"},
    {"Declarein", "Declare"},
    {"Define", "Define"},
    {"Definein", "Define"},
    {"Friend", "Friend"},
    {"Friendby", "Friend"},
    {"Inactive Call", "Inactive Call"},
    {"Inactive Callby", "Inactive Call"},
    {"Inactive Use", "Inactive Use"},
    {"Inactive Useby", "Inactive Use"},
    {"Include", "Include"},
    {"Includeby", "Include"},
    {"Modify", "Modify"},
    {"Modifyby", "Modify"},
    {"Private Base", "Private"},
    {"Private Derive", "Private"},
    {"Protected Base", "Protected"},
    {"Protected Derive", "Protected"},
    {"Public Base", "Public"},
    {"Public Derive", "Public"},
    {"Set", "Set"},
    {"Setby", "Set"},
    {"Typed", "Type"},
    {"Typedby", "Type"},
    {"Use", "Use"},
    {"Useby", "Use"},
    {"Virtual Private Base", "Virtual Private"},
    {"Virtual Private Derive", "Virtual Private"},
    {"Virtual Protected Base", "Virtual Protected"},
    {"Virtual Protected Derive", "Virtual Protected"},
    {"Virtual Public Base", "Virtual Public"},
    {"Virtual Public Derive", "Virtual Public"},
};

// One row per entity kind number. Rows whose name is null (56, 125, 143) are treated by
// vdbkind_entity as no kind at all, so lookups on them fall back to an empty name and
// VDB_CLASS_OTHER.
struct EntityKind {
  const char *name;  // null for an unused number
  const char *group;
  int kindClass;
  // For the Unresolved kinds this holds the number of the resolved counterpart, e.g. 126
  // Unresolved Class Type gives 52 Class Type; every other row keeps 0.
  int resolvesTo;  // 0: itself
};

// The entity kinds run from 50 to 148 inclusive, so the table has 148 - 50 + 1 = 99 rows. The row
// comments give each row's kind number and must match its position.
const int firstEntityKind = 50;
const int lastEntityKind = 148;

// Indexed by entity kind minus 50.
const EntityKind entityKinds[lastEntityKind - firstEntityKind + 1] = {
    {"Abstract Class Type", "Class", 0, 0},                                         // 50
    {"Abstract Struct Type", "Struct", 0, 0},                                       // 51
    {"Class Type", "Class", 0, 0},                                                  // 52
    {"Code File", "File", 1, 0},                                                    // 53
    {"Enum Type", "Enum", 5, 0},                                                    // 54
    {"Enumerator Object", "Enumerator", 2, 0},                                      // 55
    {nullptr, nullptr, 7, 0},                                                       // 56
    {"Function", "Function", 3, 0},                                                 // 57
    {"Global Object", "Global Object", 6, 0},                                       // 58
    {"Header File", "File", 1, 0},                                                  // 59
    {"Inactive Macro", "Macro", 4, 0},                                              // 60
    {"Local Object", "Local Object", 6, 0},                                         // 61
    {"Macro", "Macro", 4, 0},                                                       // 62
    {"Parameter", "Parameter", 6, 0},                                               // 63
    {"Private Member Class Type", "Member Class", 0, 0},                            // 64
    {"Private Member Const Function", "Member Function", 3, 0},                     // 65
    {"Private Member Const Function Pure", "Member Function", 3, 0},                // 66
    {"Private Member Enum Type", "Member Enum", 5, 0},                              // 67
    {"Private Member Function", "Member Function", 3, 0},                           // 68
    {"Private Member Function Pure", "Member Function", 3, 0},                      // 69
    {"Private Member Object", "Member Object", 6, 0},                               // 70
    {"Private Member Struct Type", "Member Struct", 0, 0},                          // 71
    {"Private Member Typedef Type", "Member Typedef", 5, 0},                        // 72
    {"Private Member Union Type", "Member Union", 0, 0},                            // 73
    {"Project Macro", "Macro", 4, 0},                                               // 74
    {"Protected Member Class Type", "Member Class", 0, 0},                          // 75
    {"Protected Member Const Function", "Member Function", 3, 0},                   // 76
    {"Protected Member Const Function Pure", "Member Function", 3, 0},              // 77
    {"Protected Member Enum Type", "Member Enum", 5, 0},                            // 78
    {"Protected Member Function", "Member Function", 3, 0},                         // 79
    {"Protected Member Function Pure", "Member Function", 3, 0},                    // 80
    {"Protected Member Object", "Member Object", 6, 0},                             // 81
    {"Protected Member Struct Type", "Member Struct", 0, 0},                        // 82
    {"Protected Member Typedef Type", "Member Typedef", 5, 0},                      // 83
    {"Protected Member Union Type", "Member Union", 0, 0},                          // 84
    {"Public Member Class Type", "Member Class", 0, 0},                             // 85
    {"Public Member Const Function", "Member Function", 3, 0},                      // 86
    {"Public Member Const Function Pure", "Member Function", 3, 0},                 // 87
    {"Public Member Enum Type", "Member Enum", 5, 0},                               // 88
    {"Public Member Function", "Member Function", 3, 0},                            // 89
    {"Public Member Function Pure", "Member Function", 3, 0},                       // 90
    {"Public Member Object", "Member Object", 6, 0},                                // 91
    {"Public Member Struct Type", "Member Struct", 0, 0},                           // 92
    {"Public Member Typedef Type", "Member Typedef", 5, 0},                         // 93
    {"Public Member Union Type", "Member Union", 0, 0},                             // 94
    {"Static Function", "Function", 3, 0},                                          // 95
    {"Struct Type", "Struct", 0, 0},                                                // 96
    {"Typedef Type", "Typedef", 5, 0},                                              // 97
    {"Union Type", "Union", 0, 0},                                                  // 98
    {"Unknown Class Type", "Class", 0, 0},                                          // 99
    {"Unknown Enum Type", "Enum", 5, 0},                                            // 100
    {"Unknown File", "File", 1, 0},                                                 // 101
    {"Unknown Function", "Function", 3, 0},                                         // 102
    {"Unknown Macro", "Macro", 4, 0},                                               // 103
    {"Unknown Member", "Member", 7, 0},                                             // 104
    {"Unknown Object", "Object", 6, 0},                                             // 105
    {"Unknown Struct Type", "Struct", 0, 0},                                        // 106
    {"Unknown Type", "Type", 5, 0},                                                 // 107
    {"UnknownUnionType", "Union", 5, 0},                                            // 108
    {"Unnamed Class Type", "Class", 0, 0},                                          // 109
    {"Unnamed Enum Type", "Enum", 5, 0},                                            // 110
    {"Unnamed Private Member Class Type", "Member Class", 0, 0},                    // 111
    {"Unnamed Private Member Enum Type", "Member Enum", 5, 0},                      // 112
    {"Unnamed Private Member Struct Type", "Member Struct", 0, 0},                  // 113
    {"Unnamed Private Member Union Type", "Member Union", 0, 0},                    // 114
    {"Unnamed Protected Member Class Type", "Member Class", 0, 0},                  // 115
    {"Unnamed Protected Member Enum Type", "Member Enum", 5, 0},                    // 116
    {"Unnamed Protected Member Struct Type", "Member Struct", 0, 0},                // 117
    {"Unnamed Protected Member Union Type", "Member Union", 0, 0},                  // 118
    {"Unnamed Public Member Class Type", "Member Class", 0, 0},                     // 119
    {"Unnamed Public Member Enum Type", "Member Enum", 5, 0},                       // 120
    {"Unnamed Public Member Struct Type", "Member Struct", 0, 0},                   // 121
    {"Unnamed Public Member Union Type", "Member Union", 0, 0},                     // 122
    {"Unnamed Struct Type", "Struct", 0, 0},                                        // 123
    {"Unnamed Union Type", "Union", 0, 0},                                          // 124
    {nullptr, nullptr, 7, 0},                                                       // 125
    {"Unresolved Class Type", "Class", 0, 52},                                      // 126
    {"", "", 7, 0},                                                                 // 127
    {"Unresolved Function", "Function", 3, 57},                                     // 128
    {"Unresolved Header File", "File", 1, 59},                                      // 129
    {"Unresolved Object", "Object", 6, 58},                                         // 130
    {"Unresolved Private Member Const Function", "Member Function", 3, 65},         // 131
    {"Unresolved Private Member Const Function Pure", "Member Function", 3, 66},    // 132
    {"Unresolved Private Member Function", "Member Function", 3, 68},               // 133
    {"Unresolved Private Member Function Pure", "Member Function", 3, 69},          // 134
    {"Unresolved Private Member Object", "Member Object", 6, 70},                   // 135
    {"Unresolved Protected Member Const Function", "Member Function", 3, 76},       // 136
    {"Unresolved Protected Member Const Function Pure", "Member Function", 3, 77},  // 137
    {"Unresolved Protected Member Function", "Member Function", 3, 79},             // 138
    {"Unresolved Protected Member Function Pure", "Member Function", 3, 80},        // 139
    {"Unresolved Protected Member Object", "Member Object", 6, 81},                 // 140
    {"Unresolved Public Member Const Function", "Member Function", 3, 86},          // 141
    {"Unresolved Public Member Const Function Pure", "Member Function", 3, 87},     // 142
    {nullptr, nullptr, 7, 0},                                                       // 143
    {"Unresolved Public Member Function", "Member Function", 3, 89},                // 144
    {"Unresolved Public Member Function Pure", "Member Function", 3, 90},           // 145
    {"Unresolved Public Member Object", "Member Object", 6, 91},                    // 146
    {"Unresolved Struct Type", "Struct", 0, 96},                                    // 147
    {"Unresolved Union Type", "Union", 0, 98},                                      // 148
};

// Names of the attribute kinds 250 to 253, in that order. They serve as both name and group name.
const char *const attributeNames[4] = {"Fullname", "Kind", "Name", "Type"};

// Maps a kind number to its table row, giving null outside 50 to 148 and for unused rows. For
// example, 57 gives row 7 (Function), while 56 and 149 give null.
const EntityKind *vdbkind_entity(VdbKind kind) {
  if (kind < firstEntityKind || kind > lastEntityKind) return nullptr;
  const EntityKind *e = &entityKinds[kind - firstEntityKind];
  return e->name ? e : nullptr;
}

// A kind list as inclusive ranges.
struct Range {
  // Both bounds are inclusive, so a single kind is written {k, k}.
  int lo, hi;
};

// The array is taken by reference so N is deduced and the loop sees every range. It scans linearly
// and stops at the first match, so the ranges need not be sorted and may overlap.
template <size_t N>
int vdbkind_in(VdbKind kind, const Range (&ranges)[N]) {
  for (const Range &r : ranges)
    if (kind >= r.lo && kind <= r.hi) return 1;
  return 0;
}

// Class, struct and union kinds, in plain, abstract, member, unnamed and unresolved forms. The
// Unknown Class and Unknown Struct kinds (99, 106) are not included.
const Range classKinds[] = {{50, 52}, {64, 64}, {71, 71}, {73, 73}, {75, 75}, {82, 82}, {84, 85}, {92, 92}, {94, 94}, {96, 96}, {98, 98}, {109, 109}, {111, 111}, {113, 115}, {117, 119}, {121, 124}, {126, 126}, {147, 148}};
const Range abstractKinds[] = {{50, 51}};
// Code File, Header File and Unresolved Header File only. Unknown File (101) is not in the list,
// so vdbKindIsFile gives 0 for it.
const Range fileKinds[] = {{53, 53}, {59, 59}, {129, 129}};
// Every function and member function kind, including unresolved ones. Unknown Function (102) is
// not in the list.
const Range functionKinds[] = {{57, 57}, {65, 66}, {68, 69}, {76, 77}, {79, 80}, {86, 87}, {89, 90}, {95, 95}, {128, 128}, {131, 134}, {136, 139}, {141, 142}, {144, 145}};
// Only kind 57 (Function). Static Function (95) and Unresolved Function (128) count as functions
// but not as global functions.
const Range globalFunctionKinds[] = {{57, 57}};
// Member kinds of all three accesses, the unnamed member types (111 to 122), and the unresolved
// member functions and objects. The ranges skip 74 (Project Macro) and 143 (unused), and Unknown
// Member (104) is not included.
const Range memberKinds[] = {{64, 73}, {75, 94}, {111, 122}, {131, 142}, {144, 146}};
// Equals functionKinds without the three non-member kinds 57, 95 and 128.
const Range memberFunctionKinds[] = {{65, 66}, {68, 69}, {76, 77}, {79, 80}, {86, 87}, {89, 90}, {131, 134}, {136, 139}, {141, 142}, {144, 145}};
// The Const Function and Const Function Pure kinds of each access, resolved and unresolved.
const Range constKinds[] = {{65, 66}, {76, 77}, {86, 87}, {131, 132}, {136, 137}, {141, 142}};
// Every Pure member function kind, resolved and unresolved, const or not.
const Range pureKinds[] = {{66, 66}, {69, 69}, {77, 77}, {80, 80}, {87, 87}, {90, 90}, {132, 132}, {134, 134}, {137, 137}, {139, 139}, {142, 142}, {145, 145}};
// The named private member kinds and their unresolved forms. The unnamed private member types (111
// to 114) are not included, and the protected and public lists below leave theirs out in the same
// way.
const Range privateKinds[] = {{64, 73}, {131, 135}};
const Range protectedKinds[] = {{75, 84}, {136, 140}};
// The two ranges skip the unused number 143.
const Range publicKinds[] = {{85, 94}, {141, 142}, {144, 146}};
// The unnamed kinds from 109 to 124; vdbKindIsNamed is the negation of this list.
const Range unnamedKinds[] = {{109, 124}};
// Enumerator, Global, Local and member objects, with their unresolved forms. Parameter (63) and
// Unknown Object (105) are not included.
const Range objectKinds[] = {{55, 55}, {58, 58}, {61, 61}, {70, 70}, {81, 81}, {91, 91}, {130, 130}, {135, 135}, {140, 140}, {146, 146}};
// Besides the Unresolved kinds, this also holds Inactive Macro (60) and all Unknown kinds (99 to
// 108). The ranges skip 127 and 143.
const Range unresolvedKinds[] = {{60, 60}, {99, 108}, {126, 126}, {128, 142}, {144, 148}};
// Class, struct, union, enum and typedef kinds, including member, unnamed and unresolved forms. Of
// the Unknown kinds only Unknown Type (107) is included.
const Range typeKinds[] = {{50, 52}, {54, 54}, {64, 64}, {67, 67}, {71, 73}, {75, 75}, {78, 78}, {82, 85}, {88, 88}, {92, 94}, {96, 98}, {107, 107}, {109, 124}, {126, 126}, {147, 148}};
// The contiguous Unknown kinds, Unknown Class Type (99) through UnknownUnionType (108).
const Range unknownKinds[] = {{99, 108}};
// Only kind 58 (Global Object). Unresolved Object (130) is not included.
const Range globalObjectKinds[] = {{58, 58}};

}  // namespace

// Dispatches on three number spaces: 1 to 42 reference kinds, 250 to 253 attributes, and 50 to 148
// entity kinds. Any other number, including 0, 43 to 49 and the unused entity rows, gives an empty
// string rather than null.
const char *vdbrKindName(VdbKind kind) {
  if (kind >= 1 && kind <= 42) return refKinds[kind].name;
  if (kind >= 250 && kind <= 253) return attributeNames[kind - 250];
  const EntityKind *e = vdbkind_entity(kind);
  return e ? e->name : "";
}

// Same dispatch as vdbrKindName. A reference kind and its reverse give the same group (5 Call and
// 6 Callby both give "Call"), and an attribute's group is its own name.
const char *vdbrKindGroupName(VdbKind kind) {
  if (kind >= 1 && kind <= 42) return refKinds[kind].group;
  if (kind >= 250 && kind <= 253) return attributeNames[kind - 250];
  const EntityKind *e = vdbkind_entity(kind);
  return e ? e->group : "";
}

// Only entity kinds have a class. Reference kinds, attribute kinds and unused numbers all give
// VDB_CLASS_OTHER.
int vdbrKindClass(VdbKind kind) {
  const EntityKind *e = vdbkind_entity(kind);
  return e ? e->kindClass : VDB_CLASS_OTHER;
}

// Maps an Unresolved kind to its counterpart, e.g. 129 gives 59 Header File. Every other number,
// resolved kinds and non-entity kinds alike, comes back unchanged.
VdbKind vdbrKindResolve(VdbKind kind) {
  const EntityKind *e = vdbkind_entity(kind);
  return e && e->resolvesTo ? e->resolvesTo : kind;
}

// Swaps the two members of a pair: odd kinds go up by one and even kinds go down by one, so 21
// Include gives 22 Includeby and 22 gives 21. Applying it twice returns the kind, and numbers
// outside 1 to 42 are returned as they are.
VdbKind vdbrRefKindReverse(VdbKind kind) {
  if (kind < 1 || kind > 42) return kind;
  return kind % 2 ? kind + 1 : kind - 1;
}

// The even kinds from 2 to 42 are the reverse side of each pair (Callby, Includeby, Derive and so
// on).
int vdbrRefKindIsReverse(VdbKind kind) { return kind >= 2 && kind <= 42 && kind % 2 == 0; }

// Flags that one reference of this kind sets on its holder. The forward side of call and include
// marks the caller or includer, while the reverse side marks the callee or included file and also,
// like the Useby-style kinds and the Derive kinds, sets VDB_FLAG_REFERENCED.
unsigned vdbRefKindFlags(VdbKind kind) {
  switch (kind) {
    case VDB_REF_ASM_CALL:
    case VDB_REF_CALL:
    case VDB_REF_INACTIVE_CALL:
      return VDB_FLAG_CALLS;
    case VDB_REF_ASM_CALLBY:
    case VDB_REF_CALLBY:
      return VDB_FLAG_CALLED | VDB_FLAG_REFERENCED;
    // A call in skipped code makes a callee but not a referenced entity.
    case VDB_REF_INACTIVE_CALLBY:
      return VDB_FLAG_CALLED;
    case VDB_REF_INCLUDE:
      return VDB_FLAG_INCLUDES;
    case VDB_REF_INCLUDEBY:
      return VDB_FLAG_INCLUDED | VDB_FLAG_REFERENCED;
    case VDB_REF_PRIVATE_BASE:
    case VDB_REF_PROTECTED_BASE:
    case VDB_REF_PUBLIC_BASE:
    case VDB_REF_VIRTUAL_PRIVATE_BASE:
    case VDB_REF_VIRTUAL_PROTECTED_BASE:
    case VDB_REF_VIRTUAL_PUBLIC_BASE:
      return VDB_FLAG_HAS_BASE;
    case VDB_REF_PRIVATE_DERIVE:
    case VDB_REF_PROTECTED_DERIVE:
    case VDB_REF_PUBLIC_DERIVE:
    case VDB_REF_VIRTUAL_PRIVATE_DERIVE:
    case VDB_REF_VIRTUAL_PROTECTED_DERIVE:
    case VDB_REF_VIRTUAL_PUBLIC_DERIVE:
      return VDB_FLAG_HAS_DERIVED | VDB_FLAG_REFERENCED;
    case VDB_REF_ASM_USEBY:
    case VDB_REF_FRIENDBY:
    case VDB_REF_MODIFYBY:
    case VDB_REF_SETBY:
    case VDB_REF_TYPEDBY:
    case VDB_REF_USEBY:
      return VDB_FLAG_REFERENCED;
    // Kinds not listed here (Use, Set, Define, Declare and their Declarein and Definein sides,
    // Inactive Use and Useby, Typed, and so on) set no flag.
    default:
      return 0;
  }
}

// Each test returns 1 exactly when the kind falls in one of the ranges of the matching list above,
// and 0 otherwise, for any number.
int vdbKindIsClass(VdbKind kind) { return vdbkind_in(kind, classKinds); }
int vdbKindIsAbstract(VdbKind kind) { return vdbkind_in(kind, abstractKinds); }
int vdbKindIsFile(VdbKind kind) { return vdbkind_in(kind, fileKinds); }
int vdbKindIsFunction(VdbKind kind) { return vdbkind_in(kind, functionKinds); }
int vdbKindIsGlobalFunction(VdbKind kind) { return vdbkind_in(kind, globalFunctionKinds); }
int vdbKindIsMember(VdbKind kind) { return vdbkind_in(kind, memberKinds); }
int vdbKindIsMemberFunction(VdbKind kind) { return vdbkind_in(kind, memberFunctionKinds); }
int vdbKindIsConst(VdbKind kind) { return vdbkind_in(kind, constKinds); }
int vdbKindIsPure(VdbKind kind) { return vdbkind_in(kind, pureKinds); }
int vdbKindIsPrivate(VdbKind kind) { return vdbkind_in(kind, privateKinds); }
int vdbKindIsProtected(VdbKind kind) { return vdbkind_in(kind, protectedKinds); }
int vdbKindIsPublic(VdbKind kind) { return vdbkind_in(kind, publicKinds); }
// Because this is a negation, any number outside 109 to 124 counts as named, including reference
// kinds and unused numbers.
int vdbKindIsNamed(VdbKind kind) { return !vdbkind_in(kind, unnamedKinds); }
int vdbKindIsObject(VdbKind kind) { return vdbkind_in(kind, objectKinds); }
// Also a negation, so every number outside unresolvedKinds counts as resolved, including
// Unresolved Header File (129), which is missing from that list.
int vdbKindIsResolved(VdbKind kind) { return !vdbkind_in(kind, unresolvedKinds); }
int vdbKindIsType(VdbKind kind) { return vdbkind_in(kind, typeKinds); }
int vdbKindIsUnknown(VdbKind kind) { return vdbkind_in(kind, unknownKinds); }
int vdbKindIsGlobalObject(VdbKind kind) { return vdbkind_in(kind, globalObjectKinds); }
