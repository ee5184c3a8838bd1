// qyclass.h - class queries: the class list, a class's members, friends and bases, a
// function's parameters, and small codes that describe a member.
//
// Every array handed out is held by this module and replaced by the next call of the same
// query, so a caller uses it before asking again; the class list is built once per
// database and cached until qyclassReset (the database close calls it). Entities that are
// not classes, null entities and a closed database give empty arrays and 0 codes.
// Handles are canonical entities (qy.h); member and friend arrays are in ascending
// entity id order, without duplicates.
#ifndef VLK_DATABASE_QYCLASS_H
#define VLK_DATABASE_QYCLASS_H

#include "database/vdbr.h"

// Codes.
enum {
  QYCLASS_ABSTRACT = 1,
  QYCLASS_NOT_ABSTRACT = 2,
  QYCLASS_CONST = 3,
  QYCLASS_NOT_CONST = 4,
  QYCLASS_PRIVATE = 5,
  QYCLASS_PROTECTED = 6,
  QYCLASS_PUBLIC = 7,
  QYCLASS_STATIC = 8,
  QYCLASS_NOT_STATIC = 9,
  QYCLASS_VIRTUAL = 10,
  QYCLASS_NOT_VIRTUAL = 11,
  QYCLASS_PURE = 12,
  QYCLASS_KIND_CLASS = 13,
  QYCLASS_KIND_ENUM = 14,
  QYCLASS_KIND_ENUMERATOR = 15,
  QYCLASS_KIND_FUNCTION = 16,
  QYCLASS_KIND_OBJECT = 17,
  QYCLASS_KIND_STRUCT = 18,
  QYCLASS_KIND_TYPE = 19,
  QYCLASS_KIND_UNION = 20
};

// Lists.
void qyclassList(long *count, VdbfEntity ***array);
void qyclassReset(void);
void qyclassMembers(VdbfEntity *cls, long *count, VdbfEntity ***array);
void qyclassFriends(VdbfEntity *entity, long *count, VdbfEntity ***array);
void qyclassSupers(VdbfEntity *cls, long *count, VdbfEntity ***bases, int **access, int **virtuals);
void qyclassInfoParameters(VdbfEntity *function, long *count, VdbfEntity ***array);

// Predicates and information on one entity. qyclassInfoStatic and qyclassInfoVirtual read
// the type texts of all the member's records, so a static data member or a virtual function
// defined outside its class is static or virtual.
int qyclassIsClass(VdbfEntity *entity);
int qyclassIsComplete(VdbfEntity *entity);
int qyclassIsMember(VdbfEntity *entity);
void qyclassParent(VdbfEntity *member, VdbfEntity **cls);  // canonical
int qyclassInfoAbstract(VdbfEntity *cls, VdbfEntity *member);
int qyclassInfoAccess(VdbfEntity *cls, VdbfEntity *member);
int qyclassInfoConst(VdbfEntity *cls, VdbfEntity *member);
int qyclassInfoKind(VdbfEntity *cls, VdbfEntity *member);
int qyclassInfoStatic(VdbfEntity *cls, VdbfEntity *member);
int qyclassInfoVirtual(VdbfEntity *cls, VdbfEntity *member);
void qyclassInfoName(VdbfEntity *cls, VdbfEntity *member, const char **name);
void qyclassInfoDeclaration(VdbfEntity *cls, VdbfEntity *member, VdbfEntity **file, long *line);
void qyclassInfoDefinition(VdbfEntity *cls, VdbfEntity *member, VdbfEntity **file, long *line);
void qyclassInfoParams(VdbfEntity *cls, VdbfEntity *member, const char **text);
void qyclassInfoType(VdbfEntity *cls, VdbfEntity *member, const char **text, VdbfEntity **typeEntity);

#endif
