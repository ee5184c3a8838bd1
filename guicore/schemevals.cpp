// schemevals.cpp - the colour scheme's slot table and its "COLORS" settings.
#include "guicore/schemevals.h"

#include <cstring>

#include "guicore/inifile.h"

namespace {

// C builds a slot whose colour is a fixed toolkit name, with no setting key, width 0 and solid
// style. The braces must follow SchemeSlot's field order: member, kind, source, colourName,
// settingKey, width, style.
#define C(m, name)                                                     \
    {                                                                  \
        m, SCHEME_COLOUR, SCHEME_FIXED, name, nullptr, 0, SCHEME_SOLID \
    }
// CS builds a colour slot decided by a "COLORS" key. colourName stays null, and settingKey is the
// key that SchemeColours::byKey resolves to a colour name.
#define CS(m, key)                                                      \
    {                                                                   \
        m, SCHEME_COLOUR, SCHEME_SETTING, nullptr, key, 0, SCHEME_SOLID \
    }
// P builds a fixed-colour pen with its own width and style. For example, P("thickBlackPen",
// "BLACK", 2, SCHEME_SOLID) gives a solid black pen of width 2.
#define P(m, name, w, st)                                 \
    {                                                     \
        m, SCHEME_PEN, SCHEME_FIXED, name, nullptr, w, st \
    }
// B builds a fixed-colour brush. Width stays 0 because only pens use it; the style still matters
// for brushes.
#define B(m, name, st)                                      \
    {                                                       \
        m, SCHEME_BRUSH, SCHEME_FIXED, name, nullptr, 0, st \
    }

// schemeSlots hands out the slots in this order. schemeSlotFind takes the first entry whose member
// matches, so a repeated member name would never reach its later entry. The inactive background
// and the two "background" pen and brush are spelled out because the macros cover neither
// SCHEME_INACTIVE nor settings for pens and brushes.
const SchemeSlot scheme_slots[] = {
    C("diagramFirebrick", "FIREBRICK"),
    C("diagramBlue", "BLUE"),
    C("diagramGreen", "FOREST GREEN"),
    C("labelText", "BLACK"),
    C("listBackground", "WHITE"),
    C("listSelectionBackground", "NAVY"),
    C("listSelectionText", "WHITE"),
    C("highlightText", "MAGENTA"),
    C("dimmedText", "LIGHT GREY"),
    {"inactiveBackground", SCHEME_COLOUR, SCHEME_INACTIVE, nullptr, "ibackground", 0, SCHEME_SOLID},
    C("gridText", "BLACK"),
    C("grepMessageText", "BLUE"),
    C("memberHighlightText", "MAGENTA"),
    C("selectionBackground", "NAVY"),
    C("selectionText", "WHITE"),
    CS("sourceText", "text"),
    CS("keywordText", "keywords"),
    CS("commentText", "comments"),
    CS("stringText", "strings"),
    CS("precompText", "precomp"),
    CS("sourceBackground", "background"),
    CS("lineNumberText", "linenum"),
    P("blackPen", "BLACK", 1, SCHEME_SOLID),
    P("whitePen", "WHITE", 1, SCHEME_SOLID),
    P("firebrickPen", "FIREBRICK", 1, SCHEME_SOLID),
    P("navyPen", "NAVY", 1, SCHEME_SOLID),
    P("navyDashPen", "NAVY", 1, SCHEME_SHORT_DASH),
    P("navyDotPen", "NAVY", 1, SCHEME_DOT),
    P("redPen", "RED", 1, SCHEME_SOLID),
    P("etchLightPen", "WHITE", 1, SCHEME_SOLID),
    P("thinBlackPen", "BLACK", 1, SCHEME_SOLID),
    P("thickBlackPen", "BLACK", 2, SCHEME_SOLID),
    P("selectionPen", "NAVY", 1, SCHEME_SOLID),
    P("dottedBlackPen", "BLACK", 1, SCHEME_DOT),
    P("frameGreyPen", "LIGHT GREY", 1, SCHEME_SOLID),
    {"sourceBackgroundPen", SCHEME_PEN, SCHEME_SETTING, nullptr, "background", 1, SCHEME_SOLID},
    {"sourceBackgroundBrush", SCHEME_BRUSH, SCHEME_SETTING, nullptr, "background", 0, SCHEME_SOLID},
    B("listBackgroundBrush", "WHITE", SCHEME_SOLID),
    B("windowBackgroundBrush", "LIGHT GREY", SCHEME_SOLID),
    B("hollowBrush", "DIM GREY", SCHEME_TRANSPARENT),
    B("redBrush", "RED", SCHEME_SOLID),
    B("navyBrush", "NAVY", SCHEME_SOLID),
    B("firebrickBrush", "FIREBRICK", SCHEME_SOLID),
    B("nodeBrush", "WHITE", SCHEME_SOLID),
    B("whiteBrush", "WHITE", SCHEME_SOLID),
    B("selectionBrush", "NAVY", SCHEME_SOLID),
    B("progressBackgroundBrush", "GREY", SCHEME_SOLID),
    B("progressBarBrush", "NAVY", SCHEME_SOLID),
};

#undef C
#undef CS
#undef P
#undef B

// r, g and b start at 255, 240, 240, which are the defaults for missing keys. The ints go back to
// the caller so the values can be written back exactly as read. The bytes keep only the low 8
// bits, so 300 becomes 44 and -1 becomes 255.
SchemeRgb scheme_readRgb(const IniFile &ini, int &r, int &g, int &b)
{
    r = 255, g = 240, b = 240;
    ini.ReadInt("COLORS", "InActive_R", r);
    ini.ReadInt("COLORS", "InActive_G", g);
    ini.ReadInt("COLORS", "InActive_B", b);
    SchemeRgb rgb;
    rgb.r = (unsigned char)(r & 0xff);
    rgb.g = (unsigned char)(g & 0xff);
    rgb.b = (unsigned char)(b & 0xff);
    return rgb;
}

}  // namespace

// The count comes from the array's size, so adding a slot to the table needs no change here. count
// must not be null.
const SchemeSlot *schemeSlots(int *count)
{
    *count = (int)(sizeof scheme_slots / sizeof scheme_slots[0]);
    return scheme_slots;
}

// This is a linear, case-sensitive strcmp search, and member must not be null. It returns null for
// a name that no slot carries.
const SchemeSlot *schemeSlotFind(const char *member)
{
    for (const SchemeSlot &s : scheme_slots)
        if (strcmp(s.member, member) == 0)
            return &s;
    return nullptr;
}

// A pointer to member maps each key to one of the eight strings, so the returned pointer points
// into this object and is valid only while it lives. The match is exact and case-sensitive, and an
// unknown key gives null.
const std::string *SchemeColours::byKey(const char *key) const
{
    const struct {
        const char *key;
        const std::string SchemeColours::*value;
    } keys[] = {{"text", &SchemeColours::text}, {"keywords", &SchemeColours::keywords}, {"strings", &SchemeColours::strings}, {"comments", &SchemeColours::comments}, {"linenum", &SchemeColours::linenum}, {"precomp", &SchemeColours::precomp}, {"background", &SchemeColours::background}, {"ibackground", &SchemeColours::ibackground}};
    for (const auto &k : keys)
        if (strcmp(k.key, key) == 0)
            return &(this->*k.value);
    return nullptr;
}

// The ints are written back unmasked. An out-of-range 300 therefore stays 300 in the file, while
// the returned colour uses 44.
SchemeRgb schemeLoadInactive(IniFile &ini)
{
    int r, g, b;
    SchemeRgb rgb = scheme_readRgb(ini, r, g, b);
    ini.WriteInt("COLORS", "InActive_R", r);
    ini.WriteInt("COLORS", "InActive_G", g);
    ini.WriteInt("COLORS", "InActive_B", b);
    return rgb;
}

SchemeColours schemeLoadColours(const IniFile &ini)
{
    // Each member starts from SchemeColours' default, so an absent key leaves, for example,
    // keywords as "BLUE".
    SchemeColours c;
    ini.ReadString("COLORS", "text", c.text);
    ini.ReadString("COLORS", "keywords", c.keywords);
    ini.ReadString("COLORS", "strings", c.strings);
    ini.ReadString("COLORS", "comments", c.comments);
    ini.ReadString("COLORS", "linenum", c.linenum);
    ini.ReadString("COLORS", "precomp", c.precomp);
    ini.ReadString("COLORS", "background", c.background);
    ini.ReadString("COLORS", "ibackground", c.ibackground);
    // Only the exact, case-sensitive "DEFAULT" switches to the RGB keys. Any other text, "default"
    // included, is taken as a colour name. The ini is const here, so nothing is written back.
    if (c.ibackground == "DEFAULT") {
        int r, g, b;
        c.inactiveRgb = scheme_readRgb(ini, r, g, b);
        c.inactiveByName = false;
    } else {
        c.inactiveByName = true;
    }
    return c;
}
