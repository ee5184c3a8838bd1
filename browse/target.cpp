// target.cpp - display targets: distances, fonts and text sizes per target (screen,
// PostScript, stand-alone).
#include "browse/target.h"

#include <iterator>

#include "browse/draw.h"
#include "browse/drvps.h"
#include "browse/prop.h"

// One row per distance: screen key, PostScript key. A null PostScript key, as in the colour rows,
// means PostScript has no key for that distance, so it reads as 0 there.
struct TargetKeys {
  const char *screen;
  const char *postscript;
};

// Indexed by distance number - 1.
static const TargetKeys target_keys[] = {
    {"DrawArrowLength", "PsArrowLength"},
    {"DrawArrowLine", "PsArrowLine"},
    {"DrawArrowWidth", "PsArrowWidth"},
    {"DrawBackgroundColor", nullptr},
    {"DrawBorder", "PsBorder"},
    {"DrawDouble", "PsDouble"},
    {"DrawFont", "PsFont"},
    {"DrawFontColor", nullptr},
    {"DrawHex", "PsHex"},
    {"DrawJagged", "PsJagged"},
    {"DrawLineColor", nullptr},
    {"DrawNodeX", "PsNodeX"},
    {"DrawNodeY", "PsNodeY"},
    {"DrawNonsib", "PsNonsib"},
    {"DrawOct", "PsOct"},
    {"DrawOffset", "PsOffset"},
    {"DrawPara", "PsPara"},
    {"DrawRegionTitleY", "PsRegionTitleY"},
    {"DrawRow", "PsRow"},
    {"DrawSeg1", "PsSeg1"},
    {"DrawSeg2", "PsSeg2"},
    {"DrawSeg3", "PsSeg3"},
    {"DrawSib", "PsSib"},
};
// The table is read at number - 1, so rows must follow the enum order: TARGET_FONT, 7, reads index
// 6 (DrawFont, PsFont).
static_assert(std::size(target_keys) == TARGET_DISTANCE_COUNT, "a row for each value before TARGET_DISTANCE_COUNT");

const char *targetPropName(int target, int number) {
  // 0 or 24 gives null rather than reading outside the table.
  if (number < 1 || number > TARGET_DISTANCE_COUNT) return nullptr;
  if (target == TARGET_SCREEN) return target_keys[number - 1].screen;
  if (target == TARGET_POSTSCRIPT) return target_keys[number - 1].postscript;
  return nullptr;
}

void targetPropValue(int target, ViewConfig *configuration, const QyKind *kind, OptionList *options,
                     int number, PropValue *value) {
  if (!value) return;
  // Cleared first because propGet leaves the value untouched for an unknown key and is skipped
  // when there is no key; both cases end unset.
  value->clear();
  const char *key = targetPropName(target, number);
  if (key) propGet(configuration, kind, key, options, value);
}

long targetDistance(int target, ViewConfig *configuration, const QyKind *kind, OptionList *options,
                    int number) {
  PropValue value;
  targetPropValue(target, configuration, kind, options, number, &value);
  // Only screen numbers are scaled; stand-alone always gives 0, since it has no key.
  return target == TARGET_SCREEN ? drawScreenScale(value.number()) : value.number();
}

void targetSetFont(int target, ViewConfig *configuration, OptionList *options) {
  if (target == TARGET_SCREEN) {
    PropValue font;
    // Looked up without kind, so only a selector-free DrawFont element matches; a null text() is
    // passed on as it is.
    propGet(configuration, nullptr, "DrawFont", options, &font);
    drawSetFont(font.text());
  } else if (target == TARGET_POSTSCRIPT) {
    drvpsSetFont(configuration, options);
  }
}

void targetTextSize(int target, const char *text, int *width, int *height) {
  // Stand-alone and unknown targets report 0 by 0.
  int w = 0, h = 0;
  if (target == TARGET_SCREEN) draw_textMeasure(text, &w, &h);
  else if (target == TARGET_POSTSCRIPT) drvpsTextSize(text, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}
