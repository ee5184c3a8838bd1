// target.h - display targets: a diagram's mode is its display target. The screen takes
// its distances from the properties whose names begin with Draw and measures texts with
// the GUI's measure function; PostScript takes those beginning with Ps and measures with
// the PostScript font tables; stand-alone has no keys and measures every text as 0 by 0.
//
// Nothing is reported; a key without a definition gives its default (prop.h).
#ifndef VLK_BROWSE_TARGET_H
#define VLK_BROWSE_TARGET_H

class PropValue;
struct OptionList;
struct QyKind;
struct ViewConfig;

enum { TARGET_SCREEN = 1,
       TARGET_POSTSCRIPT = 2,
       TARGET_STANDALONE = 3 };

// Distances, numbered in the alphabetical order of their key names.
enum {
  TARGET_ARROW_LENGTH = 1,
  TARGET_ARROW_LINE,
  TARGET_ARROW_WIDTH,
  TARGET_BACKGROUND_COLOR,
  TARGET_BORDER,
  TARGET_DOUBLE,
  TARGET_FONT,
  TARGET_FONT_COLOR,
  TARGET_HEX,
  TARGET_JAGGED,
  TARGET_LINE_COLOR,
  TARGET_NODE_X,
  TARGET_NODE_Y,
  TARGET_NONSIB,
  TARGET_OCT,
  TARGET_OFFSET,
  TARGET_PARA,
  TARGET_REGION_TITLE_Y,
  TARGET_ROW,
  TARGET_SEG1,
  TARGET_SEG2,
  TARGET_SEG3,
  TARGET_SIB,
  TARGET_DISTANCE_COUNT = TARGET_SIB
};

// The key name of distance number for the target ("DrawRow", "PsRow"); null for the
// stand-alone target, a PostScript distance without key and a number outside 1..23.
const char *targetPropName(int target, int number);
// propGet of the target's key; a target without the key gives a cleared value whose
// number() is 0.
void targetPropValue(int target, ViewConfig *configuration, const QyKind *kind, OptionList *options,
                     int number, PropValue *value);
// The number of targetPropValue (0 without key or definition); a screen distance is
// scaled to the screen's drawing font (drawScreenScale).
long targetDistance(int target, ViewConfig *configuration, const QyKind *kind, OptionList *options,
                    int number);
// Screen: DrawFont to drawSetFont; PostScript: drvpsSetFont; stand-alone: nothing.
void targetSetFont(int target, ViewConfig *configuration, OptionList *options);
// Screen: draw_textMeasure; PostScript: drvpsTextSize; stand-alone: 0 by 0. Null outputs
// are skipped.
void targetTextSize(int target, const char *text, int *width, int *height);

#endif
