// scheme.h - the colour scheme: the one set of colours, pens and brushes every display of
// the browser draws with, reached through theColourScheme (shell.h).
//
// Windows read a slot each time they draw. loadSettings replaces the configurable slots
// with new objects and keeps the old ones until exit, because source views recognise a
// token's class by the identity of the colour they coloured it with.
#ifndef VLK_GUI_SCHEME_H
#define VLK_GUI_SCHEME_H

#include <memory>
#include <vector>

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/pen.h>

#include "guicore/schemevals.h"

class IniFile;

class SchemeColour : public wxColour {
public:
    explicit SchemeColour(const char *name);
    SchemeColour(unsigned char r, unsigned char g, unsigned char b) : wxColour(r, g, b) { }
};

class SchemePen : public wxPen {
public:
    SchemePen(const char *name, int width, SchemeStyle style);
};

class SchemeBrush : public wxBrush {
public:
    SchemeBrush(const char *name, SchemeStyle style);
};

// The lists keep their own line breaks: the formatter would move each continuation.
// clang-format off
#define VLK_SCHEME_COLOURS(X)                                                                       \
    X(diagramFirebrick)                                                                             \
    X(diagramBlue) X(diagramGreen) X(labelText) X(listBackground)                                   \
        X(listSelectionBackground) X(listSelectionText) X(highlightText) X(dimmedText)              \
            X(inactiveBackground) X(gridText) X(grepMessageText) X(memberHighlightText)             \
                X(selectionBackground) X(selectionText) X(sourceText) X(keywordText) X(commentText) \
                    X(stringText) X(precompText) X(sourceBackground) X(lineNumberText)
#define VLK_SCHEME_PENS(X)                                                                 \
    X(blackPen)                                                                            \
    X(whitePen) X(firebrickPen) X(navyPen) X(navyDashPen) X(navyDotPen) X(redPen)          \
        X(etchLightPen) X(thinBlackPen) X(thickBlackPen) X(selectionPen) X(dottedBlackPen) \
            X(frameGreyPen) X(sourceBackgroundPen)
#define VLK_SCHEME_BRUSHES(X)                                                                   \
    X(sourceBackgroundBrush)                                                                    \
    X(listBackgroundBrush) X(windowBackgroundBrush) X(hollowBrush)                              \
        X(redBrush) X(navyBrush) X(firebrickBrush) X(nodeBrush) X(whiteBrush) X(selectionBrush) \
            X(progressBackgroundBrush) X(progressBarBrush)
// clang-format on

class ColourScheme {
public:
#define X(m) SchemeColour *m = nullptr;
    VLK_SCHEME_COLOURS(X)
#undef X
#define X(m) SchemePen *m = nullptr;
    VLK_SCHEME_PENS(X)
#undef X
#define X(m) SchemeBrush *m = nullptr;
    VLK_SCHEME_BRUSHES(X)
#undef X

    // Every fixed slot; the inactive background as red 255, green 240, blue 240.
    ColourScheme();
    ColourScheme(const ColourScheme &) = delete;
    ColourScheme &operator=(const ColourScheme &) = delete;

    // Reads and writes back the InActive keys of "COLORS" and rebuilds inactiveBackground.
    void loadInactiveBackground(IniFile &settings);
    // Reads the eight colour keys of "COLORS" and rebuilds the slots that follow them.
    void loadSettings(const IniFile &settings);

    // The slot of a member name, for code that walks the table (null when unknown).
    const wxColour *colourOf(const char *member) const;
    const wxPen *penOf(const char *member) const;
    const wxBrush *brushOf(const char *member) const;

private:
    // Every object ever made, so replaced slots stay valid until exit.
    std::vector<std::unique_ptr<wxObject>> owned;
    template <class T, class... A>
    T *make(A &&...args);
};

#endif
