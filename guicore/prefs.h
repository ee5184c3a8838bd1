// prefs.h - the preferences the three preferences windows edit, without the toolkit: each
// setting with its default, read from and written to the settings file, and the choices
// the Source File Preferences offer.
//
// Software preferences: the HTML, text and PDF browsers, the source editor (kept, never
// edited) and whether opening a database shows the "main" views. A browser or editor text
// is taken without its leading blanks; one that is then empty means none, stored as an
// empty value (so the key stays present).
// Banner preferences: the header and footer texts, as typed, and whether each is printed.
// Source preferences: line numbers, tab size, font size and the eight source colours.
// A stored value that is not among a choice's entries is kept as it is: it is written back
// unchanged unless the user picks another entry.
#ifndef VLK_GUI_PREFS_H
#define VLK_GUI_PREFS_H

#include <string>
#include <vector>

class IniFile;

struct SoftwarePrefs {
    std::string htmlBrowser, textBrowser, pdfBrowser, sourceEditor;  // empty: none
    bool showMainViewsOnOpen = false;
};

struct BannerPrefs {
    std::string header, footer;
    bool useHeader = false, useFooter = false;
};

// The eight colour keys of "COLORS" in the order they are written.
enum { PREFS_COLOURS = 8 };
extern const char *const prefsColourKeys[PREFS_COLOURS];    // "text", ..., "ibackground"
extern const char *const prefsColourLabels[PREFS_COLOURS];  // "Text", ..., "Inactive"

struct SourcePrefs {
    bool lineNumbers = true;
    int tabSpace = 2;
    int fontSize = 12;
    // In the order of prefsColourKeys.
    std::string colours[PREFS_COLOURS] = {"BLACK", "BLUE", "MAGENTA", "RED",
                                          "BLACK", "FOREST GREEN", "WHITE", "DEFAULT"};
};

// A browser or editor field as the user typed it: leading blanks dropped, trailing kept;
// "" when nothing else is left.
std::string prefsProgramField(const std::string &typed);
// The tab size text: the value of its leading digits, 0 when it starts with none.
int prefsTabSize(const std::string &text);

// A flag of the settings file (a number, any but 0 for on); a missing or unreadable key
// keeps the flag as it was.
void prefsReadFlag(const IniFile &ini, const char *section, const char *key, bool &flag);

// The writes store every field, or with shown (what a window showed before the user
// edited it) only the fields whose values differ from it: a field left as it was is not
// written, so the file keeps what it holds there, another browser's save included.
void prefsSoftwareRead(const IniFile &ini, SoftwarePrefs &prefs);
void prefsSoftwareWrite(IniFile &ini, const SoftwarePrefs &prefs, const SoftwarePrefs *shown = nullptr);
void prefsBannerRead(const IniFile &ini, BannerPrefs &prefs);
void prefsBannerWrite(IniFile &ini, const BannerPrefs &prefs, const BannerPrefs *shown = nullptr);
void prefsSourceRead(const IniFile &ini, SourcePrefs &prefs);
void prefsSourceWrite(IniFile &ini, const SourcePrefs &prefs, const SourcePrefs *shown = nullptr);

// The document a Help menu command shows and the kind of browser that shows it ("HTML" or
// "Text", which names the browser setting): the manual (the HTML made from the README),
// the example's text and HTML reports, and for the web-site item the whole README beside
// the manual, since the project has no web site. Paths are under the installation home.
// False, and nothing set, for any other command.
struct HelpDocument {
    std::string path;
    const char *kind = nullptr;
};
bool prefsHelpDocument(int command, HelpDocument *document);

// The entries of the Source File Preferences' choices.
const std::vector<std::string> &prefsColourChoices();      // 13 colours for text colours
const std::vector<std::string> &prefsBackgroundChoices();  // 5 backgrounds
const std::vector<std::string> &prefsInactiveChoices();    // the backgrounds and "DEFAULT"
const std::vector<std::string> &prefsFontSizes();          // "14" ... "8"
// The entries offered for colour key k (0 to 7).
const std::vector<std::string> &prefsChoicesFor(int k);
// The index of value among entries, -1 when it is not one of them.
int prefsChoiceIndex(const std::vector<std::string> &entries, const std::string &value);

#endif
