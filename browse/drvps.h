// drvps.h - PostScript driver: the entry points that module start-up and the display
// targets call. The driver module itself fills this header out.
#ifndef VLK_BROWSE_DRVPS_H
#define VLK_BROWSE_DRVPS_H

struct OptionList;
struct ViewConfig;

// Builds the font table.
void drvpsInit(void);
void drvpsFinish(void);
// Selects the PostScript font (PsFont, PsFontSize) of the configuration.
void drvpsSetFont(ViewConfig *configuration, OptionList *options);
// The widest line and the height of the text in the selected font.
void drvpsTextSize(const char *text, int *width, int *height);

#endif
