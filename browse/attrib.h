// attrib.h - attributes: texts such as "[name]" or "[kind ]" expanded for an entity.
//
// Two tables, both keyed by name without regard to case: the user table (one entry per
// database attribute kind: Fullname, Kind, Name, Type), rebuilt at every database open,
// and the system table ("library"), made by attribInit. User entries are looked up
// first.
//
// Expansion: characters are copied up to "["; "\" followed by "n" becomes a newline. At
// "[" the attribute name runs to the next "]", blank or the end of the text; a value is
// followed by the rest of the bracket up to "]"; no value drops the whole bracket. An
// unterminated bracket ends at the end of the text.
//
// Results are values: nothing to free. Nothing fails; unknown attributes give nothing.
#ifndef VLK_BROWSE_ATTRIB_H
#define VLK_BROWSE_ATTRIB_H

#include <string>

struct QyKind;
struct VdbfEntity;

void attribInit(void);
void attribFinish(void);
void attribSignalDbOpen(void);
void attribSignalDbClose(void);

// library may be null ("[library]" then gives "** all **"); entity may be null (the
// database attributes then give nothing). A null text gives "".
std::string attribExpand(const char *text, void *library, VdbfEntity *entity);
// The kind's full name; "" for none.
std::string attribKind(const QyKind *kind);

#endif
