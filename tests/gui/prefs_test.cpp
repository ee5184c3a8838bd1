// The preferences: every setting's default, its round trip through the settings file, the
// browser fields' blanks, the tab size text and the choices.
#include <functional>

#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guicore/libselect.h"
#include "guicore/menuplan.h"
#include "guicore/prefs.h"
#include "guicore/printplan.h"
#include "guicore/shellset.h"
#include "guicore/toolconf.h"
#include "guitest.h"
#include "runtime/kvrhome.h"

namespace {

using guitest::TempDir;

TEST(Prefs, DefaultsWithoutAFile)
{
    TempDir dir;
    // The settings file is looked for as varnlok_c.ini inside the given folder; this folder is new
    // and empty, so each value checked below is what a read leaves when no key is present.
    IniFile ini("varnlok_c", dir.path.string(), 1);
    SoftwarePrefs sw;
    prefsSoftwareRead(ini, sw);
    EXPECT_EQ(sw.htmlBrowser, "");
    EXPECT_EQ(sw.textBrowser, "");
    EXPECT_EQ(sw.pdfBrowser, "");
    EXPECT_EQ(sw.sourceEditor, "");
    EXPECT_FALSE(sw.showMainViewsOnOpen);
    BannerPrefs banner;
    prefsBannerRead(ini, banner);
    EXPECT_EQ(banner.header, "");
    EXPECT_EQ(banner.footer, "");
    EXPECT_FALSE(banner.useHeader);
    EXPECT_FALSE(banner.useFooter);
    SourcePrefs src;
    prefsSourceRead(ini, src);
    EXPECT_TRUE(src.lineNumbers);
    EXPECT_EQ(src.tabSpace, 2);
    EXPECT_EQ(src.fontSize, 12);
    // One default per colour slot, in the order of prefsColourKeys: slot 0 is stored under the key
    // "text", slot 3 under "comments" and slot 6 under "background" (the source views' white).
    // Slot 7's "DEFAULT" is the last of the inactive choices.
    const char *colours[] = {"BLACK", "BLUE", "MAGENTA", "RED", "BLACK", "FOREST GREEN", "WHITE", "DEFAULT"};
    // The colour's key goes into the failure message, so a wrong slot is named and not only its
    // index.
    for (int k = 0; k < PREFS_COLOURS; k++) EXPECT_EQ(src.colours[k], colours[k]) << prefsColourKeys[k];
}

// Every field is written through one IniFile and committed, then read through a second IniFile on
// the same folder. The values therefore come from the file on disk and not from memory.
TEST(Prefs, EverySettingRoundTripsThroughTheFile)
{
    TempDir dir;
    SoftwarePrefs sw;
    // A blank inside a program path must survive the write and the read.
    sw.htmlBrowser = "/usr/bin/fire fox";
    // A trailing blank is kept: it reads back as "less ", blank included.
    sw.textBrowser = "less ";
    // An empty browser is written as a key with nothing after "=", which the raw text is searched
    // for below.
    sw.pdfBrowser = "";
    sw.sourceEditor = "vi";
    sw.showMainViewsOnOpen = true;
    // The settings file drops the blanks after "=": a banner's leading blanks are not kept.
    BannerPrefs banner{"Top secret ", "", true, false};
    SourcePrefs src;
    src.lineNumbers = false;
    src.tabSpace = 8;
    src.fontSize = 9;
    // Each picked colour differs from its default, so a read that ignored the file would fail the
    // comparison.
    const char *picked[] = {"GREEN", "CYAN", "GOLD", "ORANGE", "GREY", "YELLOW", "DIM GREY", "LIGHT GREY"};
    for (int k = 0; k < PREFS_COLOURS; k++) src.colours[k] = picked[k];
    {
        // The writer lives only in this block, so it is gone before the reader opens the file.
        IniFile ini("varnlok_c", dir.path.string(), 1);
        prefsSoftwareWrite(ini, sw);
        prefsBannerWrite(ini, banner);
        prefsSourceWrite(ini, src);
        // A Commit result of 0 means the file was written; the checks below read it.
        ASSERT_EQ(ini.Commit(), 0);
    }
    IniFile back("varnlok_c", dir.path.string(), 1);
    // None is written as an empty value; it reads back as none.
    std::string text = guitest::readFile(dir.path / "varnlok_c.ini");
    // The leading newline and the trailing "=\n" pin the key to a whole line of its own with an
    // empty value.
    EXPECT_NE(text.find("\npdf_browser =\n"), std::string::npos) << text;
    SoftwarePrefs sw2;
    prefsSoftwareRead(back, sw2);
    EXPECT_EQ(sw2.htmlBrowser, sw.htmlBrowser);
    EXPECT_EQ(sw2.textBrowser, "less ");
    EXPECT_EQ(sw2.pdfBrowser, "");
    EXPECT_EQ(sw2.sourceEditor, "vi");
    EXPECT_TRUE(sw2.showMainViewsOnOpen);
    BannerPrefs banner2;
    prefsBannerRead(back, banner2);
    EXPECT_EQ(banner2.header, banner.header);
    EXPECT_EQ(banner2.footer, "");
    EXPECT_TRUE(banner2.useHeader);
    EXPECT_FALSE(banner2.useFooter);
    SourcePrefs src2;
    prefsSourceRead(back, src2);
    EXPECT_FALSE(src2.lineNumbers);
    EXPECT_EQ(src2.tabSpace, 8);
    EXPECT_EQ(src2.fontSize, 9);
    for (int k = 0; k < PREFS_COLOURS; k++) EXPECT_EQ(src2.colours[k], picked[k]) << prefsColourKeys[k];
}

// Given what a window showed, a write stores only the fields that differ from it (a browser
// field compared as it is stored, without its leading blanks); given nothing changed it
// stores nothing, and the file keeps what another browser saved there.
TEST(Prefs, WritesGivenWhatWasShownStoreOnlyTheChangedFields)
{
    // The values the window is taken to have shown; each case compares against them.
    SoftwarePrefs sw{"html", "text", "pdf", "editor", false};
    BannerPrefs banner{"head", "foot", false, true};
    SourcePrefs src;
    ToolEntry tool{"Tool", "cmd", "-p"};
    using Writer = std::function<void(IniFile &)>;
    // Each case pairs a write given values equal to the shown ones with a write that differs in
    // one field. It also names the single section, key and value that the change alone must add.
    // In the software case the unchanged write passes "  html": it is compared without its leading
    // blanks, so it equals the shown "html".
    const struct {
        const char *name;
        Writer unchanged, oneChanged;
        const char *section, *key, *value;
    } cases[] = {
        {"software", [&](IniFile &ini) { prefsSoftwareWrite(ini, SoftwarePrefs{"  html", "text", "pdf", "editor", false}, &sw); },
         [&](IniFile &ini) { prefsSoftwareWrite(ini, SoftwarePrefs{"html", "text", "pdf", "editor", true}, &sw); },
         "MAIN_VIEWS_ONOPEN", "show", "1"},
        {"banners", [&](IniFile &ini) { prefsBannerWrite(ini, banner, &banner); },
         [&](IniFile &ini) { prefsBannerWrite(ini, BannerPrefs{"head", "new foot", false, true}, &banner); },
         "BANNER_TEXT", "footer", "new foot"},
        {"source", [&](IniFile &ini) { prefsSourceWrite(ini, src, &src); },
         [&](IniFile &ini) {
             // A copy of the shown values with slot 3 changed; slot 3 is stored under COLORS
             // "comments".
             SourcePrefs now = src;
             now.colours[3] = "GOLD";
             prefsSourceWrite(ini, now, &src);
         },
         "COLORS", "comments", "GOLD"},
        {"tools", [&](IniFile &ini) { toolWrite(ini, 2, tool, &tool); },
         [&](IniFile &ini) { toolWrite(ini, 2, ToolEntry{"Tool", "new-cmd", "-p"}, &tool); },
         "TOOL_COMMAND", "2", "new-cmd"},
    };
    // Each case gets its own folder, seeded with a section the code under test never writes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // This section stands for what another browser saved; both writes must leave it untouched.
        const std::string theirs = "[THEIRS]\nkept = 1\n";
        guitest::writeFile(dir.path / "varnlok_c.ini", theirs);
        {
            IniFile ini("varnlok_c", dir.path.string(), 1);
            // Writing values equal to the shown ones must not mark the file as changed.
            c.unchanged(ini);
            EXPECT_FALSE(ini.IsDirty());
            // Committing with nothing changed leaves the file byte for byte as it was.
            ASSERT_EQ(ini.Commit(), 0);
        }
        EXPECT_EQ(guitest::readFile(dir.path / "varnlok_c.ini"), theirs);
        {
            IniFile ini("varnlok_c", dir.path.string(), 1);
            // The one changed field is the only thing added: a new section after THEIRS holding
            // one "key = value" line.
            c.oneChanged(ini);
            ASSERT_EQ(ini.Commit(), 0);
        }
        EXPECT_EQ(guitest::readFile(dir.path / "varnlok_c.ini"),
                  theirs + "[" + c.section + "]\n" + c.key + " = " + c.value + "\n");
    }
}

// Each field the preferences and tool windows write, changed alone against what the window
// showed, is the one entry written: no field is compared with itself or with another's.
TEST(Prefs, EachFieldChangedAloneIsTheOneWritten)
{
    // The shown values; each case below changes one field of a copy and writes it against these.
    const SoftwarePrefs sw{"html", "text", "pdf", "editor", false};
    const BannerPrefs banner{"head", "foot", false, true};
    const SourcePrefs src;
    const ToolEntry tool{"Tool", "cmd", "-p"};
    using Writer = std::function<void(IniFile &)>;
    // Builds a writer that copies the shown software values, applies the change and writes them
    // with the shown ones as the baseline. The change is captured by value because the writer is
    // called after this factory has returned.
    auto software = [&](std::function<void(SoftwarePrefs &)> change) -> Writer {
        return [=](IniFile &ini) {
            SoftwarePrefs now = sw;
            change(now);
            prefsSoftwareWrite(ini, now, &sw);
        };
    };
    auto banners = [&](std::function<void(BannerPrefs &)> change) -> Writer {
        return [=](IniFile &ini) {
            BannerPrefs now = banner;
            change(now);
            prefsBannerWrite(ini, now, &banner);
        };
    };
    auto source = [&](std::function<void(SourcePrefs &)> change) -> Writer {
        return [=](IniFile &ini) {
            SourcePrefs now = src;
            change(now);
            prefsSourceWrite(ini, now, &src);
        };
    };
    auto tools = [&](std::function<void(ToolEntry &)> change) -> Writer {
        return [=](IniFile &ini) {
            ToolEntry now = tool;
            change(now);
            toolWrite(ini, 2, now, &tool);
        };
    };
    // A change, and the only section, key and value it may put in an empty file.
    struct Case {
        std::string name;
        Writer write;
        std::string section, key, value;
    };
    // Each change is a real difference from the shown values: "main views" sets true over false,
    // "use header" sets true over false, and "use footer" sets false over true.
    std::vector<Case> cases = {
        {"html browser", software([](SoftwarePrefs &p) { p.htmlBrowser = "new"; }), "HTML_BROWSER", "browser", "new"},
        {"text browser", software([](SoftwarePrefs &p) { p.textBrowser = "new"; }), "TEXT_BROWSER", "text_browser",
         "new"},
        {"pdf browser", software([](SoftwarePrefs &p) { p.pdfBrowser = "new"; }), "PDF_BROWSER", "pdf_browser", "new"},
        {"source editor", software([](SoftwarePrefs &p) { p.sourceEditor = "new"; }), "SOURCE_EDITOR",
         "source_editor", "new"},
        {"main views", software([](SoftwarePrefs &p) { p.showMainViewsOnOpen = true; }), "MAIN_VIEWS_ONOPEN", "show",
         "1"},
        {"header", banners([](BannerPrefs &p) { p.header = "new"; }), "BANNER_TEXT", "header", "new"},
        {"footer", banners([](BannerPrefs &p) { p.footer = "new"; }), "BANNER_TEXT", "footer", "new"},
        {"use header", banners([](BannerPrefs &p) { p.useHeader = true; }), "USE_BANNER", "header", "1"},
        {"use footer", banners([](BannerPrefs &p) { p.useFooter = false; }), "USE_BANNER", "footer", "0"},
        {"line numbers", source([](SourcePrefs &p) { p.lineNumbers = false; }), "SOURCEFILE", "linenumbers", "0"},
        {"tab size", source([](SourcePrefs &p) { p.tabSpace = 4; }), "SOURCEFILE", "tabspace", "4"},
        {"font size", source([](SourcePrefs &p) { p.fontSize = 9; }), "SOURCE_FONT", "source_font", "9"},
        {"tool menu", tools([](ToolEntry &t) { t.menu = "new"; }), "TOOL_MENU", "2", "new"},
        {"tool command", tools([](ToolEntry &t) { t.command = "new"; }), "TOOL_COMMAND", "2", "new"},
        {"tool parameter", tools([](ToolEntry &t) { t.parameter = "new"; }), "TOOL_PARAMETER", "2", "new"},
    };
    // One case per colour slot, each set to "GOLD"; no default colour is GOLD, so every slot
    // changes.
    for (int k = 0; k < PREFS_COLOURS; k++)
        cases.push_back({prefsColourKeys[k], source([k](SourcePrefs &p) { p.colours[k] = "GOLD"; }), "COLORS",
                         prefsColourKeys[k], "GOLD"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so the file must hold exactly the one section and
        // key.
        TempDir dir;
        {
            IniFile ini("varnlok_c", dir.path.string(), 1);
            c.write(ini);
            ASSERT_EQ(ini.Commit(), 0);
        }
        EXPECT_EQ(guitest::readFile(dir.path / "varnlok_c.ini"), "[" + c.section + "]\n" + c.key + " = " + c.value + "\n");
    }
}

// Every text setting the browser writes, given a text that would end its line and start
// a section of its own: nothing of it reaches the file, the setting read back is not the
// injected one, and a note says what was not stored.
TEST(Prefs, NoSettingTheBrowserWritesCanInjectAnother)
{
    // After its first line the text carries a section header and a key line. If any part of it
    // reached the file, the searches below for "tabspace = 7" or for its last line would find it.
    const std::string evil = "x\n[SOURCEFILE]\ntabspace = 7\ny/p.vdc";
    using Writer = std::function<void(IniFile &)>;
    const struct {
        const char *name;
        Writer write;
    } writers[] = {
        {"software", [&](IniFile &ini) { prefsSoftwareWrite(ini, SoftwarePrefs{evil, evil, evil, evil, true}); }},
        {"banners", [&](IniFile &ini) { prefsBannerWrite(ini, BannerPrefs{evil, evil, true, true}); }},
        {"source colours", [&](IniFile &ini) {
             // Every colour slot gets the injected text at once.
             SourcePrefs p;
             for (std::string &c : p.colours)
                 c = evil;
             prefsSourceWrite(ini, p);
         }},
        {"recent files", [&](IniFile &ini) { shellRecentSave(ini, {"/a.vdc", evil}); }},
        {"tools", [&](IniFile &ini) { toolWrite(ini, 1, ToolEntry{evil, evil, evil}); }},
        {"libraries", [&](IniFile &ini) { libSelectionSave(ini, evil, {"standard", evil}, {true, true}, 0); }},
        {"margins", [&](IniFile &ini) {
             PageMargins m;
             // The margin text carries the same embedded section and key line.
             printPosterSettingsApply(ini, m, "0.5\n[SOURCEFILE]\ntabspace = 7", "0.5", true, true);
         }},
        {"plain", [&](IniFile &ini) { ini.WriteString("LAST_COMPILER", "compiler", evil); }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        std::vector<std::string> notes;
        {
            IniFile ini("varnlok_c", dir.path.string(), 1);
            // Every note the IniFile makes while writing lands in notes, which the checks below
            // read.
            ini.SetNoteHandler([&](const std::string &n) { notes.push_back(n); });
            w.write(ini);
            // Refusing a value does not fail the commit; the rest is still written.
            ASSERT_EQ(ini.Commit(), 0);
        }
        const std::string text = guitest::readFile(dir.path / "varnlok_c.ini");
        EXPECT_EQ(text.find("y/p.vdc"), std::string::npos) << text;
        EXPECT_EQ(text.find("tabspace = 7"), std::string::npos) << text;
        IniFile back("varnlok_c", dir.path.string(), 1);
        // tab starts at the default 2, so both an absent key and a correctly stored value give 2,
        // while an injected line would give 7.
        int tab = 2;
        back.ReadInt("SOURCEFILE", "tabspace", tab);
        EXPECT_EQ(tab, 2);
        // Each writer must have said at least once that a value was refused.
        ASSERT_FALSE(notes.empty());
        for (const std::string &n : notes) {
            EXPECT_NE(n.find("is not stored: "), std::string::npos) << n;
            // A note is one line: it must not carry the injected line breaks itself.
            EXPECT_EQ(n.find('\n'), std::string::npos) << n;
        }
    }
    // The recent list keeps its other entries.
    TempDir dir;
    {
        IniFile ini("varnlok_c", dir.path.string(), 1);
        // The refused entry sits between two valid ones, so the one after it must neither be lost
        // nor shift.
        shellRecentSave(ini, {"/a.vdc", evil, "/b.vdc"});
    }
    IniFile back("varnlok_c", dir.path.string(), 1);
    ShellSettings s;
    // The filter accepts every entry, so only what was stored decides the loaded list.
    shellSettingsLoad(back, s, [](const std::string &) { return true; });
    EXPECT_EQ(s.recentFiles, (std::vector<std::string>{"/a.vdc", "/b.vdc"}));
}

TEST(Prefs, ProgramFieldsAndTabSizeTexts)
{
    struct Case {
        const char *typed, *kept;
    } fields[] = {{"", ""}, {"   ", ""}, {"\t ", ""}, {"  /usr/bin/x ", "/usr/bin/x "}, {"a b", "a b"}};
    for (const Case &c : fields) EXPECT_EQ(prefsProgramField(c.typed), c.kept) << "[" << c.typed << "]";
    // Only leading digits count: "12abc" gives 12, while "x3", "" and " 4" give 0, since a leading
    // blank is not a digit. A number too long is capped at 1000000.
    struct Tab {
        const char *text;
        int value;
    } tabs[] = {{"4", 4}, {"12abc", 12}, {"x3", 0}, {"", 0}, {" 4", 0}, {"99999999999", 1000000}};
    for (const Tab &t : tabs) EXPECT_EQ(prefsTabSize(t.text), t.value) << t.text;
}

TEST(Prefs, ChoicesAndAStoredNameOutsideThem)
{
    // The counts of the colour and background choices the pickers offer.
    EXPECT_EQ(prefsColourChoices().size(), 13u);
    EXPECT_EQ(prefsBackgroundChoices().size(), 5u);
    EXPECT_EQ(prefsInactiveChoices().back(), "DEFAULT");
    EXPECT_EQ(prefsFontSizes().front(), "14");
    // Slots 6 and 7 use their own lists; the addresses are compared, so the very same vector must
    // be returned.
    EXPECT_EQ(&prefsChoicesFor(6), &prefsBackgroundChoices());
    EXPECT_EQ(&prefsChoicesFor(7), &prefsInactiveChoices());
    // A name's index in its list, or -1 for a name not in it.
    EXPECT_EQ(prefsChoiceIndex(prefsColourChoices(), "FOREST GREEN"), 3);
    EXPECT_EQ(prefsChoiceIndex(prefsColourChoices(), "PUCE"), -1);
    // A colour typed into the file stays as it is when read and written back.
    TempDir dir;
    IniFile ini("varnlok_c", dir.path.string(), 1);
    // A colour outside every choice list, written straight into the file as a user would type it.
    ini.WriteString("COLORS", "text", "PUCE");
    SourcePrefs src;
    prefsSourceRead(ini, src);
    EXPECT_EQ(src.colours[0], "PUCE");
    // Writing it back must store the name as read, not drop it or swap it for a listed choice.
    prefsSourceWrite(ini, src);
    std::string raw;
    ini.ReadString("COLORS", "text", raw);
    EXPECT_EQ(raw, "PUCE");
}

}  // namespace

namespace {

// The Help menu's documents are built into the home: the manual, the README beside it (the
// web-site item) and the example's reports. Nothing else of the menu names a document.
TEST(Prefs, HelpDocumentsExist)
{
    // Help documents are looked for under the home set here, the build's VLK_HOME_DIR.
    kvrhomeSet(VLK_HOME_DIR);
    struct Case {
        int command;
        const char *kind;
        const char *leaf;
        const char *holds;
    };
    const Case cases[] = {
        {CMD_MANUAL, "HTML", "manual/index.html", "<title>Varnlok manual</title>"},
        {CMD_WEB_SITE, "HTML", "manual/README.html", "<title>Varnlok</title>"},
        {CMD_EXAMPLE_TEXT, "Text", "fastgrep/fastgrep.txt", "Data Dictionary Summary Report"},
        {CMD_EXAMPLE_HTML, "HTML", "fastgrep/html/index.html", "<FRAMESET"},
    };
    for (const Case &c : cases) {
        HelpDocument d;
        ASSERT_TRUE(prefsHelpDocument(c.command, &d)) << c.command;
        EXPECT_STREQ(d.kind, c.kind);
        // rfind at position 0 tests only for a prefix: the path must start with the home folder.
        EXPECT_EQ(d.path.rfind(std::string(VLK_HOME_DIR), 0), 0u) << d.path;
        EXPECT_NE(d.path.find(c.leaf), std::string::npos) << d.path;
        // Each document must exist and hold text that marks it as the expected one.
        EXPECT_NE(guitest::readFile(d.path).find(c.holds), std::string::npos) << d.path;
    }
    HelpDocument none;
    // A command without a document returns false and leaves the path empty.
    EXPECT_FALSE(prefsHelpDocument(CMD_ABOUT, &none));
    EXPECT_TRUE(none.path.empty());
}

}  // namespace
