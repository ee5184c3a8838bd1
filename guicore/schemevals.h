// schemevals.h - the values of the colour scheme without the toolkit: every slot with its
// construction value, and the "COLORS" settings that decide the configurable slots.
//
// Colour names are names of the toolkit's colour database ("FOREST GREEN"); the toolkit
// class (scheme.h) turns the values into colours, pens and brushes. An unknown name gives
// the toolkit's unset colour; nothing here checks names.
#ifndef VLK_GUI_SCHEMEVALS_H
#define VLK_GUI_SCHEMEVALS_H

#include <string>

class IniFile;

enum SchemeKind { SCHEME_COLOUR,
                  SCHEME_PEN,
                  SCHEME_BRUSH };
enum SchemeStyle { SCHEME_SOLID,
                   SCHEME_DOT,
                   SCHEME_SHORT_DASH,
                   SCHEME_TRANSPARENT };

// Where a slot's colour comes from when it is not a fixed name.
enum SchemeSource {
    SCHEME_FIXED,     // colourName
    SCHEME_INACTIVE,  // the inactive background (InActive_R/G/B or "ibackground")
    SCHEME_SETTING    // the "COLORS" key settingKey
};

struct SchemeSlot {
    const char *member;  // the member's name in ColourScheme
    SchemeKind kind;
    SchemeSource source;
    const char *colourName;  // SCHEME_FIXED
    const char *settingKey;  // SCHEME_SETTING
    int width;               // pens
    SchemeStyle style;       // pens and brushes
};

// Every slot in declared order.
const SchemeSlot *schemeSlots(int *count);
const SchemeSlot *schemeSlotFind(const char *member);

struct SchemeRgb {
    unsigned char r = 255, g = 240, b = 240;
};

// The configurable colours as read from "COLORS".
struct SchemeColours {
    std::string text = "BLACK";
    std::string keywords = "BLUE";
    std::string strings = "MAGENTA";
    std::string comments = "RED";
    std::string linenum = "BLACK";
    std::string precomp = "FOREST GREEN";
    std::string background = "WHITE";
    std::string ibackground = "DEFAULT";
    // The inactive background: by name when inactiveByName, else inactiveRgb.
    bool inactiveByName = false;
    SchemeRgb inactiveRgb;

    // The colour name behind a SCHEME_SETTING key ("text", ..., "background").
    const std::string *byKey(const char *key) const;
};

// Reads "InActive_R", "InActive_G", "InActive_B" (defaults 255, 240, 240), writes them
// back so the keys are present after every start, and gives their low 8 bits.
SchemeRgb schemeLoadInactive(IniFile &ini);
// Reads the eight colour keys; when "ibackground" is exactly "DEFAULT" the InActive keys
// are read again (not written back).
SchemeColours schemeLoadColours(const IniFile &ini);

#endif
