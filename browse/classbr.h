// classbr.h - class browser services: the class list, the classes shown in class browser
// windows with their member lists, base classes, friends and a member's parameters, all
// named by entity history numbers (maini.h) and positions, mapped to the class queries
// (database/qyclass.h).
//
// Numbering: history entries H from 1 (maini.h); classes of the class list N from 0;
// displayed-class positions P from 1; members M, bases, friends and parameters K from 0.
// Every number is checked: one out of range gives false, 0, -1 or no text and appends
// nothing to the history. Operations marked "appends" add exactly one history entry when
// they succeed and none otherwise; no other operation adds any.
//
// State: the displayed classes and their member lists grow for the life of the process (a
// class is displayed once; a later browser on it gets the same position). They hold
// entities of the database that was open when they were filled: after that database is
// closed (or another opened) its positions stay taken but count as empty, so a position is
// never reused for another class. The class list is a copy of qyclassList loaded by
// mainiClassListLoad; the base-class and parameter arrays are replaced at every load. All
// of them count as empty once their database is closed.
//
// Texts: names, type texts and file names handed out are read-only (query layer or module
// storage), except mainiClassMemberFilename's, which is a new copy (memFree).
#ifndef VLK_BROWSE_CLASSBR_H
#define VLK_BROWSE_CLASSBR_H

struct OptionList;

// Creates the displayed-class and member lists (from mainiInit).
void mainiClassListsCreate(void);

// The class list: named class, struct and union types sorted by short name without regard
// to case.
void mainiClassListLoad(void);
int mainiClassListCount(void);
bool mainiClassName(int n, const char **name);  // short name, read-only
int mainiClassFind(const char *name);           // case-blind; -1 when none
bool mainiClassToHistory(int n);                // appends
bool mainiClassListIsBrowsable(int n);          // class-like and resolved

// Tests on history entry h (false for an entry out of range).
bool mainiIsClass(int h);
bool mainiIsBrowsableClass(int h);
bool mainiIsClassMember(int h);
bool mainiHasParentClass(int h);  // a member whose class is known
bool mainiClassIsAbstract(int h);
bool mainiClassIsStruct(int h);         // declared with the struct keyword
bool mainiClassParentToHistory(int h);  // appends the member's class
// Opens view number view (among all views) for entry h's entity; the view kind, 0 when
// the view does not start at it.
int mainiClassOpenView(int view, int h);

// Displayed classes and their member lists.
// Displays entry h's class: when it is already displayed, false with its position and the
// number of its own members, the member list unchanged; else true with a new position
// whose member list holds every own member of the class (qyclassMembers order). False with
// position 0 and count 0 when h names no entity.
bool mainiClassDisplayAdd(int h, int *position, int *memberCount);
// The non-private members of entry h's class: with append set they are appended to member
// list p; the result is their number either way (0 when p is not a live position), so a
// second browse splits the list as the first one did.
int mainiClassMembersLoad(int h, int p, int append);
int mainiClassDisplayMemberCount(int p);
// Fills names[0 .. count-1] with the short names of member list p (read-only texts);
// false when p is not a live position.
bool mainiClassMemberNames(int p, const char **names);
// Codes of member m of list p (qyclass.h): access 5/6/7 or 0, kind 13..20 or 0, static
// 8/9, virtual 10/11/12, const 3/4/0, type text read-only. Every output may be null.
bool mainiClassMemberInfo(int h, int p, int m, int *access, int *kind, int *isStatic, int *isVirtual,
                          int *isConst, const char **typeText);
bool mainiClassMemberToHistory(int p, int m);  // appends
// The file (long name, read-only) and line of the member's definition; the file entity
// is appended when the line is not 0. 0 and no name when none is known.
long mainiClassMemberDefinition(int p, int m, const char **fileName);
bool mainiClassMemberHasDefinition(int p, int m);
long mainiClassMemberDeclaration(int p, int m, const char **fileName);  // as above
// The member's parameter text: its long name from the first "(" (read-only); null
// without one.
bool mainiClassMemberArgs(int h, int p, int m, const char **text);
bool mainiClassMemberTypeToHistory(int p, int m);          // always false
long mainiClassMemberFilename(int p, int m, char **name);  // new copy and line
int mainiClassMemberCount(int h);                          // all own members

// Parameters of a member function.
int mainiClassParametersLoad(int h, int p, int m);
// Fills names[] and types[] (either may be null) for each loaded parameter.
void mainiClassParameterNames(const char **names, const char **types);
bool mainiClassParameterToHistory(int k);      // appends
bool mainiClassParameterTypeToHistory(int k);  // always false

// Base classes and friends.
int mainiClassSupersLoad(int h);
// Appends base k and gives its access code 5/6/7 and virtual code 10/11.
bool mainiClassSuperGet(int k, int *access, int *isVirtual);
bool mainiClassSuperIsAbstract(int k);
bool mainiClassSuperIsStruct(int k);
int mainiClassFriendCount(int h);
// Fills names[] and kinds[] (either may be null) for each friend of entry h's class.
void mainiClassFriendNames(int h, const char **names, int *kinds);
bool mainiClassFriendToHistory(int h, int k);  // appends

// The text of a member code ("Abstract", "Const", ...; "" for 0, 2, 4, 9, 11 and any
// other code).
const char *mainiClassFlagName(int code);

#endif
