// The colour scheme's values: every slot, the "COLORS" defaults and stored values.
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guicore/schemevals.h"
#include "guitest.h"

namespace {

using guitest::TempDir;

// Walks schemeSlots in table order and checks every slot against one row of the table below. A
// slot added, removed or moved without a matching row here fails either the count check or the
// per-row checks.
TEST(SchemeValues, EverySlotInDeclaredOrder)
{
    struct Expect {
        const char *member;
        SchemeKind kind;
        // Which of the two names applies depends on the slot's source, checked further down.
        const char *colour;  // fixed colour name, or the settings key
        int width;
        SchemeStyle style;
    };
    const Expect expect[] = {
        {"diagramFirebrick", SCHEME_COLOUR, "FIREBRICK", 0, SCHEME_SOLID},
        {"diagramBlue", SCHEME_COLOUR, "BLUE", 0, SCHEME_SOLID},
        {"diagramGreen", SCHEME_COLOUR, "FOREST GREEN", 0, SCHEME_SOLID},
        {"labelText", SCHEME_COLOUR, "BLACK", 0, SCHEME_SOLID},
        {"listBackground", SCHEME_COLOUR, "WHITE", 0, SCHEME_SOLID},
        {"listSelectionBackground", SCHEME_COLOUR, "NAVY", 0, SCHEME_SOLID},
        {"listSelectionText", SCHEME_COLOUR, "WHITE", 0, SCHEME_SOLID},
        {"highlightText", SCHEME_COLOUR, "MAGENTA", 0, SCHEME_SOLID},
        {"dimmedText", SCHEME_COLOUR, "LIGHT GREY", 0, SCHEME_SOLID},
        {"inactiveBackground", SCHEME_COLOUR, "ibackground", 0, SCHEME_SOLID},
        {"gridText", SCHEME_COLOUR, "BLACK", 0, SCHEME_SOLID},
        {"grepMessageText", SCHEME_COLOUR, "BLUE", 0, SCHEME_SOLID},
        {"memberHighlightText", SCHEME_COLOUR, "MAGENTA", 0, SCHEME_SOLID},
        {"selectionBackground", SCHEME_COLOUR, "NAVY", 0, SCHEME_SOLID},
        {"selectionText", SCHEME_COLOUR, "WHITE", 0, SCHEME_SOLID},
        {"sourceText", SCHEME_COLOUR, "text", 0, SCHEME_SOLID},
        {"keywordText", SCHEME_COLOUR, "keywords", 0, SCHEME_SOLID},
        {"commentText", SCHEME_COLOUR, "comments", 0, SCHEME_SOLID},
        {"stringText", SCHEME_COLOUR, "strings", 0, SCHEME_SOLID},
        {"precompText", SCHEME_COLOUR, "precomp", 0, SCHEME_SOLID},
        {"sourceBackground", SCHEME_COLOUR, "background", 0, SCHEME_SOLID},
        {"lineNumberText", SCHEME_COLOUR, "linenum", 0, SCHEME_SOLID},
        {"blackPen", SCHEME_PEN, "BLACK", 1, SCHEME_SOLID},
        {"whitePen", SCHEME_PEN, "WHITE", 1, SCHEME_SOLID},
        {"firebrickPen", SCHEME_PEN, "FIREBRICK", 1, SCHEME_SOLID},
        {"navyPen", SCHEME_PEN, "NAVY", 1, SCHEME_SOLID},
        {"navyDashPen", SCHEME_PEN, "NAVY", 1, SCHEME_SHORT_DASH},
        {"navyDotPen", SCHEME_PEN, "NAVY", 1, SCHEME_DOT},
        {"redPen", SCHEME_PEN, "RED", 1, SCHEME_SOLID},
        {"etchLightPen", SCHEME_PEN, "WHITE", 1, SCHEME_SOLID},
        {"thinBlackPen", SCHEME_PEN, "BLACK", 1, SCHEME_SOLID},
        {"thickBlackPen", SCHEME_PEN, "BLACK", 2, SCHEME_SOLID},
        {"selectionPen", SCHEME_PEN, "NAVY", 1, SCHEME_SOLID},
        {"dottedBlackPen", SCHEME_PEN, "BLACK", 1, SCHEME_DOT},
        {"frameGreyPen", SCHEME_PEN, "LIGHT GREY", 1, SCHEME_SOLID},
        {"sourceBackgroundPen", SCHEME_PEN, "background", 1, SCHEME_SOLID},
        {"sourceBackgroundBrush", SCHEME_BRUSH, "background", 0, SCHEME_SOLID},
        {"listBackgroundBrush", SCHEME_BRUSH, "WHITE", 0, SCHEME_SOLID},
        {"windowBackgroundBrush", SCHEME_BRUSH, "LIGHT GREY", 0, SCHEME_SOLID},
        {"hollowBrush", SCHEME_BRUSH, "DIM GREY", 0, SCHEME_TRANSPARENT},
        {"redBrush", SCHEME_BRUSH, "RED", 0, SCHEME_SOLID},
        {"navyBrush", SCHEME_BRUSH, "NAVY", 0, SCHEME_SOLID},
        {"firebrickBrush", SCHEME_BRUSH, "FIREBRICK", 0, SCHEME_SOLID},
        {"nodeBrush", SCHEME_BRUSH, "WHITE", 0, SCHEME_SOLID},
        {"whiteBrush", SCHEME_BRUSH, "WHITE", 0, SCHEME_SOLID},
        {"selectionBrush", SCHEME_BRUSH, "NAVY", 0, SCHEME_SOLID},
        {"progressBackgroundBrush", SCHEME_BRUSH, "GREY", 0, SCHEME_SOLID},
        {"progressBarBrush", SCHEME_BRUSH, "NAVY", 0, SCHEME_SOLID},
    };
    // Filled by schemeSlots through the pointer; the returned array holds that many slots.
    int count;
    const SchemeSlot *slots = schemeSlots(&count);
    // Comparing with the table's row count catches a slot that was added or dropped while this
    // table stayed the same.
    ASSERT_EQ(count, (int)(sizeof expect / sizeof expect[0]));
    for (int i = 0; i < count; i++) {
        const SchemeSlot &s = slots[i];
        const Expect &e = expect[i];
        EXPECT_STREQ(s.member, e.member);
        EXPECT_EQ(s.kind, e.kind) << e.member;
        // A fixed slot is compared by its colour name and a settings-backed one by its key, so the
        // third column mixes both, e.g. "FIREBRICK" beside "ibackground".
        const char *colour = s.source == SCHEME_FIXED ? s.colourName : s.settingKey;
        EXPECT_STREQ(colour, e.colour) << e.member;
        EXPECT_EQ(s.width, e.width) << e.member;
        EXPECT_EQ(s.style, e.style) << e.member;
        // Comparing addresses shows that the lookup by member name hands back the entry inside the
        // slot table itself.
        EXPECT_EQ(schemeSlotFind(e.member), &s);
    }
    // A name that no slot's member carries gives null.
    EXPECT_EQ(schemeSlotFind("textColour"), nullptr);
}

// With no stored file, the inactive colour loads as 255, 240, 240, and the load also writes its
// keys into "COLORS", as the reads afterwards show. The other colours take their default names.
TEST(SchemeValues, DefaultsAndTheInactiveKeysWrittenBack)
{
    TempDir dir;
    // Opened over an empty temporary folder, so none of the keys exist before the load.
    IniFile ini("t", dir.path.string(), 1);
    SchemeRgb rgb = schemeLoadInactive(ini);
    EXPECT_EQ(rgb.r, 255);
    EXPECT_EQ(rgb.g, 240);
    EXPECT_EQ(rgb.b, 240);
    int v = 0;
    // Only true once schemeLoadInactive has stored the key.
    EXPECT_TRUE(ini.ReadInt("COLORS", "InActive_R", v));
    EXPECT_EQ(v, 255);
    EXPECT_TRUE(ini.ReadInt("COLORS", "InActive_B", v));
    EXPECT_EQ(v, 240);
    SchemeColours c = schemeLoadColours(ini);
    EXPECT_EQ(c.text, "BLACK");
    EXPECT_EQ(c.keywords, "BLUE");
    EXPECT_EQ(c.strings, "MAGENTA");
    EXPECT_EQ(c.comments, "RED");
    EXPECT_EQ(c.linenum, "BLACK");
    EXPECT_EQ(c.precomp, "FOREST GREEN");
    EXPECT_EQ(c.background, "WHITE");
    // With the defaults, the inactive colour is taken from the RGB values rather than from a
    // colour name.
    EXPECT_FALSE(c.inactiveByName);
    EXPECT_EQ(c.inactiveRgb.g, 240);
    // byKey reaches a colour by its settings key, here the same field as c.keywords.
    EXPECT_EQ(*c.byKey("keywords"), "BLUE");
}

// Stored values replace the defaults, and a key missing from the file keeps its default. Each case
// differs only in "ibackground": only the exact text "DEFAULT" keeps the RGB colour. Lower-case
// "default" or any colour name selects by name.
TEST(SchemeValues, StoredValues)
{
    struct Case {
        const char *ibackground;
        bool byName;
    };
    const Case cases[] = {{"DEFAULT", false}, {"default", true}, {"LIGHT GREY", true}};
    for (const Case &k : cases) {
        TempDir dir;
        // The file is named after the "t" that IniFile is opened with below, so the load reads
        // these keys.
        guitest::writeFile(dir.path / "t.ini",
                           std::string("[COLORS]\ntext = NAVY\nkeywords = RED\nbackground = BLACK\n"
                                       "InActive_R = 256\nInActive_G = 10\nInActive_B = -1\n"
                                       "ibackground = ") +
                               k.ibackground + "\n");
        IniFile ini("t", dir.path.string(), 1);
        SchemeRgb rgb = schemeLoadInactive(ini);
        // Out-of-range components keep their low 8 bits: 256 becomes 0, and -1 becomes 255.
        EXPECT_EQ(rgb.r, 0);  // low 8 bits
        EXPECT_EQ(rgb.g, 10);
        EXPECT_EQ(rgb.b, 255);
        SchemeColours c = schemeLoadColours(ini);
        EXPECT_EQ(c.text, "NAVY");
        EXPECT_EQ(c.keywords, "RED");
        EXPECT_EQ(c.background, "BLACK");
        // "strings" is absent from the file, so it keeps its default MAGENTA.
        EXPECT_EQ(c.strings, "MAGENTA");
        EXPECT_EQ(c.inactiveByName, k.byName) << k.ibackground;
        // The stored text is kept as read, in its own case, whichever way it is interpreted.
        EXPECT_EQ(c.ibackground, k.ibackground);
        // In the RGB case, the colour carries the truncated stored values, so red is 0 from 256.
        if (!k.byName) {
            EXPECT_EQ(c.inactiveRgb.r, 0);
        }
    }
}

}  // namespace
