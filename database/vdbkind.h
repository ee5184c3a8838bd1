// vdbkind.h - the fixed numbering of entity, reference, attribute and metric kinds.
//
// Every entity and reference in a database file carries a kind number. The numbers are
// part of the file format and never change:
//   1 to 42    reference kinds in 21 pairs, each odd kind a forward kind and the even
//              kind after it its reverse;
//   50 to 148  entity kinds (56, 125 and 143 unused; 127 used without a name);
//   250 to 253 attribute kinds "Fullname", "Kind", "Name", "Type".
// Metric kinds 0 to 16 are a separate numbering (MetricKind).
//
// Everything here is a constant table: no state, no allocation, no failure. Names are
// static strings owned by the module; a number without a name gives "".
//
// The vdbKindIs* predicates test a kind number against their own fixed list; they do not
// follow the kind class or the name (they disagree on purpose for a few unknown kinds).
// The reader wraps them as vdbrKindIs* on entity handles.
#ifndef VLK_DATABASE_VDBKIND_H
#define VLK_DATABASE_VDBKIND_H

// A kind number as stored in the database.
typedef int VdbKind;

// Reference kinds.
enum {
  VDB_REF_ASM_CALL = 1,
  VDB_REF_ASM_CALLBY = 2,
  VDB_REF_ASM_USE = 3,
  VDB_REF_ASM_USEBY = 4,
  VDB_REF_CALL = 5,
  VDB_REF_CALLBY = 6,
  VDB_REF_CLASS_DECLARE = 7,
  VDB_REF_CLASS_DECLAREIN = 8,
  VDB_REF_CLASS_DEFINE = 9,
  VDB_REF_CLASS_DEFINEIN = 10,
  VDB_REF_DECLARE = 11,
  VDB_REF_DECLAREIN = 12,
  VDB_REF_DEFINE = 13,
  VDB_REF_DEFINEIN = 14,
  VDB_REF_FRIEND = 15,
  VDB_REF_FRIENDBY = 16,
  VDB_REF_INACTIVE_CALL = 17,
  VDB_REF_INACTIVE_CALLBY = 18,
  VDB_REF_INACTIVE_USE = 19,
  VDB_REF_INACTIVE_USEBY = 20,
  VDB_REF_INCLUDE = 21,
  VDB_REF_INCLUDEBY = 22,
  VDB_REF_MODIFY = 23,
  VDB_REF_MODIFYBY = 24,
  VDB_REF_PRIVATE_BASE = 25,
  VDB_REF_PRIVATE_DERIVE = 26,
  VDB_REF_PROTECTED_BASE = 27,
  VDB_REF_PROTECTED_DERIVE = 28,
  VDB_REF_PUBLIC_BASE = 29,
  VDB_REF_PUBLIC_DERIVE = 30,
  VDB_REF_SET = 31,
  VDB_REF_SETBY = 32,
  VDB_REF_TYPED = 33,
  VDB_REF_TYPEDBY = 34,
  VDB_REF_USE = 35,
  VDB_REF_USEBY = 36,
  VDB_REF_VIRTUAL_PRIVATE_BASE = 37,
  VDB_REF_VIRTUAL_PRIVATE_DERIVE = 38,
  VDB_REF_VIRTUAL_PROTECTED_BASE = 39,
  VDB_REF_VIRTUAL_PROTECTED_DERIVE = 40,
  VDB_REF_VIRTUAL_PUBLIC_BASE = 41,
  VDB_REF_VIRTUAL_PUBLIC_DERIVE = 42
};

// Entity kinds (the names and classes are in vdbkind.cpp).
enum {
  VDB_KIND_ABSTRACT_CLASS_TYPE = 50,
  VDB_KIND_ABSTRACT_STRUCT_TYPE = 51,
  VDB_KIND_CLASS_TYPE = 52,
  VDB_KIND_CODE_FILE = 53,
  VDB_KIND_ENUM_TYPE = 54,
  VDB_KIND_ENUMERATOR_OBJECT = 55,
  VDB_KIND_FUNCTION = 57,
  VDB_KIND_GLOBAL_OBJECT = 58,
  VDB_KIND_HEADER_FILE = 59,
  VDB_KIND_INACTIVE_MACRO = 60,
  VDB_KIND_LOCAL_OBJECT = 61,
  VDB_KIND_MACRO = 62,
  VDB_KIND_PARAMETER = 63,
  VDB_KIND_PRIVATE_MEMBER_CLASS_TYPE = 64,
  VDB_KIND_PRIVATE_MEMBER_CONST_FUNCTION = 65,
  VDB_KIND_PRIVATE_MEMBER_CONST_FUNCTION_PURE = 66,
  VDB_KIND_PRIVATE_MEMBER_ENUM_TYPE = 67,
  VDB_KIND_PRIVATE_MEMBER_FUNCTION = 68,
  VDB_KIND_PRIVATE_MEMBER_FUNCTION_PURE = 69,
  VDB_KIND_PRIVATE_MEMBER_OBJECT = 70,
  VDB_KIND_PRIVATE_MEMBER_STRUCT_TYPE = 71,
  VDB_KIND_PRIVATE_MEMBER_TYPEDEF_TYPE = 72,
  VDB_KIND_PRIVATE_MEMBER_UNION_TYPE = 73,
  VDB_KIND_PROJECT_MACRO = 74,
  VDB_KIND_PROTECTED_MEMBER_CLASS_TYPE = 75,
  VDB_KIND_PROTECTED_MEMBER_CONST_FUNCTION = 76,
  VDB_KIND_PROTECTED_MEMBER_CONST_FUNCTION_PURE = 77,
  VDB_KIND_PROTECTED_MEMBER_ENUM_TYPE = 78,
  VDB_KIND_PROTECTED_MEMBER_FUNCTION = 79,
  VDB_KIND_PROTECTED_MEMBER_FUNCTION_PURE = 80,
  VDB_KIND_PROTECTED_MEMBER_OBJECT = 81,
  VDB_KIND_PROTECTED_MEMBER_STRUCT_TYPE = 82,
  VDB_KIND_PROTECTED_MEMBER_TYPEDEF_TYPE = 83,
  VDB_KIND_PROTECTED_MEMBER_UNION_TYPE = 84,
  VDB_KIND_PUBLIC_MEMBER_CLASS_TYPE = 85,
  VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION = 86,
  VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION_PURE = 87,
  VDB_KIND_PUBLIC_MEMBER_ENUM_TYPE = 88,
  VDB_KIND_PUBLIC_MEMBER_FUNCTION = 89,
  VDB_KIND_PUBLIC_MEMBER_FUNCTION_PURE = 90,
  VDB_KIND_PUBLIC_MEMBER_OBJECT = 91,
  VDB_KIND_PUBLIC_MEMBER_STRUCT_TYPE = 92,
  VDB_KIND_PUBLIC_MEMBER_TYPEDEF_TYPE = 93,
  VDB_KIND_PUBLIC_MEMBER_UNION_TYPE = 94,
  VDB_KIND_STATIC_FUNCTION = 95,
  VDB_KIND_STRUCT_TYPE = 96,
  VDB_KIND_TYPEDEF_TYPE = 97,
  VDB_KIND_UNION_TYPE = 98,
  VDB_KIND_UNKNOWN_CLASS_TYPE = 99,
  VDB_KIND_UNKNOWN_ENUM_TYPE = 100,
  VDB_KIND_UNKNOWN_FILE = 101,
  VDB_KIND_UNKNOWN_FUNCTION = 102,
  VDB_KIND_UNKNOWN_MACRO = 103,
  VDB_KIND_UNKNOWN_MEMBER = 104,
  VDB_KIND_UNKNOWN_OBJECT = 105,
  VDB_KIND_UNKNOWN_STRUCT_TYPE = 106,
  VDB_KIND_UNKNOWN_TYPE = 107,
  VDB_KIND_UNKNOWN_UNION_TYPE = 108,  // named "UnknownUnionType", one word
  VDB_KIND_UNNAMED_CLASS_TYPE = 109,
  VDB_KIND_UNNAMED_ENUM_TYPE = 110,
  VDB_KIND_UNNAMED_PRIVATE_MEMBER_CLASS_TYPE = 111,
  VDB_KIND_UNNAMED_PRIVATE_MEMBER_ENUM_TYPE = 112,
  VDB_KIND_UNNAMED_PRIVATE_MEMBER_STRUCT_TYPE = 113,
  VDB_KIND_UNNAMED_PRIVATE_MEMBER_UNION_TYPE = 114,
  VDB_KIND_UNNAMED_PROTECTED_MEMBER_CLASS_TYPE = 115,
  VDB_KIND_UNNAMED_PROTECTED_MEMBER_ENUM_TYPE = 116,
  VDB_KIND_UNNAMED_PROTECTED_MEMBER_STRUCT_TYPE = 117,
  VDB_KIND_UNNAMED_PROTECTED_MEMBER_UNION_TYPE = 118,
  VDB_KIND_UNNAMED_PUBLIC_MEMBER_CLASS_TYPE = 119,
  VDB_KIND_UNNAMED_PUBLIC_MEMBER_ENUM_TYPE = 120,
  VDB_KIND_UNNAMED_PUBLIC_MEMBER_STRUCT_TYPE = 121,
  VDB_KIND_UNNAMED_PUBLIC_MEMBER_UNION_TYPE = 122,
  VDB_KIND_UNNAMED_STRUCT_TYPE = 123,
  VDB_KIND_UNNAMED_UNION_TYPE = 124,
  VDB_KIND_UNRESOLVED_CLASS_TYPE = 126,
  VDB_KIND_UNRESOLVED_ENUM_TYPE = 127,  // stored without a name
  VDB_KIND_UNRESOLVED_FUNCTION = 128,
  VDB_KIND_UNRESOLVED_HEADER_FILE = 129,
  VDB_KIND_UNRESOLVED_OBJECT = 130,
  VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_CONST_FUNCTION = 131,
  VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_CONST_FUNCTION_PURE = 132,
  VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_FUNCTION = 133,
  VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_FUNCTION_PURE = 134,
  VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_OBJECT = 135,
  VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_CONST_FUNCTION = 136,
  VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_CONST_FUNCTION_PURE = 137,
  VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_FUNCTION = 138,
  VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_FUNCTION_PURE = 139,
  VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_OBJECT = 140,
  VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION = 141,
  VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION_PURE = 142,
  VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION = 144,
  VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION_PURE = 145,
  VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_OBJECT = 146,
  VDB_KIND_UNRESOLVED_STRUCT_TYPE = 147,
  VDB_KIND_UNRESOLVED_UNION_TYPE = 148
};

// Kind classes (vdbrKindClass), the order cross-file resolution sorts by.
enum {
  VDB_CLASS_AGGREGATE = 0,  // class, struct or union type
  VDB_CLASS_FILE = 1,
  VDB_CLASS_ENUMERATOR = 2,
  VDB_CLASS_FUNCTION = 3,
  VDB_CLASS_MACRO = 4,
  VDB_CLASS_TYPE = 5,  // enum or typedef type
  VDB_CLASS_OBJECT = 6,
  VDB_CLASS_OTHER = 7
};

// Entity flags (VdbEntityFlags): set by the writer on the entity that holds a reference
// record, from the record's kind; tested by the reader and the query layer.
enum VdbEntityFlags {
  VDB_FLAG_CALLS = 0x01,
  VDB_FLAG_CALLED = 0x02,
  VDB_FLAG_INCLUDES = 0x04,
  VDB_FLAG_INCLUDED = 0x08,
  VDB_FLAG_HAS_BASE = 0x10,
  VDB_FLAG_HAS_DERIVED = 0x20,
  VDB_FLAG_REFERENCED = 0x40,
  VDB_FLAGS_ALL = 0x7f  // every flag above; a record holds no other bit
};

// Metric kinds: per file, per function and per project values.
enum MetricKind {
  METRIC_AVG_CYCLOMATIC = 0,
  METRIC_AVG_CYCLOMATIC_MODIFIED = 1,
  METRIC_AVG_CYCLOMATIC_STRICT = 2,
  METRIC_AVG_LINES = 3,
  METRIC_AVG_LINES_BLANK = 4,
  METRIC_AVG_LINES_CODE = 5,
  METRIC_AVG_LINES_COMMENT = 6,
  METRIC_COUNT_CLASSES = 7,
  METRIC_COUNT_FILES = 8,
  METRIC_COUNT_FUNCTIONS = 9,
  METRIC_CYCLOMATIC = 10,
  METRIC_CYCLOMATIC_MODIFIED = 11,
  METRIC_CYCLOMATIC_STRICT = 12,
  METRIC_LINES = 13,
  METRIC_LINES_BLANK = 14,
  METRIC_LINES_CODE = 15,
  METRIC_LINES_COMMENT = 16
};
enum { METRIC_KIND_COUNT = 17 };

// Full name of any kind number; "" for a number without one.
const char *vdbrKindName(VdbKind kind);
// Group name (folds related kinds for display and kind words); "" without one.
const char *vdbrKindGroupName(VdbKind kind);
// Kind class 0 to 7 of an entity kind; 7 for any number not in the entity table.
int vdbrKindClass(VdbKind kind);
// Resolved counterpart of an unresolved kind; any other number unchanged.
VdbKind vdbrKindResolve(VdbKind kind);
// The other kind of a reference pair (1 and 2, ..., 41 and 42); any other number unchanged.
VdbKind vdbrRefKindReverse(VdbKind kind);
// 1 for the reverse reference kinds 2, 4, ..., 42; 0 for the forward ones.
int vdbrRefKindIsReverse(VdbKind kind);
// Entity flag bits that a reference record of this kind sets on the entity holding it.
unsigned vdbRefKindFlags(VdbKind kind);

// Set tests on a kind number, each 1 exactly for its listed kinds.
int vdbKindIsClass(VdbKind kind);
int vdbKindIsAbstract(VdbKind kind);
int vdbKindIsFile(VdbKind kind);
int vdbKindIsFunction(VdbKind kind);
int vdbKindIsGlobalFunction(VdbKind kind);
int vdbKindIsMember(VdbKind kind);
int vdbKindIsMemberFunction(VdbKind kind);
int vdbKindIsConst(VdbKind kind);
int vdbKindIsPure(VdbKind kind);
int vdbKindIsPrivate(VdbKind kind);
int vdbKindIsProtected(VdbKind kind);
int vdbKindIsPublic(VdbKind kind);
int vdbKindIsNamed(VdbKind kind);
int vdbKindIsObject(VdbKind kind);
int vdbKindIsResolved(VdbKind kind);
int vdbKindIsType(VdbKind kind);
int vdbKindIsUnknown(VdbKind kind);
int vdbKindIsGlobalObject(VdbKind kind);

#endif
