// shellset.cpp - the main frame's settings: defaults, start-up read, checks, close write.
#include "guicore/shellset.h"

#include <cmath>
#include <utility>

#include "guicore/inifile.h"

namespace {

// Flags are 0 or 1; sizes and positions are bounded by what a screen can hold.
const IniRange shell_ranges[] = {
    {"SOURCE_FONT", "source_font", 4, 72},
    {"SOURCEFILE", "tabspace", 1, 32},
    {"SOURCEFILE", "linenumbers", 0, 1},
    {"USE_BANNER", "header", 0, 1},
    {"USE_BANNER", "footer", 0, 1},
    {"MAIN_VIEWS_ONOPEN", "show", 0, 1},
    {"ONPROJECTOPEN", "verify_files", 0, 1},
    {"GREPRESULTS_FILENAME_DIPLAY", "fullname", 0, 1},
    {"PRINT_BOX_OFFSET", "offset", 0.1, 10},
    {"MARGIN", "lr", 0, SHELL_PAPER_WIDTH / 2},
    {"MARGIN", "tb", 0, SHELL_PAPER_HEIGHT / 2},
    {"MARGIN", "cut", 0, 1},
    {"MARGIN", "title", 0, 1},
    {"LOCATOR", "posx", -100000, 100000},
    {"LOCATOR", "posy", -100000, 100000},
    {"LOCATOR", "lwidth", 1, 100000},
    {"LOCATOR", "lheight", 1, 100000},
    {"LOCATOR", "viewtypew", 0, 10000},
    {"LOCATOR", "viewfilew", 0, 10000},
    {"LOCATOR", "viewentw", 0, 10000},
    {"LOCATOR", "viewdeclaredinw", 0, 10000},
    {"COLORS", "InActive_R", 0, 255},
    {"COLORS", "InActive_G", 0, 255},
    {"COLORS", "InActive_B", 0, 255},
    {"CLASS_COL", "*", 0, 64},
    {"POPUP_TOOL_MENU", "*", 1, 100000},
};

}  // namespace

// The table is handed out in declared order, and count must not be null.
const IniRange *shellSettingRanges(size_t *count)
{
    *count = sizeof shell_ranges / sizeof shell_ranges[0];
    return shell_ranges;
}

void shellSettingsLoad(const IniFile &ini, ShellSettings &s,
                       const std::function<bool(const std::string &)> &fileExists)
{
    s.recentFiles.clear();
    // Keys "0" up to SHELL_RECENT_MAX-1 are read in turn. An absent or empty entry, or one whose
    // file is gone, is skipped, so the list closes up. For example, entries in keys 0 and 2 with
    // key 1 missing give two files.
    for (int i = 0; i < SHELL_RECENT_MAX; i++) {
        std::string path;
        if (ini.ReadString("PAST_PROJECTS", std::to_string(i), path) && !path.empty() &&
            fileExists(path))
            s.recentFiles.push_back(path);
    }
    prefsSoftwareRead(ini, s.software);
    prefsBannerRead(ini, s.banners);
    ini.ReadInt("SOURCE_FONT", "source_font", s.sourceFontSize);
    ini.ReadFloat("PRINT_BOX_OFFSET", "offset", s.pageMargins.offset);

    // Each margin is checked alone against the current values, so a bad lr still lets a good tb
    // in. The tb check starts from s.pageMargins again, so it sees an lr just accepted. cut and
    // title are read afterwards, so a bad stored flag would reject both margins here.
    PageMargins m = s.pageMargins;
    ini.ReadFloat("MARGIN", "lr", m.lr);
    ini.ReadFloat("MARGIN", "tb", m.tb);
    PageMargins checked = s.pageMargins;
    checked.lr = m.lr;
    if (shellMarginsCheck(checked) == SHELL_OK)
        s.pageMargins.lr = m.lr;
    checked = s.pageMargins;
    checked.tb = m.tb;
    if (shellMarginsCheck(checked) == SHELL_OK)
        s.pageMargins.tb = m.tb;
    ini.ReadInt("MARGIN", "cut", s.pageMargins.cut);
    ini.ReadInt("MARGIN", "title", s.pageMargins.title);

    LocatorLayout &l = s.locatorLayout;
    ini.ReadInt("LOCATOR", "posx", l.posx);
    ini.ReadInt("LOCATOR", "posy", l.posy);
    // sizeStored is true only when both lheight and lwidth were read. ReadInt runs before the &&,
    // so lwidth is always read. None of these values is range-checked here.
    l.sizeStored = ini.ReadInt("LOCATOR", "lheight", l.lheight) != 0;
    l.sizeStored = ini.ReadInt("LOCATOR", "lwidth", l.lwidth) != 0 && l.sizeStored;
    ini.ReadInt("LOCATOR", "viewtypew", l.viewtypew);
    ini.ReadInt("LOCATOR", "viewfilew", l.viewfilew);
    ini.ReadInt("LOCATOR", "viewentw", l.viewentw);
    ini.ReadInt("LOCATOR", "viewdeclaredinw", l.viewdeclaredinw);
    ini.ReadInt("SOURCEFILE", "tabspace", s.tabSpace);
}

int shellMarginsCheck(const PageMargins &m)
{
    // A margin must be finite, at least 0 and strictly under half the paper's side, so NaN fails.
    auto ok = [](double v, double paper) { return std::isfinite(v) && v >= 0 && v < paper / 2; };
    if (!ok(m.lr, SHELL_PAPER_WIDTH) || !ok(m.tb, SHELL_PAPER_HEIGHT))
        return SHELL_BAD_MARGIN;
    // Flags must be exactly 0 or 1. A bad margin is reported before a bad flag.
    if ((m.cut != 0 && m.cut != 1) || (m.title != 0 && m.title != 1))
        return SHELL_BAD_FLAG;
    return SHELL_OK;
}

int shellMarginsSave(IniFile &ini, const PageMargins &m)
{
    int status = shellMarginsCheck(m);
    // Nothing is written when the check fails. On success the margins are written with two
    // decimals; offset is not written here.
    if (status != SHELL_OK)
        return status;
    ini.WriteFixed("MARGIN", "lr", m.lr, 2);
    ini.WriteFixed("MARGIN", "tb", m.tb, 2);
    ini.WriteInt("MARGIN", "cut", m.cut);
    ini.WriteInt("MARGIN", "title", m.title);
    return SHELL_OK;
}

void shellRecentAdd(std::vector<std::string> &recent, const std::string &path)
{
    if (path.empty())
        return;
    // An existing path is moved to the end rather than repeated. The newest entry is last, and the
    // oldest ones are dropped from the front past SHELL_RECENT_MAX.
    for (size_t i = 0; i < recent.size(); i++)
        if (recent[i] == path) {
            recent.erase(recent.begin() + (long)i);
            break;
        }
    recent.push_back(path);
    while (recent.size() > SHELL_RECENT_MAX)
        recent.erase(recent.begin());
}

void shellRecentSave(IniFile &ini, const std::vector<std::string> &recent)
{
    // Every slot up to the maximum is written or deleted, so a shorter list leaves no stale
    // entries behind.
    for (int i = 0; i < SHELL_RECENT_MAX; i++) {
        if ((size_t)i < recent.size())
            ini.WriteString("PAST_PROJECTS", std::to_string(i), recent[(size_t)i]);
        else
            ini.DeleteEntry("PAST_PROJECTS", std::to_string(i));
    }
}

void shellSettingsSaveOnClose(IniFile &ini, const ShellSettings &s, const ShellCloseState &state)
{
    ini.WriteFloat("PRINT_BOX_OFFSET", "offset", s.pageMargins.offset);
    shellRecentSave(ini, s.recentFiles);
    // The offset and recent files are always written. While the frame is iconised, the stored
    // position, sizes and column widths are left as they were.
    if (state.iconised)
        return;
    ini.WriteInt("LOCATOR", "posx", state.posx);
    ini.WriteInt("LOCATOR", "posy", state.posy);
    // A zero or negative size or width keeps the value already stored.
    if (state.height > 0)
        ini.WriteInt("LOCATOR", "lheight", state.height);
    if (state.width > 0)
        ini.WriteInt("LOCATOR", "lwidth", state.width);
    const LocatorLayout &l = s.locatorLayout;
    const std::pair<const char *, int> widths[] = {{"viewtypew", l.viewtypew},
                                                   {"viewfilew", l.viewfilew},
                                                   {"viewentw", l.viewentw},
                                                   {"viewdeclaredinw", l.viewdeclaredinw}};
    for (const auto &[key, width] : widths)
        if (width > 0)
            ini.WriteInt("LOCATOR", key, width);
}

void BrowserPrefs::setSoftware(const SoftwarePrefs &p)
{
    // The current source editor survives, whatever p carries for it.
    std::string editor = s.software.sourceEditor;
    s.software = p;
    s.software.sourceEditor = editor;
}

ShellSettings BrowserPrefs::closing(const std::vector<std::string> &recentFiles) const
{
    // The result is a copy of the settings with only the recent list replaced.
    ShellSettings out = s;
    out.recentFiles = recentFiles;
    return out;
}
