// scheme.cpp - the colour scheme's toolkit objects.
#include "gui/scheme.h"

#include <cstring>

#include <wx/colour.h>

#include "guicore/inifile.h"

namespace {

// Any style with no pen counterpart here, SCHEME_SOLID among them, gives a solid pen.
wxPenStyle scheme_penStyle(SchemeStyle s)
{
    switch (s) {
    case SCHEME_DOT: return wxPENSTYLE_DOT;
    case SCHEME_SHORT_DASH: return wxPENSTYLE_SHORT_DASH;
    case SCHEME_TRANSPARENT: return wxPENSTYLE_TRANSPARENT;
    default: return wxPENSTYLE_SOLID;
    }
}

// Only transparency carries over to a brush: a dotted or dashed style, for example, still gives a
// solid brush.
wxBrushStyle scheme_brushStyle(SchemeStyle s)
{
    return s == SCHEME_TRANSPARENT ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID;
}

}  // namespace

// A name the colour database does not know, or no database at all, leaves the colour invalid
// instead of failing.
SchemeColour::SchemeColour(const char *name)
    : wxColour(wxTheColourDatabase ? wxTheColourDatabase->Find(name) : wxColour())
{
}

SchemePen::SchemePen(const char *name, int width, SchemeStyle style)
    : wxPen(SchemeColour(name), width, scheme_penStyle(style))
{
}

SchemeBrush::SchemeBrush(const char *name, SchemeStyle style)
    : wxBrush(SchemeColour(name), scheme_brushStyle(style))
{
}

// Owning each object as a wxObject keeps every pointer handed out valid until the scheme itself is
// destroyed.
template <class T, class... A>
T *ColourScheme::make(A &&...args)
{
    T *object = new T(std::forward<A>(args)...);
    owned.emplace_back(object);
    return object;
}

// Only fixed slots are built here. Each X expansion is one name test per member of the slot's
// kind, so a slot naming no such member sets nothing and that member stays null.
ColourScheme::ColourScheme()
{
    int count;
    const SchemeSlot *slots = schemeSlots(&count);
    for (int i = 0; i < count; i++) {
        const SchemeSlot &s = slots[i];
        if (s.source != SCHEME_FIXED)
            continue;
#define X(m)                                                  \
    if (s.kind == SCHEME_COLOUR && strcmp(s.member, #m) == 0) \
        m = make<SchemeColour>(s.colourName);
        VLK_SCHEME_COLOURS(X)
#undef X
#define X(m)                                               \
    if (s.kind == SCHEME_PEN && strcmp(s.member, #m) == 0) \
        m = make<SchemePen>(s.colourName, s.width, s.style);
        VLK_SCHEME_PENS(X)
#undef X
#define X(m)                                                 \
    if (s.kind == SCHEME_BRUSH && strcmp(s.member, #m) == 0) \
        m = make<SchemeBrush>(s.colourName, s.style);
        VLK_SCHEME_BRUSHES(X)
#undef X
    }
    // Set after the loop, so it replaces any fixed slot of that name.
    inactiveBackground = make<SchemeColour>(255, 240, 240);
}

void ColourScheme::loadInactiveBackground(IniFile &settings)
{
    SchemeRgb rgb = schemeLoadInactive(settings);
    // Runs only at start-up, before any window has drawn: the replaced colour is dropped.
    for (auto &o : owned)
        if (o.get() == inactiveBackground) {
            // The entry stays in owned as an empty pointer; only the replaced colour is freed.
            o.reset();
            break;
        }
    inactiveBackground = make<SchemeColour>(rgb.r, rgb.g, rgb.b);
}

// Each slot gets a new object while the old one stays in owned.
void ColourScheme::loadSettings(const IniFile &settings)
{
    SchemeColours c = schemeLoadColours(settings);
    sourceText = make<SchemeColour>(c.text.c_str());
    keywordText = make<SchemeColour>(c.keywords.c_str());
    commentText = make<SchemeColour>(c.comments.c_str());
    stringText = make<SchemeColour>(c.strings.c_str());
    precompText = make<SchemeColour>(c.precomp.c_str());
    lineNumberText = make<SchemeColour>(c.linenum.c_str());
    // The inactive background comes from a colour name or from red, green and blue, as the loaded
    // settings say.
    if (c.inactiveByName)
        inactiveBackground = make<SchemeColour>(c.ibackground.c_str());
    else
        inactiveBackground = make<SchemeColour>(c.inactiveRgb.r, c.inactiveRgb.g, c.inactiveRgb.b);
    // One background name feeds the colour, the solid brush and the one-pixel pen, so the three
    // always agree.
    sourceBackground = make<SchemeColour>(c.background.c_str());
    sourceBackgroundBrush = make<SchemeBrush>(c.background.c_str(), SCHEME_SOLID);
    sourceBackgroundPen = make<SchemePen>(c.background.c_str(), 1, SCHEME_SOLID);
}

// A linear search by member name; a known member can still give null when no slot ever set it.
// penOf and brushOf search the same way.
const wxColour *ColourScheme::colourOf(const char *member) const
{
#define X(m)                     \
    if (strcmp(member, #m) == 0) \
        return m;
    VLK_SCHEME_COLOURS(X)
#undef X
    return nullptr;
}

const wxPen *ColourScheme::penOf(const char *member) const
{
#define X(m)                     \
    if (strcmp(member, #m) == 0) \
        return m;
    VLK_SCHEME_PENS(X)
#undef X
    return nullptr;
}

const wxBrush *ColourScheme::brushOf(const char *member) const
{
#define X(m)                     \
    if (strcmp(member, #m) == 0) \
        return m;
    VLK_SCHEME_BRUSHES(X)
#undef X
    return nullptr;
}
