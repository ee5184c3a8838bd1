// shellset.h - the main frame's own settings: what it reads from the settings file at
// start-up (with every default), the recent-files list, the page margins with their
// checks, and what it writes back when it closes; the two objects the main frame keeps
// them in (BrowserPrefs, RecentFiles).
//
// Paper is Letter (8.5 x 11 inches). A margin is refused when it is negative, not a number,
// or half the paper's width (left/right) or height (top/bottom) or more: such a margin
// leaves nothing to print on. A stored margin that is refused keeps its default at start-up.
#ifndef VLK_GUI_SHELLSET_H
#define VLK_GUI_SHELLSET_H

#include <functional>
#include <string>
#include <vector>

#include "guicore/prefs.h"

class IniFile;
struct IniRange;

enum { SHELL_RECENT_MAX = 8 };
enum { SHELL_OK = 0,
       SHELL_BAD_MARGIN = 1,
       SHELL_BAD_FLAG = 2 };

constexpr double SHELL_PAPER_WIDTH = 8.5;  // inches, Letter
constexpr double SHELL_PAPER_HEIGHT = 11.0;

struct PageMargins {
    float lr = 0.5f;      // inches
    float tb = 0.5f;      // inches
    float offset = 1.1f;  // print box factor ("PRINT_BOX_OFFSET" "offset")
    int cut = 1;
    int title = 1;
};

struct LocatorLayout {
    int posx = 0, posy = 0, lwidth = 600, lheight = 400;
    bool sizeStored = false;  // the settings held a width and a height
    int viewtypew = 80, viewentw = 80, viewfilew = 80, viewdeclaredinw = 80;
};

struct ShellSettings {
    std::vector<std::string> recentFiles;  // oldest first
    // Read by the preferences' own readers (prefs.h), which the preferences windows use.
    SoftwarePrefs software;
    BannerPrefs banners;
    int sourceFontSize = 12;
    int tabSpace = 2;  // "SOURCEFILE" "tabspace"
    PageMargins pageMargins;
    LocatorLayout locatorLayout;
};

// The browser's numeric settings and their ranges, for IniFile::SetRanges: a value outside
// its range (a font of -30 points, a colour part of 300) keeps its default.
const IniRange *shellSettingRanges(size_t *count);

// Reads every setting; a missing or unreadable key keeps its default. The programs and
// the banners are read as the preferences windows read them (prefsSoftwareRead,
// prefsBannerRead). Recent files that fileExists rejects are dropped.
void shellSettingsLoad(const IniFile &ini, ShellSettings &settings,
                       const std::function<bool(const std::string &)> &fileExists);

// SHELL_OK, or SHELL_BAD_MARGIN / SHELL_BAD_FLAG for values that are refused.
int shellMarginsCheck(const PageMargins &margins);
// Checks, then writes "MARGIN" "lr" and "tb" ("%1.2f", C locale), "cut" and "title";
// a refused set writes nothing.
int shellMarginsSave(IniFile &ini, const PageMargins &margins);

// Puts path at the newest end of the list (moving it there when present), keeping at most
// SHELL_RECENT_MAX; an empty path changes nothing.
void shellRecentAdd(std::vector<std::string> &recent, const std::string &path);
// "PAST_PROJECTS" "0".. hold the list oldest first; keys beyond it are deleted.
void shellRecentSave(IniFile &ini, const std::vector<std::string> &recent);

// What the main frame writes when it closes: the print box factor, the recent files and,
// unless it is iconised, its position, the positive sizes and the positive column widths
// of settings.locatorLayout (0 leaves a width unwritten).
struct ShellCloseState {
    bool iconised = false;
    int posx = 0, posy = 0, width = 0, height = 0;
};
void shellSettingsSaveOnClose(IniFile &ini, const ShellSettings &settings,
                              const ShellCloseState &state);

// The preferences the main frame keeps from start-up to close: the software and banner
// preferences, the source font and tab stop, the page margins and the main window's
// layout. Every window reads them through shellPrefs() (shell.h); the preferences windows
// change them through the setters and write the settings file themselves.
class BrowserPrefs {
public:
    BrowserPrefs() = default;
    // The preferences of settings read at start-up (its recent files are not kept here).
    explicit BrowserPrefs(const ShellSettings &settings) : s(settings) { s.recentFiles.clear(); }

    const SoftwarePrefs &software() const { return s.software; }
    const std::string &htmlBrowser() const { return s.software.htmlBrowser; }
    const std::string &textBrowser() const { return s.software.textBrowser; }
    const std::string &pdfBrowser() const { return s.software.pdfBrowser; }
    bool showMainViewsOnOpen() const { return s.software.showMainViewsOnOpen; }
    // The browsers and the main views; the source editor is kept as it was read.
    void setSoftware(const SoftwarePrefs &prefs);

    const BannerPrefs &banners() const { return s.banners; }
    void setBanners(const BannerPrefs &prefs) { s.banners = prefs; }

    int sourceFontSize() const { return s.sourceFontSize; }
    void setSourceFontSize(int size) { s.sourceFontSize = size; }
    int tabSpace() const { return s.tabSpace; }
    void setTabSpace(int tab) { s.tabSpace = tab; }

    const PageMargins &pageMargins() const { return s.pageMargins; }
    void setPageMargins(const PageMargins &margins) { s.pageMargins = margins; }
    const LocatorLayout &locatorLayout() const { return s.locatorLayout; }

    // What the main frame writes back when it closes, with these preferences.
    ShellSettings closing(const std::vector<std::string> &recentFiles) const;

private:
    ShellSettings s;
};

// The recent-files list of the File menu, oldest first.
class RecentFiles {
public:
    RecentFiles() = default;
    explicit RecentFiles(std::vector<std::string> loaded) : files(std::move(loaded)) { }
    const std::vector<std::string> &list() const { return files; }
    // As shellRecentAdd.
    void add(const std::string &path) { shellRecentAdd(files, path); }
    void save(IniFile &ini) const { shellRecentSave(ini, files); }

private:
    std::vector<std::string> files;
};

#endif
