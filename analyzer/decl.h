// decl.h - the declaration model: what the parser and the preprocessor find in one source
// file, resolved by scope as far as one file allows and handed to the database writer when
// the file's context is left.
//
// Ownership: every identifier list (id.h) passed to an operation here becomes the model's
// property, whatever the outcome. Entities, their texts and references belong to the
// model; the pointers it hands out stay valid until the file's context is left, which
// writes the file and frees all of its state at once (a text replaced meanwhile stays
// readable until then). Texts passed to declCache are copied.
//
// Contexts: declContextEnter pushes, declContextExit pops, always in reverse order. With
// no context, entity operations create nothing (and return null). Names that do not start
// with a letter, `_`, `$` or `~` create nothing.
//
// Preprocessor references (macro definitions and uses, includes, inactive uses, assembler
// names), which the driver passes on from the preprocessor's side outputs, are queued by
// declCache with their position and attributed, oldest first, to the context that is
// current when the parser reaches that position.
#ifndef VLK_ANALYZER_DECL_H
#define VLK_ANALYZER_DECL_H

#include "analyzer/id.h"

// Declaration entity kinds.
enum {
    DECL_CLASS = 1,
    DECL_ENUM = 2,
    DECL_ENUMERATOR = 3,
    DECL_FILE = 4,
    DECL_FUNCTION = 5,
    DECL_LOCALVARIABLE = 6,
    DECL_MACRO = 7,
    DECL_MEMBER = 8,
    DECL_PARAMETER = 9,
    DECL_STRUCT = 10,
    DECL_TYPEDEF = 11,
    DECL_UNION = 12,
    DECL_VARIABLE = 13
};

// Declaration reference kinds.
enum {
    DECL_REF_ASM = 50,
    DECL_REF_DECLARATION = 51,
    DECL_REF_DEFINITION = 52,
    DECL_REF_FRIEND = 53,
    DECL_REF_INACTIVE = 54,
    DECL_REF_INCLUDE = 55,
    DECL_REF_UNKNOWNINCLUDE = 56,
    DECL_REF_INVOCATION = 57,
    DECL_REF_MODIFY = 58,
    DECL_REF_OFTYPE = 59,
    DECL_REF_SET = 60,
    DECL_REF_SYSINCLUDE = 61,
    DECL_REF_UNKNOWNSYSINCLUDE = 62,
    DECL_REF_USE = 63,
    DECL_REF_PRIVATEBASE = 64,
    DECL_REF_PROTECTEDBASE = 65,
    DECL_REF_PUBLICBASE = 66,
    DECL_REF_VIRTUALPRIVATEBASE = 67,
    DECL_REF_VIRTUALPROTECTEDBASE = 68,
    DECL_REF_VIRTUALPUBLICBASE = 69,
    // A name of inactive code that is not called: an Inactive Use whatever it finds, where
    // DECL_REF_INACTIVE is an Inactive Call of a function.
    DECL_REF_INACTIVEUSE = 70
};

// Entity flags.
enum {
    DECL_F_UNRESOLVED = 0x001,
    DECL_F_MEMBER = 0x002,
    DECL_F_PRIVATE = 0x004,
    DECL_F_PROTECTED = 0x008,
    DECL_F_PUBLIC = 0x00C,
    DECL_F_ACCESS = 0x00C,
    DECL_F_CONST = 0x010,
    DECL_F_PURE = 0x020,
    DECL_F_ABSTRACT = 0x040,
    DECL_F_INACTIVEMACRO = 0x080,
    DECL_F_INCLASS = 0x100,
    DECL_F_UNKNOWN = 0x200,
    // A class named by a plain word as a type (`git_pool_page *p` for the struct of that
    // name, whose typedef is in a header the file does not read): its name is a type.
    DECL_F_TYPEWORD = 0x400
};

struct DeclEntity;
struct VdbwEntity;

// Scopes one walk outwards from a place passes (a lookup, the file around an entity).
// Contexts nest no deeper than the parser nests, so only a model built past that meets
// it; the walk then stops there and says so, once a file, with the file and line.
enum { DECL_MAX_SCOPES = 100000 };

struct DeclReference {
    int kind;  // DECL_REF_*
    DeclEntity *target;
    int line;
    int column;
    DeclReference *next;  // next reference made by the same entity
};

// The fields a name lookup reads come last: the model copies an entity's name right
// behind it, so a lookup that finds the entity mostly reads one stretch of memory.
struct DeclEntity {
    unsigned long serial;  // counts on over the whole analysis, from 1
    DeclEntity *scope;     // where an entity without parent is registered, or null
    char *name;            // owned strings, each may be null
    char *longName;
    char *type;
    char *params;
    DeclReference *refs;  // references this entity makes, in order
    DeclReference *refsLast;
    unsigned long metric;    // metric record, 0 for none
    void *names;             // name table of the entities registered here (model-private)
    VdbwEntity *vdb;         // writer entity once mapped
    DeclEntity *nextInFile;  // creation order
    DeclEntity *parent;      // or null
    DeclEntity *nextNamed;   // next one registered under its name in its table (model-private)
    int kind;                // DECL_*
    int flags;               // DECL_F_*
};

void declInit(void);
// Frees all state and restores the four options to 1.
void declReset(void);

// Creates the File entity of a source file (no context is entered).
DeclEntity *declFile(const char *path);
void declContextEnter(DeclEntity *entity);
// access: 1 private, 2 protected, 3 public.
void declAccessSet(int access);
// Flushes pending references up to the line, writes the file when a File context ends,
// then pops the context.
void declContextExit(int line);
// The entity of the current context, or null.
DeclEntity *declContextEntity(void);
// Blocks inside a function: what a block declares in the function (a local object, type
// or function) is known from its declaration until the block ends, and hides the same name
// of the function (a parameter, a local of an enclosing block) meanwhile; then no lookup
// finds it. A block of the same function that declares the name again takes that entity
// back: a function keeps one local object of a name and type, and one entity of a name
// and kind otherwise (locals of one name with different types are one each). Enter and
// exit pair up, nested; line is where the block ends: the references pending before that
// line are attributed first, while the block's names are known.
void declBlockEnter(void);
void declBlockExit(int line);

// One declaration's declarators, made between Begin and End (which pair up, nested): its
// type words name what they name where the declaration starts, before any of its
// declarators exists, so in `node *a, *node, *b;` b is typed by the typedef node too.
// Every entity created looks the words of its type up before its own name is known (a
// parameter or local `node *node` is typed by the typedef).
void declDeclarationBegin(void);
void declDeclarationEnd(void);

// Creating or finding entities. refKind is DECL_REF_DECLARATION, _DEFINITION or _FRIEND.
DeclEntity *declEntityClass(IdPart *name, int refKind, int defined);
DeclEntity *declEntityStruct(IdPart *name, int refKind, int defined);
DeclEntity *declEntityUnion(IdPart *name, int refKind, int defined);
DeclEntity *declEntityEnum(IdPart *name, int flags, int refKind);
DeclEntity *declEntityEnumerator(IdPart *name, int flags, int refKind);
// params: the parameter text such as "(int,char *)", or null; it is copied.
DeclEntity *declEntityFunction(IdPart *name, IdPart *type, int flags, int refKind,
                               const char *params);
// typeText: the type as the function's long name shows it (copied), or null to render type.
DeclEntity *declEntityParameter(IdPart *name, IdPart *type, int flags, int refKind,
                                const char *typeText);
DeclEntity *declEntityTypedef(IdPart *name, IdPart *type, int flags, int refKind,
                              DeclEntity *typeEntity);
DeclEntity *declEntityVariable(IdPart *name, IdPart *type, int flags, int refKind,
                               int initialised);

// A function defined in the body of the class (the current context) that declares it a
// friend: a function of the file around the class, not a member. The file defines it, and
// the class gets a Friend reference to it. params as for declEntityFunction.
DeclEntity *declEntityFriendFunction(IdPart *name, IdPart *type, int flags, const char *params);

// Adds a Typed (Oftype) reference from function to every type name of a parameter's type
// list, for the parameters that get no entity of their own (those of a prototype and the
// unnamed ones of a definition). The list becomes the model's.
void declParameterTypes(DeclEntity *function, IdPart *type);

// Adds a reference of refKind from the current context's entity to the named entity,
// looked up from scope (or the current context) with lookupKind (0: by the reference
// kind, DECL_CLASS, DECL_MEMBER). Returns the entity found or created, or null.
DeclEntity *declRefKind(int refKind, IdPart *name, int lookupKind, DeclEntity *scope);

// What a plain name (one identifier) means where the parser stands, in the nearest scope
// that knows it: DECL_FUNCTION when a function is known by it there, DECL_TYPEDEF when a
// type name is (a typedef, or a name met before as the type of something), else 0. A
// qualified name gives 0. Creates nothing. A typedef is the meaning only where no object
// declared in a nearer block hides it; a class that plain words named as a type only where
// no object of its scope has the name (`static struct cfg {...} cfg;`).
int declNameMeaning(const IdPart *name);
// The same for a word given as its text (null gives 0).
int declWordMeaning(const char *word);
// Whether the word names an object, a parameter or a local where the parser stands: the
// nearest scope that knows it declares one of the name, and no typedef of it there is the
// meaning. Creates nothing; null gives false.
bool declWordObject(const char *word);
// Whether token kind t specifies a type by itself: a type keyword (`int`, `unsigned`, a
// compiler's type word) or a class key (`struct`, `union`, `class`, `enum`).
bool declIsTypeKeyword(int t);
// Whether a word is a specifier that C, and C++ here, read as a name: `inline`,
// `__inline`, `__inline__`, `constexpr`, `consteval`, `constinit`, `thread_local`,
// `_Thread_local`, `__thread`, `__extension__`: no plain name beside a type.
bool declSpecifierWord(const char *text);
// Whether a word is spelt as a macro's name: no small letter (`MAYBE_UNUSED`), or a
// reserved one (`__initdata`). Null gives false.
bool declMacroSpelling(const char *text);

// Queues a preprocessor reference at (line, column): refKind to an entity of entityKind
// (0: by the reference kind) named name; or, with define set, the definition of the macro
// name with the value text value (which may be null).
void declCache(int refKind, int entityKind, const char *name, const char *value,
               int line, int column, int define);
// Adds an inactive region, merged with the previous one when they overlap.
void declInactive(int first, int last);
// Computes the metrics of a function body from first to last line.
void declFunctionMetrics(DeclEntity *function, int first, int last);
// Options 0 to 3 (see the driver): keep Define/other references to local objects, keep
// Define/other references to parameters.
void declSetOption(int option, int value);

// Database kinds of an entity and a reference (0 when none is written).
int decl_vdbEntity(const DeclEntity *entity);
int decl_vdbReference(const DeclReference *reference);

// The writer a file is handed to on leaving its context. The default is the database
// writer (vdbw.h); a test may put its own in place, and null restores the default.
struct DeclWriter {
    VdbwEntity *(*fileBegin)(const char *path, int kind);
    VdbwEntity *(*entityAdd)(const char *name, const char *longName, const char *type,
                             int kind, VdbwEntity *parent, unsigned long metric);
    void (*referenceAdd)(VdbwEntity *source, int kind, int reverseKind, VdbwEntity *target,
                         unsigned long line, unsigned long column);
    void (*inactive)(unsigned long first, unsigned long last);
    void (*writeFile)(unsigned long metric);
};
void declWriterSet(const DeclWriter *writer);

#endif
