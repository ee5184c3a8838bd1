// The main frame's settings: defaults, reading, margins, recent files, close write.
#include <clocale>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guicore/shellset.h"
#include "guitest.h"

namespace {

using guitest::TempDir;

// Existence check for shellSettingsLoad that accepts every path, so no recent file is ever dropped
// as missing.
bool allExist(const std::string &) { return true; }

TEST(ShellSettings, DefaultsWithoutAFile)
{
    TempDir dir;
    // The temporary directory holds no varnlok_c.ini, so every value read below is a built-in
    // default.
    IniFile ini("varnlok_c", dir.path.string(), 1);
    ShellSettings s;
    shellSettingsLoad(ini, s, allExist);
    EXPECT_TRUE(s.recentFiles.empty());
    EXPECT_EQ(s.sourceFontSize, 12);
    EXPECT_FALSE(s.software.showMainViewsOnOpen);
    EXPECT_FALSE(s.banners.useHeader);
    EXPECT_FALSE(s.banners.useFooter);
    EXPECT_TRUE(s.software.htmlBrowser.empty());
    EXPECT_FLOAT_EQ(s.pageMargins.lr, 0.5f);
    EXPECT_FLOAT_EQ(s.pageMargins.tb, 0.5f);
    EXPECT_FLOAT_EQ(s.pageMargins.offset, 1.1f);
    EXPECT_EQ(s.pageMargins.cut, 1);
    EXPECT_EQ(s.pageMargins.title, 1);
    const LocatorLayout &l = s.locatorLayout;
    EXPECT_EQ(l.posx, 0);
    EXPECT_EQ(l.posy, 0);
    EXPECT_EQ(l.lwidth, 600);
    EXPECT_EQ(l.lheight, 400);
    EXPECT_FALSE(l.sizeStored);  // the first start sizes the window from the screen
    EXPECT_EQ(l.viewtypew, 80);
    EXPECT_EQ(l.viewentw, 80);
    EXPECT_EQ(l.viewfilew, 80);
    EXPECT_EQ(l.viewdeclaredinw, 80);
    // Loading only reads; falling back to defaults must not mark the settings as changed.
    EXPECT_FALSE(ini.IsDirty());
}

TEST(ShellSettings, StoredValuesAndMissingRecentFiles)
{
    TempDir dir;
    guitest::writeFile(dir.path / "present.vdb", "");
    // Recent entry 0 names gone.vdb, which is never created, while present.vdb exists; tb = 6.0 is
    // out of range and must fall back to its default.
    guitest::writeFile(dir.path / "varnlok_c.ini",
                       "[PAST_PROJECTS]\n0 = " + (dir.path / "gone.vdb").string() +
                           "\n1 = " + (dir.path / "present.vdb").string() +
                           "\n[LOCATOR]\nposx = 40\nposy = 30\nlwidth = 700\nlheight = 500\n"
                           "[SOURCE_FONT]\nsource_font = 14\n[HTML_BROWSER]\nbrowser = firefox\n"
                           "[MARGIN]\nlr = 0.75\ntb = 6.0\ncut = 0\n"
                           "[PRINT_BOX_OFFSET]\noffset = 1.250\n");
    IniFile ini("varnlok_c", dir.path.string(), 1);
    ShellSettings s;
    // This check uses the real file system, so gone.vdb fails it and is left out of the list.
    shellSettingsLoad(ini, s, [](const std::string &p) {
        return std::filesystem::exists(p);
    });
    // The missing entry 0 is removed rather than kept as a gap, so present.vdb moves to index 0.
    ASSERT_EQ(s.recentFiles.size(), 1u);
    EXPECT_EQ(s.recentFiles[0], (dir.path / "present.vdb").string());
    EXPECT_EQ(s.locatorLayout.posx, 40);
    EXPECT_EQ(s.locatorLayout.lheight, 500);
    // The stored lwidth and lheight make sizeStored true, unlike the default case where the window
    // is sized from the screen.
    EXPECT_TRUE(s.locatorLayout.sizeStored);
    EXPECT_EQ(s.sourceFontSize, 14);
    EXPECT_EQ(s.software.htmlBrowser, "firefox");
    EXPECT_FLOAT_EQ(s.pageMargins.lr, 0.75f);
    EXPECT_FLOAT_EQ(s.pageMargins.tb, 0.5f);  // 6 inches is more than half the paper
    EXPECT_EQ(s.pageMargins.cut, 0);
    EXPECT_FLOAT_EQ(s.pageMargins.offset, 1.25f);
}

// The programs and banners the main frame starts with are the ones the preferences windows
// show: one reader. A program is a command, whose leading blanks mean nothing and which the
// window stores without them; the settings file keeps no leading blank of any value (the
// banners' known limit), so a value holding them reaches a reader only from memory.
TEST(ShellSettings, ProgramsAndBannersAreReadAsThePreferencesWindowsReadThem)
{
    struct Case {
        const char *name;
        std::string file;                                      // the settings file
        std::vector<std::pair<std::string, std::string>> set;  // then written in memory (section.key)
        SoftwarePrefs software;
        BannerPrefs banners;
    };
    // Expected results per case. "Foot " keeps its trailing blank. "\t less " loses only its
    // leading blanks and becomes "less ". A program of only blanks becomes empty. The banner "
    // Top" keeps its leading blanks because it comes from memory, while "   Top" in the file loses
    // them.
    const Case cases[] = {
        {"stored", "[HTML_BROWSER]\nbrowser = firefox %s\n[TEXT_BROWSER]\ntext_browser = less\n"
                   "[PDF_BROWSER]\npdf_browser = evince\n[SOURCE_EDITOR]\nsource_editor = vi\n"
                   "[MAIN_VIEWS_ONOPEN]\nshow = 1\n[BANNER_TEXT]\nheader = Top\nfooter = Foot \n"
                   "[USE_BANNER]\nheader = 1\nfooter = 0\n",
         {}, {"firefox %s", "less", "evince", "vi", true}, {"Top", "Foot ", true, false}},
        {"blanks in the file", "[HTML_BROWSER]\nbrowser = \t  firefox\n[BANNER_TEXT]\nheader =    Top\n", {},
         {"firefox", "", "", "", false}, {"Top", "", false, false}},
        {"blanks in memory", "",
         {{"HTML_BROWSER.browser", "  firefox %s"}, {"TEXT_BROWSER.text_browser", "\t less "},
          {"PDF_BROWSER.pdf_browser", "   "}, {"SOURCE_EDITOR.source_editor", " vi"}, {"BANNER_TEXT.header", "  Top"}},
         {"firefox %s", "less ", "", "vi", false}, {"  Top", "", false, false}},
    };
    for (const Case &c : cases) {
        TempDir dir;
        // The third case writes no file, so its values exist only in memory.
        if (!c.file.empty())
            guitest::writeFile(dir.path / "varnlok_c.ini", c.file);
        IniFile ini("varnlok_c", dir.path.string(), 1);
        for (const auto &[name, value] : c.set) {
            // Each name in set is split at its first dot into section and key, e.g.
            // "TEXT_BROWSER.text_browser" gives section TEXT_BROWSER and key text_browser.
            size_t dot = name.find('.');
            ini.WriteString(name.substr(0, dot), name.substr(dot + 1), value);
        }
        ShellSettings s;
        shellSettingsLoad(ini, s, allExist);
        SoftwarePrefs window;
        BannerPrefs windowBanners;
        prefsSoftwareRead(ini, window);
        prefsBannerRead(ini, windowBanners);
        // The main frame's settings and the preferences window's reader must give the same values
        // for every field.
        for (const SoftwarePrefs *p : {&s.software, &window}) {
            EXPECT_EQ(p->htmlBrowser, c.software.htmlBrowser) << c.name;
            EXPECT_EQ(p->textBrowser, c.software.textBrowser) << c.name;
            EXPECT_EQ(p->pdfBrowser, c.software.pdfBrowser) << c.name;
            EXPECT_EQ(p->sourceEditor, c.software.sourceEditor) << c.name;
            EXPECT_EQ(p->showMainViewsOnOpen, c.software.showMainViewsOnOpen) << c.name;
        }
        for (const BannerPrefs *b : {&s.banners, &windowBanners}) {
            EXPECT_EQ(b->header, c.banners.header) << c.name;
            EXPECT_EQ(b->footer, c.banners.footer) << c.name;
            EXPECT_EQ(b->useHeader, c.banners.useHeader) << c.name;
            EXPECT_EQ(b->useFooter, c.banners.useFooter) << c.name;
        }
    }
}

TEST(ShellSettings, MarginsAreCheckedAndWrittenInTheCLocale)
{
    struct Case {
        float lr, tb;
        int cut, title, status;
    };
    // Taken together, the cases bound the margins. lr is accepted at 4.24 and refused at 4.25, and
    // tb at 5.49 and 5.5. Negative and NaN values are refused. cut and title are accepted as 0 or
    // 1 and refused as 2 or -1.
    const Case cases[] = {{0.5f, 0.5f, 1, 1, SHELL_OK}, {0.f, 0.f, 0, 0, SHELL_OK}, {4.24f, 5.49f, 1, 1, SHELL_OK}, {4.25f, 1, 1, 1, SHELL_BAD_MARGIN}, {1, 5.5f, 1, 1, SHELL_BAD_MARGIN}, {-0.1f, 1, 1, 1, SHELL_BAD_MARGIN}, {NAN, 1, 1, 1, SHELL_BAD_MARGIN}, {1, 1, 2, 1, SHELL_BAD_FLAG}, {1, 1, 1, -1, SHELL_BAD_FLAG}};
    for (const Case &c : cases) {
        TempDir dir;
        IniFile ini("t", dir.path.string(), 1);
        PageMargins m;
        m.lr = c.lr, m.tb = c.tb, m.cut = c.cut, m.title = c.title;
        EXPECT_EQ(shellMarginsSave(ini, m), c.status) << c.lr << " " << c.tb;
        // A refused save writes nothing, so the settings stay clean; only SHELL_OK leaves them
        // dirty.
        EXPECT_EQ(ini.IsDirty(), c.status == SHELL_OK);
    }
    // A comma locale must not reach the file.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    TempDir dir;
    IniFile ini("t", dir.path.string(), 1);
    PageMargins m;
    // As a float, 1.255f is slightly below 1.255, so writing it with two decimals gives "1.25" and
    // not "1.26".
    m.lr = 1.255f;
    m.tb = 0.5f;
    ASSERT_EQ(shellMarginsSave(ini, m), SHELL_OK);
    // The C locale is restored before reading back, so the check and later tests do not run under
    // the comma locale.
    std::setlocale(LC_NUMERIC, "C");
    std::string lr, tb;
    ini.ReadString("MARGIN", "lr", lr);
    ini.ReadString("MARGIN", "tb", tb);
    EXPECT_EQ(lr, "1.25");
    EXPECT_EQ(tb, "0.50");
}

// Ten paths 0..9 are added, and only the newest eight, 2..9, are kept in order. Re-adding 4 moves
// it to the end without growing the list: 2,3,5,6,7,8,9,4, so index 2 holds 5. An empty path is
// ignored.
TEST(ShellSettings, RecentFilesKeepEightNewestLast)
{
    std::vector<std::string> recent;
    for (int i = 0; i < 10; i++)
        shellRecentAdd(recent, "/p/" + std::to_string(i) + ".vdb");
    ASSERT_EQ(recent.size(), 8u);
    EXPECT_EQ(recent.front(), "/p/2.vdb");
    EXPECT_EQ(recent.back(), "/p/9.vdb");
    shellRecentAdd(recent, "/p/4.vdb");
    EXPECT_EQ(recent.size(), 8u);
    EXPECT_EQ(recent.back(), "/p/4.vdb");
    EXPECT_EQ(recent[2], "/p/5.vdb");
    shellRecentAdd(recent, "");
    EXPECT_EQ(recent.back(), "/p/4.vdb");

    TempDir dir;
    IniFile ini("t", dir.path.string(), 1);
    // Eight stale entries are written first, so the save must remove keys 2..7 and not only
    // overwrite keys 0 and 1.
    for (int i = 0; i < 8; i++)
        ini.WriteString("PAST_PROJECTS", std::to_string(i), "old");
    shellRecentSave(ini, {"/a.vdb", "/b.vdb"});
    EXPECT_EQ(ini.CountEntries("PAST_PROJECTS"), 2);
    std::string v;
    ini.ReadString("PAST_PROJECTS", "1", v);
    EXPECT_EQ(v, "/b.vdb");
}

TEST(ShellSettings, CloseWritesPositionUnlessIconised)
{
    TempDir dir;
    IniFile ini("t", dir.path.string(), 1);
    ShellSettings s;
    ShellCloseState state;
    // A height of 0 is not positive, so lheight must stay unwritten, while posx, posy and width
    // are written.
    state.posx = 10, state.posy = 20, state.width = 640, state.height = 0;
    s.locatorLayout.viewentw = 230;
    s.locatorLayout.viewfilew = 0;  // unknown: left unwritten
    shellSettingsSaveOnClose(ini, s, state);
    int v = -1;
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "viewentw", v));
    EXPECT_EQ(v, 230);
    // viewtypew was never changed, so its default of 80 is still written on close.
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "viewtypew", v));
    EXPECT_EQ(v, 80);
    EXPECT_FALSE(ini.ReadInt("LOCATOR", "viewfilew", v));
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "posy", v));
    EXPECT_EQ(v, 20);
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "lwidth", v));
    EXPECT_EQ(v, 640);
    EXPECT_FALSE(ini.ReadInt("LOCATOR", "lheight", v));  // only positive sizes
    std::string offset;
    EXPECT_TRUE(ini.ReadString("PRINT_BOX_OFFSET", "offset", offset));
    // The offset is written with three decimals, so the default 1.1 appears as "1.100".
    EXPECT_EQ(offset, "1.100");

    TempDir other;
    IniFile iconised("t", other.path.string(), 1);
    // A posx stored earlier must survive an iconised close, showing that the iconised position is
    // not written.
    iconised.WriteInt("LOCATOR", "posx", 5);
    state.iconised = true;
    state.posx = -32000;
    shellSettingsSaveOnClose(iconised, s, state);
    EXPECT_TRUE(iconised.ReadInt("LOCATOR", "posx", v));
    EXPECT_EQ(v, 5);
}

}  // namespace
