// Settings file: the ini form's reading rules, typed values, safe writing.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guitest.h"
#include "tests/common/testcommon.h"

namespace {

using guitest::readFile;
using guitest::TempDir;
using guitest::writeFile;
namespace fs = std::filesystem;

TEST(IniFile, PathFromNameAndFolder)
{
    struct Case {
        const char *name, *dir;
        int ini;
        const char *path;
    };
    // Case 2: a name that already has an extension keeps it. Case 3: an empty folder gives a
    // relative path. With the flag 0 the name gets a leading dot, and a trailing ".ini" is
    // dropped, as in case 4.
    const Case cases[] = {{"varnlok_c", "/x/y", 1, "/x/y/varnlok_c.ini"},
                          {"settings.cfg", "/x", 1, "/x/settings.cfg"},
                          {"varnlok_c", "", 1, "varnlok_c.ini"},
                          {"varnlok_c.ini", "/x", 0, "/x/.varnlok_c"},
                          {"kvr", "", 0, ".kvr"}};
    for (const Case &c : cases) {
        IniFile ini(c.name, c.dir, c.ini);
        // None of these files exist, so none is loaded.
        EXPECT_EQ(ini.Path(), c.path) << c.name;
        EXPECT_FALSE(ini.IsLoaded());
    }
}

TEST(IniFile, ReadingRules)
{
    TempDir dir;
    // The lines cover keys before any header, missing '=', comments, a repeated key, a header with
    // text after its bracket, an unclosed header, a second [A] header, and a last line with no
    // newline.
    const std::string file = "before = kept\n"
                             "[A]\n"
                             "key=value\n"
                             "spaced   =   value\n"
                             "trail =   value  \n"
                             "cmd = grep --color=auto\n"
                             "empty =\n"
                             "blanks =    \n"
                             "oops\n"
                             "; a comment\n"
                             "# another = 1\n"
                             "\n"
                             "twice = 1\n"
                             "twice = 2\n"
                             "[B] junk\n"
                             "x = 1\n"
                             "[broken\n"
                             "y = 2\n"
                             "[A]\n"
                             "more = yes\n"
                             "last = abc";
    writeFile(dir.path / "t.ini", file);
    IniFile ini("t", dir.path.string(), 1);
    ASSERT_TRUE(ini.IsLoaded());
    EXPECT_FALSE(ini.IsDirty());
    struct Case {
        const char *section, *key;
        int found;
        const char *value;
    };
    // Values are trimmed on the left only ("value  " keeps its trailing spaces) and split at the
    // first '='. Section names match case by case, so "a" is not "A". The "[B] junk" line is found
    // only under its whole text, and y after "[broken" is found under neither name.
    const Case cases[] = {{"A", "key", 1, "value"}, {"A", "spaced", 1, "value"}, {"A", "trail", 1, "value  "}, {"A", "cmd", 1, "grep --color=auto"}, {"A", "empty", 1, ""}, {"A", "blanks", 1, ""}, {"A", "oops", 0, ""}, {"A", "# another", 0, ""}, {"A", "twice", 1, "2"}, {"A", "more", 1, "yes"}, {"A", "last", 1, "abc"}, {"A", "before", 0, ""}, {"[B] junk", "x", 1, "1"}, {"B", "x", 0, ""}, {"broken", "y", 0, ""}, {"[broken", "y", 0, ""}, {"a", "key", 0, ""}};
    for (const Case &c : cases) {
        std::string v = "untouched";
        EXPECT_EQ(ini.ReadString(c.section, c.key, v), c.found) << c.section << " " << c.key;
        EXPECT_EQ(v, c.found ? c.value : "untouched") << c.key;
    }
    // Nine keys in A: the seven of the first block, with twice counted once, plus more and last
    // from the second [A]. −1 means the section does not exist.
    EXPECT_EQ(ini.CountEntries("A"), 9);
    EXPECT_EQ(ini.CountEntries("nothing"), -1);
    std::vector<std::string> keys;
    for (const IniEntry *e = ini.FirstEntry("A"); e; e = ini.NextEntry())
        keys.push_back(e->key);
    // Iteration follows file order, and the repeated key sits where it first appeared.
    EXPECT_EQ(keys, (std::vector<std::string>{"key", "spaced", "trail", "cmd", "empty", "blanks", "twice", "more", "last"}));
    // Every line the reader does not understand is written back as it stands and where it
    // stood; a value that holds "=" comes back whole. Only the second "[A]" header and the
    // first of the repeated keys are merged away.
    ini.WriteString("A", "key", "changed");
    ini.WriteString("C", "new", "1");
    // Commit returns 0 on success. Entries are rewritten as "key = value" with one space on each
    // side, an empty value as "key =", and the last line gets its newline.
    ASSERT_EQ(ini.Commit(), 0);
    EXPECT_EQ(readFile(dir.path / "t.ini"), "before = kept\n"
                                            "[A]\n"
                                            "key = changed\n"
                                            "spaced = value\n"
                                            "trail = value  \n"
                                            "cmd = grep --color=auto\n"
                                            "empty =\n"
                                            "blanks =\n"
                                            "oops\n"
                                            "; a comment\n"
                                            "# another = 1\n"
                                            "\n"
                                            "twice = 2\n"
                                            "more = yes\n"
                                            "last = abc\n"
                                            "[B] junk\n"
                                            "x = 1\n"
                                            "[broken\n"
                                            "y = 2\n"
                                            "[C]\n"
                                            "new = 1\n");
}

TEST(IniFile, CommentsAndLeadingLinesSurvive)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "top = 1\n; head\n[S]\na = 1\n; note\n\n b = indented\nc = 3\n; last");
    {
        // No Commit call: the changes are written when the object is destroyed at the end of the
        // block.
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteString("S", "a", "2");
        ini.WriteString("T", "z", "9");
    }
    // The indented line, the blank line and the comments stay where they were. The new section [T]
    // is added after "; last", which gains a newline.
    EXPECT_EQ(readFile(dir.path / "t.ini"),
              "top = 1\n; head\n[S]\na = 2\n; note\n\n b = indented\nc = 3\n; last\n[T]\nz = 9\n");
}

// What is not a settings file is not read, never replaced, and Refusal() says why.
TEST(IniFile, OnlyARegularTextFileUpToTheCapIsRead)
{
    TempDir dir;
    std::string random;
    unsigned seed = 7;
    // A fixed seed gives the same 43,000 bytes on every run.
    for (int i = 0; i < 43000; i++) {
        seed = seed * 1103515245u + 12345u;
        random += (char)(seed >> 16);
    }
    struct Case {
        const char *name;
        std::function<void(const fs::path &)> make;
        const char *reason;
    };
    // For the big case, the 4-byte header plus INI_MAX_BYTES semicolons is 4 bytes over the cap.
    // For the nul case, the length 12 keeps the NUL byte and the "b\n" after it.
    const Case cases[] = {
        {"fifo", [](const fs::path &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
        {"zero", [](const fs::path &p) { fs::create_symlink("/dev/zero", p); }, "is not a regular file"},
        {"folder", [](const fs::path &p) { fs::create_directory(p); }, "is not a regular file"},
        {"big", [](const fs::path &p) { writeFile(p, "[S]\n" + std::string(INI_MAX_BYTES, ';')); }, "is larger than 1 MiB"},
        {"random", [&](const fs::path &p) { writeFile(p, random); }, "is not a text file"},
        {"nul", [](const fs::path &p) { writeFile(p, std::string("[S]\nk = a\0b\n", 12)); }, "is not a text file"},
    };
    for (const Case &c : cases) {
        fs::path file = dir.path / (std::string(c.name) + ".ini");
        c.make(file);
        // Only a regular file is read for comparison: a FIFO would block, and /dev/zero never
        // ends.
        std::string before = fs::is_regular_file(file) ? readFile(file) : "";
        // The object is held by a pointer, so its destructor can be run inside a stderr capture.
        auto ini_ = std::make_unique<IniFile>(c.name, dir.path.string(), 1);
        IniFile &ini = *ini_;
        EXPECT_FALSE(ini.IsLoaded()) << c.name;
        EXPECT_NE(ini.Refusal().find(c.reason), std::string::npos) << c.name << ": " << ini.Refusal();
        EXPECT_NE(ini.Refusal().find(file.string()), std::string::npos) << ini.Refusal();
        ini.WriteString("S", "k", "v");
        // A failed commit writes to stderr; the capture keeps that out of the test output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ini.Commit(), -1) << c.name;
        testing::internal::GetCapturedStderr();
        // A commit refused for this reason reports the same text that Refusal gave when the file
        // was read.
        EXPECT_EQ(ini.LastError(), ini.Refusal()) << c.name;
        // Each special file must still be what it was: the link, the FIFO and the folder are not
        // replaced by a written file.
        if (std::string(c.name) == "zero") {
            EXPECT_TRUE(fs::is_symlink(file));
        } else if (std::string(c.name) == "fifo") {
            EXPECT_TRUE(fs::is_fifo(file));
        } else if (std::string(c.name) == "folder") {
            EXPECT_TRUE(fs::is_directory(file));
        } else {
            EXPECT_EQ(readFile(file), before) << c.name;
        }
        testing::internal::CaptureStderr();  // the destructor tries once more
        ini_.reset();
        testing::internal::GetCapturedStderr();
    }
    // At the cap the file is read.
    writeFile(dir.path / "cap.ini", "[S]\nk = v\n" + std::string(INI_MAX_BYTES - 10, ';'));
    IniFile atCap("cap", dir.path.string(), 1);
    EXPECT_TRUE(atCap.IsLoaded());
    EXPECT_EQ(atCap.Refusal(), "");
}

// Numbers of the range table: an invalid one keeps the caller's default, and the note
// handler hears of it once.
TEST(IniFile, NumbersOutOfTheirRangeKeepTheDefault)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[N]\nfont = -30\nok = 12\nhuge = 99999999999999999999\n"
                                  "word = abc\nmargin = 7.5\nfine = 0.25\nnan = nan\n"
                                  "[ANY]\na = 3\nb = 300\nword = abc\n[FREE]\nx = -30\nword = abc\n"
                                  "empty =\nlead = 7 px\nfword = abc\n");
    // Each entry gives a section, a key, and the lowest and highest value allowed; the key "*"
    // covers every key of ANY. FREE has no entry, so its numbers are not range-checked.
    static const IniRange ranges[] = {{"N", "font", 4, 72}, {"N", "ok", 4, 72}, {"N", "huge", 4, 72}, {"N", "word", 4, 72}, {"N", "margin", 0, 4.25}, {"N", "fine", 0, 4.25}, {"N", "nan", 0, 4.25}, {"ANY", "*", 0, 255}};
    IniFile ini("t", dir.path.string(), 1);
    ini.SetRanges(ranges, sizeof ranges / sizeof ranges[0]);
    std::vector<std::string> notes;
    ini.SetNoteHandler([&](const std::string &n) { notes.push_back(n); });
    struct Case {
        const char *section, *key;
        int found, value;
    };
    // −30 and the overflowing huge fall outside 4 to 72, and 300 is over 255, so they keep 12.
    // FREE x has no range and gives −30. "7 px" gives its leading 7.
    const Case ints[] = {{"N", "font", 0, 12}, {"N", "ok", 1, 12}, {"N", "huge", 0, 12}, {"N", "word", 0, 12}, {"ANY", "a", 1, 3}, {"ANY", "b", 0, 12}, {"FREE", "x", 1, -30}, {"ANY", "word", 0, 12}, {"FREE", "word", 0, 12}, {"FREE", "empty", 0, 12}, {"FREE", "lead", 1, 7}};
    for (const Case &c : ints) {
        int v = 12;
        // The int and the long of each key are read in turn. The notes below show that the second
        // read of a bad key adds no second note.
        EXPECT_EQ(ini.ReadInt(c.section, c.key, v), c.found) << c.key;
        EXPECT_EQ(v, c.value) << c.key;
        long l = 12;
        EXPECT_EQ(ini.ReadLong(c.section, c.key, l), c.found) << c.key;
        EXPECT_EQ(l, c.value) << c.key;
    }
    const struct {
        const char *key;
        int found;
        float value;
        const char *section = "N";
    } floats[] = {{"margin", 0, 0.5f}, {"fine", 1, 0.25f}, {"nan", 0, 0.5f}, {"fword", 0, 0.5f, "FREE"}};
    for (const auto &c : floats) {
        float f = 0.5f;
        EXPECT_EQ(ini.ReadFloat(c.section, c.key, f), c.found) << c.key;
        EXPECT_FLOAT_EQ(f, c.value) << c.key;
    }
    // Once per key, however often it is read.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Setting N font = -30 is not a number from 4 to 72: its default is used",
                         "Setting N huge = 99999999999999999999 is not a number from 4 to 72: its default is used",
                         "Setting N word = abc is not a number from 4 to 72: its default is used",
                         "Setting ANY b = 300 is not a number from 0 to 255: its default is used",
                         "Setting ANY word = abc is not a number from 0 to 255: its default is used",
                         "Setting FREE word = abc is not a number: its default is used",
                         "Setting FREE empty =  is not a number: its default is used",
                         "Setting N margin = 7.5 is not a number from 0 to 4.25: its default is used",
                         "Setting N nan = nan is not a number from 0 to 4.25: its default is used",
                         "Setting FREE fword = abc is not a number: its default is used"}));
    // All of them in one line, in the order they came, and then no more.
    std::string joined;
    for (const std::string &n : notes)
        joined += (joined.empty() ? "" : "; ") + n;
    // The notes are joined with "; " in the order they were raised, and TakeNotes empties them, so
    // a second call returns "".
    EXPECT_EQ(ini.TakeNotes(), joined);
    EXPECT_EQ(ini.TakeNotes(), "");
}

// No value or key is written so that it could end its line: such a write is not stored,
// the key's old entry goes, and a note (control characters escaped) says so once; what
// can be read back as written is stored as before.
TEST(IniFile, NothingWrittenCanEndItsLine)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[PAST_PROJECTS]\n0 = /old/p.vdc\n1 = /keep.vdc\n");
    IniFile ini("t", dir.path.string(), 1);
    std::vector<std::string> notes;
    ini.SetNoteHandler([&](const std::string &n) { notes.push_back(n); });
    // Written as it stands, this value would add a [SOURCEFILE] section with its own line.
    const std::string inject = "x\n[SOURCEFILE]\ntabspace = 7\ny/p.vdc";
    struct Case {
        std::string section, key, value;
        bool stored;
    };
    // Refused values hold a control character: CR, ESC, DEL, form feed or NUL. A tab is allowed.
    // Refused keys hold a newline or '=', begin with '[', ';' or '#', have a space at either end,
    // or are empty.
    const Case cases[] = {
        {"PAST_PROJECTS", "0", inject, false},
        {"S", "cr", "a\rb", false},
        {"S", "esc", "a\x1b[31mb", false},
        {"S", "del", "a\x7f", false},
        {"S", "ff", "a\fb", false},
        {"S", "nul", std::string("a\0b", 3), false},
        {"S", "x\n[SOURCEFILE]\ntabspace", "7", false},
        {"S", "a=b", "1", false},
        {"S", "[X]", "1", false},
        {"S", ";c", "1", false},
        {"S", "#c", "1", false},
        {"S", " lead", "1", false},
        {"S", "trail ", "1", false},
        {"S", "", "1", false},
        {"S", "tab", "a\tb", true},
        {"S", "empty", "", true},
        {"S", "eq", "a = b [c]", true},
    };
    for (const Case &c : cases)
        ini.WriteString(c.section, c.key, c.value);
    // The same refused write again adds no second note, so the count stays at 14, one per refused
    // case.
    ini.WriteString("PAST_PROJECTS", "0", inject);  // said once
    ASSERT_EQ(ini.Commit(), 0);
    IniFile back("t", dir.path.string(), 1);
    for (const Case &c : cases) {
        std::string v = "none";
        EXPECT_EQ(back.ReadString(c.section, c.key, v), c.stored ? 1 : 0) << c.key;
        EXPECT_EQ(v, c.stored ? c.value : "none") << c.key;
    }
    // The injected text created no section.
    EXPECT_EQ(back.CountEntries("SOURCEFILE"), -1);
    std::string keep;
    EXPECT_TRUE(back.ReadString("PAST_PROJECTS", "1", keep));
    EXPECT_EQ(keep, "/keep.vdc");
    // The refused write of key 0 removed its old entry; key 1 is untouched.
    EXPECT_EQ(readFile(dir.path / "t.ini"),
              "[PAST_PROJECTS]\n1 = /keep.vdc\n[S]\ntab = a\tb\nempty =\neq = a = b [c]\n");
    ASSERT_EQ(notes.size(), 14u);
    // Control characters in a note are written as \x plus two hex digits, so a newline shows as
    // \x0A.
    EXPECT_EQ(notes[0], "Setting PAST_PROJECTS 0 = x\\x0A[SOURCEFILE]\\x0Atabspace = 7\\x0Ay/p.vdc is not "
                        "stored: it holds a control character");
    EXPECT_EQ(notes[6], "Setting S x\\x0A[SOURCEFILE]\\x0Atabspace = 7 is not stored: its name cannot be "
                        "read back");
}

// An empty value is a setting: read as one, written as one line however often it is
// saved; a key a file holds twice is read last-wins and written back once.
TEST(IniFile, EmptyValuesAndRepeatedKeysStayOneLine)
{
    TempDir dir;
    // TEXT_BROWSER has two empty entries, HTML_BROWSER ends with an empty browser, and B repeats
    // k.
    writeFile(dir.path / "t.ini", "[TEXT_BROWSER]\ntext_browser =\ntext_browser =  \n"
                                  "[HTML_BROWSER]\nbrowser = lynx\nbrowser =\n[B]\nk = 1\nk = 2\n");
    for (int save = 0; save < 3; save++) {
        IniFile ini("t", dir.path.string(), 1);
        std::string v = "none";
        // Last wins: the empty browser line overrides lynx.
        EXPECT_EQ(ini.ReadString("HTML_BROWSER", "browser", v), 1);
        EXPECT_EQ(v, "");
        EXPECT_EQ(ini.ReadString("B", "k", v), 1);
        EXPECT_EQ(v, "2");
        // The same empty value and the same k are written, and PDF_BROWSER is added with an empty
        // value, which still counts as a setting.
        ini.WriteString("TEXT_BROWSER", "text_browser", "");
        ini.WriteString("PDF_BROWSER", "pdf_browser", "");
        ini.WriteString("B", "k", "2");
        ini.WriteString("B", "new", "3");  // a change, so that every save writes the file
        ASSERT_EQ(ini.Commit(), 0);
        EXPECT_EQ(readFile(dir.path / "t.ini"), "[TEXT_BROWSER]\ntext_browser =\n[HTML_BROWSER]\n"
                                                "browser =\n[B]\nk = 2\nnew = 3\n[PDF_BROWSER]\n"
                                                "pdf_browser =\n");
        // Appending a second [B] with new = 0 makes the next pass's write of 3 a real change. That
        // second header is merged away on each save.
        writeFile(dir.path / "t.ini", readFile(dir.path / "t.ini") + "[B]\nnew = 0\n");
    }
}

// Reload shows the file as another browser left it, with this object's own changes still
// on top; a write of a value the file now holds is no change.
TEST(IniFile, ReloadShowsTheFileWithOwnChangesOnTop)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[HTML_BROWSER]\nbrowser = lynx\n[SOURCEFILE]\ntabspace = 2\n");
    IniFile a("t", dir.path.string(), 1), b("t", dir.path.string(), 1);
    a.WriteString("HTML_BROWSER", "browser", "firefox");
    ASSERT_EQ(a.Commit(), 0);
    b.WriteInt("SOURCEFILE", "tabspace", 4);
    // b's unsaved tabspace 4 must survive the reload, and a's committed browser must appear.
    ASSERT_EQ(b.Reload(), 0);
    std::string v;
    int tab = 0;
    EXPECT_TRUE(b.ReadString("HTML_BROWSER", "browser", v));
    EXPECT_EQ(v, "firefox");
    EXPECT_TRUE(b.ReadInt("SOURCEFILE", "tabspace", tab));
    EXPECT_EQ(tab, 4);
    // The reloaded file already holds firefox, so this write changes nothing; only tabspace
    // reaches the file.
    b.WriteString("HTML_BROWSER", "browser", "firefox");
    ASSERT_EQ(b.Commit(), 0);
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[HTML_BROWSER]\nbrowser = firefox\n[SOURCEFILE]\ntabspace = 4\n");
    // A file refused now leaves the view as it was.
    fs::remove(dir.path / "t.ini");
    ASSERT_EQ(mkfifo((dir.path / "t.ini").c_str(), 0600), 0);
    // A FIFO is refused on reload, and b's view stays as it was.
    EXPECT_EQ(b.Reload(), -1);
    EXPECT_TRUE(b.ReadString("HTML_BROWSER", "browser", v));
    EXPECT_EQ(v, "firefox");
}

// A commit that keeps failing says so on standard error once, escaped; a new failure is
// said again.
TEST(IniFile, AFailureIsSaidOnce)
{
    TempDir dir;
    // The folder name holds control bytes that must reach stderr only in escaped form.
    const fs::path folder = dir.path / "a\x1b]2;x\x07";
    // A regular file where the folder should be makes every commit fail.
    writeFile(folder, "");  // a file where the folder should be
    testing::internal::CaptureStderr();
    {
        IniFile ini("t", folder.string(), 1);
        for (int i = 0; i < 5; i++) {
            ini.WriteInt("S", "k", i);
            EXPECT_EQ(ini.Commit(), -1);
        }
    }  // and the destructor's commit
    std::string err = testing::internal::GetCapturedStderr();
    // Five failed commits and the destructor's attempt print one line in all.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("a\\x1B]2;x\\x07/t.ini"), std::string::npos) << err;
    // No raw ESC byte reaches stderr.
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
}

TEST(IniFile, LongLinesAreReadWhole)
{
    TempDir dir;
    std::string longValue(100000, 'x');
    longValue += "end";
    // The value is 100,003 characters. The next line must still be read as a separate entry, so
    // the count is 2.
    writeFile(dir.path / "t.ini", "[S]\nk = " + longValue + "\nnext = 1\n");
    IniFile ini("t", dir.path.string(), 1);
    std::string v;
    ASSERT_TRUE(ini.ReadString("S", "k", v));
    EXPECT_EQ(v, longValue);
    EXPECT_EQ(ini.CountEntries("S"), 2);
}

TEST(IniFile, TypedValues)
{
    TempDir dir;
    {
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteInt("N", "int", -42);
        ini.WriteLong("N", "long", 1234567890123L);
        ini.WriteFloat("N", "float", 1.1f);
        ini.WriteString("N", "junk", "12abc");
        ini.WriteString("N", "word", "abc");
        ini.WriteFixed("N", "margin", 0.5, 2);
    }
    // The float is written with three decimals. WriteFixed uses the given count, 2 here.
    EXPECT_NE(readFile(dir.path / "t.ini").find("float = 1.100\n"), std::string::npos);
    EXPECT_NE(readFile(dir.path / "t.ini").find("margin = 0.50\n"), std::string::npos);
    IniFile ini("t", dir.path.string(), 1);
    int i = 7;
    EXPECT_TRUE(ini.ReadInt("N", "int", i));
    EXPECT_EQ(i, -42);
    long l = 0;
    EXPECT_TRUE(ini.ReadLong("N", "long", l));
    EXPECT_EQ(l, 1234567890123L);
    float f = 0;
    EXPECT_TRUE(ini.ReadFloat("N", "float", f));
    EXPECT_FLOAT_EQ(f, 1.1f);
    // A value with a leading number reads as that number, and the rest is ignored: "12abc" gives
    // 12.
    EXPECT_TRUE(ini.ReadInt("N", "junk", i));
    EXPECT_EQ(i, 12);
    // No number at all keeps the caller's value.
    EXPECT_FALSE(ini.ReadInt("N", "word", i));
    EXPECT_EQ(i, 12);
    i = 99;
    EXPECT_FALSE(ini.ReadInt("N", "missing", i));
    EXPECT_EQ(i, 99);
    // A missing float returns false, yet the caller's value comes back with three decimals:
    // 0.12345 becomes 0.123.
    f = 0.12345f;
    EXPECT_FALSE(ini.ReadFloat("N", "missing", f));
    EXPECT_FLOAT_EQ(f, 0.123f);
}

TEST(IniFile, DeleteAndIterate)
{
    TempDir dir;
    IniFile ini("t", dir.path.string(), 1);
    ini.WriteString("S", "a", "1");
    // This key begins with ';' and holds a newline, so it is not stored, and iteration sees only a
    // and b.
    ini.WriteString("S", "; note\n", "");
    ini.WriteString("S", "b", "2");
    ASSERT_EQ(ini.Commit(), 0);
    // Deleting a key or section that is not there is no change.
    ini.DeleteEntry("S", "nothing");
    ini.DeleteEntry("X", "a");
    EXPECT_FALSE(ini.IsDirty());
    std::vector<std::string> keys;
    for (const IniEntry *e = ini.FirstEntry("S"); e; e = ini.NextEntry())
        keys.push_back(e->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    ini.DeleteEntry("S", "a");
    EXPECT_TRUE(ini.IsDirty());
    ini.DeleteEntry("S", "b");
    // With both keys gone the section still exists, so the count is 0, not the −1 of an absent
    // section.
    EXPECT_EQ(ini.CountEntries("S"), 0);
    EXPECT_EQ(ini.FirstEntry("S"), nullptr);
    EXPECT_EQ(ini.FirstEntry("none"), nullptr);
}

TEST(IniFile, ResourceForm)
{
    TempDir dir;
    // In the resource form, "section.key: value" lines are read. A line with no dot, or no colon,
    // is dropped.
    writeFile(dir.path / ".res", "A.key: value\nnodot\nB.nocolon\nB.k:   v w\n");
    IniFile ini("res", dir.path.string(), 0);
    std::string v;
    EXPECT_TRUE(ini.ReadString("A", "key", v));
    EXPECT_EQ(v, "value");
    EXPECT_TRUE(ini.ReadString("B", "k", v));
    EXPECT_EQ(v, "v w");
    EXPECT_EQ(ini.CountEntries("B"), 1);
    // Text() gives the normalised form: one space after the colon, and the dropped lines are gone.
    EXPECT_EQ(ini.Text(), "A.key: value\nB.k: v w\n");
}

TEST(IniFile, WrittenPrivatelyThroughRename)
{
    TempDir dir;
    {
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteString("S", "k", "v");
    }
    struct stat st;
    ASSERT_EQ(stat((dir.path / "t.ini").c_str(), &st), 0);
    // A new settings file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    // Any other name in the folder would be a leftover temporary file.
    for (auto &e : std::filesystem::directory_iterator(dir.path))
        entries += e.path().filename() == "t.ini" ? 0 : 1;
    EXPECT_EQ(entries, 0);
}

TEST(IniFile, ReadOnlyFolderIsReportedAndKeepsTheChanges)
{
    // /proc/self takes no new files, whoever runs the test.
    std::optional<IniFile> kept(std::in_place, "t", "/proc/self", 1);
    IniFile &ini = *kept;
    EXPECT_FALSE(ini.IsLoaded());
    ini.WriteString("S", "k", "v");
    testing::internal::CaptureStderr();
    // /proc/self takes no new file, so the commit fails. The unsaved changes stay readable and
    // marked dirty, so a later commit can try again.
    EXPECT_EQ(ini.Commit(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
    EXPECT_NE(err.find("/proc/self/t.ini"), std::string::npos) << err;
    EXPECT_TRUE(ini.IsDirty());
    std::string v;
    EXPECT_TRUE(ini.ReadString("S", "k", v));
    // Root can write a 0500 folder, so this part runs only for other users.
    if (geteuid() != 0) {
        TempDir dir;
        guitest::writeFile(dir.path / "t.ini", "[S]\nk = old\n");
        IniFile mine("t", dir.path.string(), 1);
        mine.WriteString("S", "k", "new");
        chmod(dir.path.c_str(), 0500);
        testing::internal::CaptureStderr();
        EXPECT_EQ(mine.Commit(), -1);
        testing::internal::GetCapturedStderr();
        // The folder is made writable again so the temporary folder can be removed.
        chmod(dir.path.c_str(), 0700);
        EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = old\n");
    }
    // The destructor tries once more, and does not say the same failure again. The capture
    // ends here: one left open makes the next test's capture abort the program.
    testing::internal::CaptureStderr();
    // Resetting the optional runs the destructor inside the capture. The empty capture shows that
    // its repeated failure is not reported again.
    kept.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(IniFile, FailedWriteKeepsTheOldFileWhole)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[S]\nk = old\n");
    IniFile ini("t", dir.path.string(), 1);
    // The value is 256 KiB, four times the 64 KiB limit set below.
    ini.WriteString("S", "k", std::string(256 * 1024, 'n'));
    // A file-size limit makes the write fail part way, as a full disk does.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of ending
    // the process.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    int status = ini.Commit();
    std::string err = testing::internal::GetCapturedStderr();
    // The limit and the signal handler are restored before the checks, so a failed EXPECT cannot
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(status, -1);
    EXPECT_NE(err.find("settings not saved: unable to write '" + (dir.path / "t.ini").string() + "': File too large"),
              std::string::npos)
        << err;
    EXPECT_EQ(ini.LastError(), "unable to write '" + (dir.path / "t.ini").string() + "': File too large");
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = old\n");
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path))
        entries += e.path().filename() == "t.ini" ? 0 : 1;
    EXPECT_EQ(entries, 0);  // no temporary file left behind
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(ini.Commit(), 0);  // a later commit tries again
    // "[S]\n", "k = " and the final newline add 9 bytes to the 262,144-byte value.
    EXPECT_EQ(readFile(dir.path / "t.ini").size(), 256 * 1024 + 9u);
}

TEST(IniFile, ReadOnlyFileIsReplacedWholeNeverTruncated)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[S]\nk = old\n");
    // Mode 0400: replacing the file needs only a writable folder, not a writable file.
    chmod((dir.path / "t.ini").c_str(), 0400);
    {
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteString("S", "k", "new");
    }
    // The write goes through a new file renamed over the old one, which keeps its mode.
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = new\n");
    struct stat st;
    ASSERT_EQ(stat((dir.path / "t.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
}

// A settings file replaced keeps its permission bits and its group by the rule of every
// replacement, never its setuid, setgid or sticky bits; a new one is the owner's alone.
TEST(IniFile, AReplacedFileKeepsItsPermissionBitsAndGroupOnly)
{
    TempDir dir;
    // otherGroup gives a negative value when no second group is available; the group checks are
    // then skipped.
    const long group = vlktest::otherGroup();
    const struct {
        mode_t before, after;
    } cases[] = {{04755, 0755}, {02775, 0775}, {01777, 0777}, {0640, 0640}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        const fs::path file = dir.path / "t.ini";
        writeFile(file, "[S]\nk = old\n");
        if (group >= 0) {
            ASSERT_EQ(chown(file.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(group)), 0);
        }
        ASSERT_EQ(chmod(file.c_str(), c.before), 0);
        {
            IniFile ini("t", dir.path.string(), 1);
            ini.WriteString("S", "k", "new");
            EXPECT_EQ(ini.Commit(), 0) << ini.LastError();
        }
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // The mask 07777 includes the special bits, so a kept setuid bit would fail here.
        EXPECT_EQ(st.st_mode & 07777, c.after);
        if (group >= 0) {
            EXPECT_EQ(static_cast<long>(st.st_gid), group);
        }
        fs::remove(file);
    }
}

// A settings file kept as a link (its text in a folder of one's own files) is written
// where the link leads, keeping the link and the mode of the file it replaces, nothing
// left beside either; a link whose folder is gone is refused, the link kept.
TEST(IniFile, ALinkedFileIsWrittenWhereItLeads)
{
    TempDir dir;
    fs::create_directories(dir.path / "mine/sub");
    fs::create_directory(dir.path / "conf");
    writeFile(dir.path / "mine/sub/t.ini", "[S]\nk = old\nother = 1\n");
    chmod((dir.path / "mine/sub/t.ini").c_str(), 0640);
    // The link is relative, so it is resolved from the conf folder.
    fs::create_symlink("../mine/sub/t.ini", dir.path / "conf/t.ini");
    {
        IniFile ini("t", (dir.path / "conf").string(), 1);
        std::string value;
        ini.ReadString("S", "k", value);
        EXPECT_EQ(value, "old");
        ini.WriteString("S", "k", "new");
        EXPECT_EQ(ini.Commit(), 0) << ini.LastError();
        // Written uncommitted; the destructor must also write through the link, giving "newer".
        ini.WriteString("S", "k", "newer");
    }
    EXPECT_TRUE(fs::is_symlink(dir.path / "conf/t.ini"));
    EXPECT_EQ(readFile(dir.path / "mine/sub/t.ini"), "[S]\nk = newer\nother = 1\n");
    struct stat st;
    ASSERT_EQ(stat((dir.path / "mine/sub/t.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Each folder holds only its one entry, so no temporary file is left beside the link or its
    // target.
    for (const char *folder : {"conf", "mine/sub"})
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / folder), fs::directory_iterator()), 1) << folder;

    // The link leads into a folder that does not exist; the commit must refuse and must not create
    // it.
    fs::create_symlink("../gone/t.ini", dir.path / "conf/u.ini");
    testing::internal::CaptureStderr();
    {
        IniFile lost("u", (dir.path / "conf").string(), 1);
        lost.WriteString("S", "k", "v");
        EXPECT_EQ(lost.Commit(), -1);
        EXPECT_NE(lost.LastError().find("whose folder does not exist"), std::string::npos) << lost.LastError();
    }  // the destructor tries once more
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_symlink(dir.path / "conf/u.ini"));
    EXPECT_FALSE(fs::exists(dir.path / "gone"));
}

TEST(IniFile, SettingsFolderIsPrivateAndFollowsXdg)
{
    TempDir dir;
    guitest::EnvGuard xdg("XDG_CONFIG_HOME", (dir.path / "cfg").string());
    // XDG_CONFIG_HOME is absolute here, so the folder is made under it with mode 0700.
    std::string folder = iniSettingsDirectory();
    EXPECT_EQ(folder, (dir.path / "cfg" / "varnlok_c").string());
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A relative XDG_CONFIG_HOME is not used: the folder falls back to HOME/.config.
    guitest::EnvGuard relative("XDG_CONFIG_HOME", "relative/path");
    guitest::EnvGuard home("HOME", dir.path.string());
    EXPECT_EQ(iniSettingsDirectory(), (dir.path / ".config" / "varnlok_c").string());
}

TEST(IniFile, TwoWritersKeepEachOthersChanges)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[SOURCEFILE]\ntabspace = 8\n; kept\n[SOURCE_FONT]\nsource_font = 12\n");
    // Two browsers read the file at their start.
    IniFile a("t", dir.path.string(), 1), b("t", dir.path.string(), 1);
    a.WriteInt("SOURCEFILE", "tabspace", 6);
    ASSERT_EQ(a.Commit(), 0);
    // b writes back everything it holds, as the main frame does when it closes: only what
    // it changed reaches the file.
    b.WriteInt("SOURCEFILE", "tabspace", 8);
    b.WriteInt("SOURCE_FONT", "source_font", 14);
    b.WriteString("LOCATOR", "posx", "10");
    EXPECT_TRUE(b.IsDirty());
    // b's commit keeps a's tabspace 6 and adds only its own changes.
    ASSERT_EQ(b.Commit(), 0);
    // a deletes a key b added meanwhile; its view of the rest stays its own.
    a.WriteString("LOCATOR", "posx", "10");
    // Writing and then deleting the key that b added removes it from the file and leaves an empty
    // [LOCATOR] header.
    a.DeleteEntry("LOCATOR", "posx");
    ASSERT_EQ(a.Commit(), 0);
    EXPECT_EQ(readFile(dir.path / "t.ini"),
              "[SOURCEFILE]\ntabspace = 6\n; kept\n[SOURCE_FONT]\nsource_font = 14\n[LOCATOR]\n");
    int font = 0;
    a.ReadInt("SOURCE_FONT", "source_font", font);
    // a did not reload, so it still holds the font it read at its start, 12, not b's 14.
    EXPECT_EQ(font, 12);
    // A write of the value held is no change at all.
    IniFile c("t", dir.path.string(), 1);
    c.WriteInt("SOURCEFILE", "tabspace", 6);
    EXPECT_FALSE(c.IsDirty());
}

TEST(IniFile, UnreadableFileIsNeverReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    writeFile(dir.path / "t.ini", "[S]\nk = old\nother = 1\n");
    IniFile ini("t", dir.path.string(), 1);
    ini.WriteString("S", "k", "new");
    // Mode 0200: the file can be written but not read, so its current text cannot be merged, and
    // the commit refuses to replace it.
    chmod((dir.path / "t.ini").c_str(), 0200);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ini.Commit(), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(ini.LastError().find("cannot read"), std::string::npos);
    chmod((dir.path / "t.ini").c_str(), 0600);
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = old\nother = 1\n");
    // Once the file can be read again, the same pending change commits, and LastError is cleared.
    EXPECT_EQ(ini.Commit(), 0);
    EXPECT_EQ(ini.LastError(), "");
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = new\nother = 1\n");
}

TEST(IniFile, FolderInPlaceOfTheFileFailsWithItsReason)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path / "t.ini");
    IniFile ini("t", dir.path.string(), 1);
    ini.WriteString("S", "k", "v");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ini.Commit(), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(ini.LastError().find("t.ini"), std::string::npos) << ini.LastError();
    // The failed commit leaves the folder in place of the file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "t.ini"));
    testing::internal::CaptureStderr();  // the destructor tries once more
}

}  // namespace
