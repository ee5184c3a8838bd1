// prefs.cpp - the preferences' settings, defaults and choices.
#include "guicore/prefs.h"

#include <cctype>

#include "browse/maini.h"
#include "guicore/inifile.h"
#include "guicore/menuplan.h"
#include "runtime/mem.h"

const char *const prefsColourKeys[PREFS_COLOURS] = {"text", "keywords", "strings", "comments",
                                                    "linenum", "precomp", "background", "ibackground"};
const char *const prefsColourLabels[PREFS_COLOURS] = {"Text", "Keywords", "Strings", "Comments",
                                                      "Line Numbers", "PreProcessor", "Background",
                                                      "Inactive"};

namespace {

// Takes a path returned by the maini calls, copies it into a string and passes the pointer to
// memFree, so callers never hold the raw pointer; a null path gives "".
std::string prefs_take(char *path)
{
    std::string text = path ? path : "";
    memFree(path, "prefsHelpDocument");
    return text;
}

}  // namespace

// Each known command builds its document in d and copies it out only at the end, so the default
// case returns false with document untouched.
bool prefsHelpDocument(int command, HelpDocument *document)
{
    HelpDocument d;
    switch (command) {
    case CMD_MANUAL:
        d = {prefs_take(mainiGetManualIndex("varnlok_c")), "HTML"};
        break;
    case CMD_WEB_SITE: {
        d = {prefs_take(mainiGetManualIndex("varnlok_c")), "HTML"};
        // Keeps the manual's folder, slash included, and puts README.html after it:
        // "home/doc/index.html" gives "home/doc/README.html"; a path with no '/' makes slash npos,
        // slash + 1 zero, and the result plain "README.html".
        size_t slash = d.path.rfind('/');
        d.path = d.path.substr(0, slash + 1) + "README.html";
        break;
    }
    case CMD_EXAMPLE_TEXT:
        // The example's text report is the one document shown in the text browser; the other three
        // go to the HTML browser.
        d = {prefs_take(mainiGetSamplePath("fastgrep", "fastgrep.txt", "varnlok_c")), "Text"};
        break;
    case CMD_EXAMPLE_HTML:
        d = {prefs_take(mainiGetSampleHtmlIndex("fastgrep", "varnlok_c")), "HTML"};
        break;
    default:
        return false;
    }
    *document = d;
    return true;
}

// Only spaces and tabs count as blanks: "  \tlynx -dump " becomes "lynx -dump ".
std::string prefsProgramField(const std::string &typed)
{
    size_t i = 0;
    while (i < typed.size() && (typed[i] == ' ' || typed[i] == '\t'))
        i++;
    return typed.substr(i);
}

// Digits are taken up to the first non-digit: "12px" gives 12, while "x12" and "" give 0.
int prefsTabSize(const std::string &text)
{
    long value = 0;
    for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++) {
        value = value * 10 + (text[i] - '0');
        // Capping inside the loop keeps value from growing on long digit runs: "99999999" stops at
        // its seventh digit (9999999) and returns 1000000, so the int cast below always receives a
        // value within range.
        if (value > 1000000)
            return 1000000;
    }
    return static_cast<int>(value);
}

// out changes only when the key was read; the stored text is trimmed like a typed one, so leading
// blanks in the file give the same program the dialog would.
static void prefs_readProgram(const IniFile &ini, const char *section, const char *key,
                              std::string &out)
{
    std::string stored;
    if (ini.ReadString(section, key, stored))
        out = prefsProgramField(stored);
}

static void prefs_writeProgram(IniFile &ini, const char *section, const char *key,
                               const std::string &value)
{
    ini.WriteString(section, key, prefsProgramField(value));
}

void prefsReadFlag(const IniFile &ini, const char *section, const char *key, bool &flag)
{
    // The current flag seeds value, so a ReadInt that leaves value untouched leaves the flag in
    // its prior state.
    int value = flag ? 1 : 0;
    ini.ReadInt(section, key, value);
    flag = value != 0;
}

// Fields whose keys are absent keep what p held, so p should hold the defaults before the call.
void prefsSoftwareRead(const IniFile &ini, SoftwarePrefs &p)
{
    prefs_readProgram(ini, "HTML_BROWSER", "browser", p.htmlBrowser);
    prefs_readProgram(ini, "TEXT_BROWSER", "text_browser", p.textBrowser);
    prefs_readProgram(ini, "PDF_BROWSER", "pdf_browser", p.pdfBrowser);
    prefs_readProgram(ini, "SOURCE_EDITOR", "source_editor", p.sourceEditor);
    prefsReadFlag(ini, "MAIN_VIEWS_ONOPEN", "show", p.showMainViewsOnOpen);
}

void prefsSoftwareWrite(IniFile &ini, const SoftwarePrefs &p, const SoftwarePrefs *shown)
{
    // One lambda serves the four program fields through a pointer to member; the fields are
    // compared trimmed, so " firefox" against "firefox" is no change and is not written.
    auto program = [&](const char *section, const char *key, const std::string SoftwarePrefs::*field) {
        if (!shown || prefsProgramField(p.*field) != prefsProgramField(shown->*field))
            prefs_writeProgram(ini, section, key, p.*field);
    };
    program("HTML_BROWSER", "browser", &SoftwarePrefs::htmlBrowser);
    program("TEXT_BROWSER", "text_browser", &SoftwarePrefs::textBrowser);
    program("PDF_BROWSER", "pdf_browser", &SoftwarePrefs::pdfBrowser);
    program("SOURCE_EDITOR", "source_editor", &SoftwarePrefs::sourceEditor);
    if (!shown || p.showMainViewsOnOpen != shown->showMainViewsOnOpen)
        ini.WriteInt("MAIN_VIEWS_ONOPEN", "show", p.showMainViewsOnOpen ? 1 : 0);
}

void prefsBannerRead(const IniFile &ini, BannerPrefs &p)
{
    // Header and footer are read untrimmed, exactly as stored, unlike the program fields.
    ini.ReadString("BANNER_TEXT", "header", p.header);
    ini.ReadString("BANNER_TEXT", "footer", p.footer);
    prefsReadFlag(ini, "USE_BANNER", "header", p.useHeader);
    prefsReadFlag(ini, "USE_BANNER", "footer", p.useFooter);
}

void prefsBannerWrite(IniFile &ini, const BannerPrefs &p, const BannerPrefs *shown)
{
    if (!shown || p.header != shown->header)
        ini.WriteString("BANNER_TEXT", "header", p.header);
    if (!shown || p.footer != shown->footer)
        ini.WriteString("BANNER_TEXT", "footer", p.footer);
    if (!shown || p.useHeader != shown->useHeader)
        ini.WriteInt("USE_BANNER", "header", p.useHeader ? 1 : 0);
    if (!shown || p.useFooter != shown->useFooter)
        ini.WriteInt("USE_BANNER", "footer", p.useFooter ? 1 : 0);
}

void prefsSourceRead(const IniFile &ini, SourcePrefs &p)
{
    prefsReadFlag(ini, "SOURCEFILE", "linenumbers", p.lineNumbers);
    // tabSpace and fontSize are read as plain ints with no range check; prefsTabSize's text
    // parsing is not applied here.
    ini.ReadInt("SOURCEFILE", "tabspace", p.tabSpace);
    ini.ReadInt("SOURCE_FONT", "source_font", p.fontSize);
    for (int k = 0; k < PREFS_COLOURS; k++)
        ini.ReadString("COLORS", prefsColourKeys[k], p.colours[k]);
}

void prefsSourceWrite(IniFile &ini, const SourcePrefs &p, const SourcePrefs *shown)
{
    if (!shown || p.lineNumbers != shown->lineNumbers)
        ini.WriteInt("SOURCEFILE", "linenumbers", p.lineNumbers ? 1 : 0);
    if (!shown || p.tabSpace != shown->tabSpace)
        ini.WriteInt("SOURCEFILE", "tabspace", p.tabSpace);
    // Each colour is compared on its own, so changing one colour rewrites only its key.
    for (int k = 0; k < PREFS_COLOURS; k++)
        if (!shown || p.colours[k] != shown->colours[k])
            ini.WriteString("COLORS", prefsColourKeys[k], p.colours[k]);
    if (!shown || p.fontSize != shown->fontSize)
        ini.WriteInt("SOURCE_FONT", "source_font", p.fontSize);
}

const std::vector<std::string> &prefsColourChoices()
{
    // Built on the first call only; the returned reference stays valid for the rest of the
    // program. Entries are upper case and compared exactly, so a stored value must match this
    // spelling to be found.
    static const std::vector<std::string> list = {"BLUE", "BLACK", "CYAN", "FOREST GREEN", "GOLD",
                                                  "GREEN", "GREY", "LIGHT GREY", "MAGENTA",
                                                  "ORANGE", "RED", "WHITE", "YELLOW"};
    return list;
}

const std::vector<std::string> &prefsBackgroundChoices()
{
    static const std::vector<std::string> list = {"BLACK", "DIM GREY", "GREY", "LIGHT GREY", "WHITE"};
    return list;
}

const std::vector<std::string> &prefsInactiveChoices()
{
    // "DEFAULT" appears only in this list; it is the default of colour 7, "ibackground".
    static const std::vector<std::string> list = {"BLACK", "DIM GREY", "GREY", "LIGHT GREY", "WHITE",
                                                  "DEFAULT"};
    return list;
}

const std::vector<std::string> &prefsFontSizes()
{
    // Sizes are text, largest first, so the default 12 sits at index 1.
    static const std::vector<std::string> list = {"14", "12", "11", "10", "9", "8"};
    return list;
}

const std::vector<std::string> &prefsChoicesFor(int k)
{
    // Index 6 is "background" and 7 is "ibackground" in prefsColourKeys; every other k,
    // out-of-range values included, gets the 13 text colours.
    if (k == 6)
        return prefsBackgroundChoices();
    if (k == 7)
        return prefsInactiveChoices();
    return prefsColourChoices();
}

int prefsChoiceIndex(const std::vector<std::string> &entries, const std::string &value)
{
    // A linear scan with exact, case-sensitive comparison: "BLUE" gives 0 but "blue" gives -1;
    // with duplicate entries the first index wins.
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i] == value)
            return static_cast<int>(i);
    return -1;
}
