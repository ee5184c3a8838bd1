// inifile.h - the browser's settings file: sections of "key = value" lines held in memory,
// read whole when the object is made and written whole when it is committed or destroyed.
//
// Two text forms: the ini form ("[SECTION]" lines, then "key = value" lines) that the
// browser uses, and the resource form ("SECTION.key: value", one line per entry, in a file
// named with a leading dot). Lines of any length are read.
//
// Ini form rules on reading: the section is the whole header line (text after "]" stays
// part of it). The key is the text before the first "=" less the blanks just before it;
// when the character after "=" is a blank all blanks are skipped. Repeated keys keep the
// last value, and the key is written back once, where it first stood; repeated section
// headers merge into the first. An empty value ("key =") is a value like any other. Lines
// the browser does not understand are kept as they stand and written back at their places:
// comments (a line beginning with ";", "#" or a blank, or empty), lines before the first
// section, lines with no "=", and a header without "]" with the lines up to the next valid
// header (which belong to no section that can be read or written). Reading is linear in the
// number of lines.
//
// Only a regular text file of at most INI_MAX_BYTES is read: a FIFO, a device, a folder, a
// larger file or one holding a NUL or other control bytes (tab, line and page ends aside)
// is refused: it is not read, never replaced, and Refusal() says why.
//
// Numbers: a typed read of a text that does not start with a number (after blanks and a
// sign) leaves the caller's default in place and returns 0; so does a number outside its
// range in the range table (SetRanges), which names the numeric settings and their ranges.
// Either is noted once per key.
//
// Nothing is written that could end its line or be read back otherwise: a write whose value
// holds a control character (tab aside), or whose key could not be read back as written
// (empty, holding "=" or a control character, beginning with "[", ";", "#" or a blank,
// ending with a blank), is not stored; the key's old entry is removed and the write is
// noted once.
//
// Notes go to the note handler (SetNoteHandler) as they happen, and are kept until
// TakeNotes gives them all in one line. Names and values in notes and in the messages on
// standard error show control characters escaped ("\x0A").
//
// Sections and keys are found by exact, case-sensitive comparison. Callers pass section
// names without brackets; the ini form adds them. Reads that find nothing leave the
// caller's variable untouched and return 0. Numbers are written and read in the C locale
// whatever locale the toolkit set ("%d", "%ld", "%.3f").
//
// Writing: the object keeps the changes made through it (writes of a new value, deletes)
// since it was loaded or last committed; a write of the value already held is no change.
// Commit (and the destructor, when something changed) takes the folder's lock, reads the
// file as it is on disk now, applies those changes alone to it, writes the result to a
// temporary file in the same folder, flushes it and renames it over the old file, whose
// mode it keeps (a new file: 0600; runtime/whole.h). A file kept as a link is written
// where the link leads, the link kept, when runtime/lnk.h's rule follows it (else "unable
// to replace '<file>': <reason>"). So two browsers that share the file keep each other's changes:
// each writes only what it changed itself. What the object holds is not read anew: it
// stays this object's view until Reload. A failed write ("unable to write '<file>':
// <reason>"; or a file that exists but cannot be read, which is never replaced) is
// reported in LastError() and on standard error, there once until a
// commit succeeds or fails otherwise; the old file stays whole and the object stays dirty,
// so a later commit tries again.
#ifndef VLK_GUI_INIFILE_H
#define VLK_GUI_INIFILE_H

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct IniEntry {
    std::string key;
    std::string value;
    bool verbatim = false;  // a line kept as it stands: no entry that can be read
};

enum { INI_MAX_BYTES = 1 << 20 };

// One numeric setting and its range; key "*" stands for every key of the section.
struct IniRange {
    const char *section;
    const char *key;
    double low, high;
};

class IniFile {
public:
    // name "base.ext" or "base" (extension ".ini"); ini form: directory/base.ext, or
    // base.ext when directory is empty; resource form: directory/.base, or .base.
    IniFile(const std::string &name, const std::string &directory, int iniMode);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    int IsLoaded() const { return loaded; }
    // Why the file was not read though it is there (empty when read or missing).
    const std::string &Refusal() const { return refusal; }
    int IsDirty() const { return dirty; }
    const std::string &Path() const { return path; }

    // 0 when written or nothing changed; -1 when the file could not be written (reported).
    int Commit();
    // Why the last commit failed; empty after one that succeeded.
    const std::string &LastError() const { return lastError; }
    // Reads the file as it is on disk now, with this object's changes not yet committed
    // applied over it, and holds that; 0, or -1 (nothing changed) when the file is refused.
    int Reload();

    void WriteString(const std::string &section, const std::string &key, const std::string &text);
    void WriteInt(const std::string &section, const std::string &key, int value);
    void WriteLong(const std::string &section, const std::string &key, long value);
    void WriteFloat(const std::string &section, const std::string &key, float value);
    // Stores value with the given number of decimals ("%1.2f" for 2).
    void WriteFixed(const std::string &section, const std::string &key, double value, int decimals);

    // 1 found (out replaced), 0 not (out untouched).
    int ReadString(const std::string &section, const std::string &key, std::string &out) const;
    // A stored number converts by the C library's rules (its leading digits); a text that
    // is no number is not read (see above). ReadFloat rounds a value it leaves in place to
    // three decimals, as the format-then-read-over scheme of the file always did.
    int ReadInt(const std::string &section, const std::string &key, int &value) const;
    int ReadLong(const std::string &section, const std::string &key, long &value) const;
    int ReadFloat(const std::string &section, const std::string &key, float &value) const;

    // Removes the entry when it exists (sets dirty); sections are never removed.
    void DeleteEntry(const std::string &section, const std::string &key);
    // Entries that are no comment entries; -1 when the section does not exist.
    int CountEntries(const std::string &section) const;
    // Iteration over the non-comment entries of one section; null at the end.
    const IniEntry *FirstEntry(const std::string &section);
    const IniEntry *NextEntry();

    // The text of the whole file as Commit writes it.
    std::string Text() const;

    // The numeric settings that reads check; the table outlives the object.
    void SetRanges(const IniRange *table, size_t count)
    {
        ranges = table;
        rangeCount = count;
    }
    // Receives the text of each note (a value not read, a write not stored) once.
    void SetNoteHandler(std::function<void(const std::string &)> handler) { onNote = std::move(handler); }
    // The notes not yet taken, joined by "; " in the order they came; "" when none.
    std::string TakeNotes();

private:
    struct Section {
        std::string name;      // as stored; empty for the lines before the first header
        bool readable = true;  // false: lines before the first header, or a header without "]"
        std::vector<IniEntry> entries;
        std::unordered_map<std::string, size_t> index;  // key -> entry; verbatim lines not
    };

    // One change made through this object: a write (deleted false) or a delete.
    struct Change {
        std::string section, key, value;
        bool deleted = false;
    };

    std::string path;
    int iniMode;
    int loaded = 0;
    int dirty = 0;
    bool loading = false;  // the loaders' writes are no changes
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> sectionIndex;  // stored name -> readable section
    std::vector<Change> changes;
    std::string lastError;
    std::string said;  // the failure last said on standard error
    std::string refusal;
    const IniRange *ranges = nullptr;
    size_t rangeCount = 0;
    std::function<void(const std::string &)> onNote;
    mutable std::set<std::string> noted;
    mutable std::vector<std::string> pendingNotes;
    int cursorSection = -1;
    size_t cursorEntry = 0;

    IniFile(int iniMode, const std::string &path);  // loads path as it is (Commit's merge)
    void Record(const std::string &section, const std::string &key, const std::string &value,
                bool deleted);

    std::string StoredName(const std::string &section) const;
    const Section *Find(const std::string &section) const;
    Section *Find(const std::string &section);
    const IniEntry *FindEntry(const std::string &section, const std::string &key) const;
    Section &AddSection(const std::string &stored, bool readable);
    void AddVerbatim(Section &s, const std::string &line);
    // 1 read into text, 0 no file, -1 refused (refusal says why).
    int ReadWhole(std::string &text);
    int LoadIni();
    int LoadResource();
    // Whether a number read from section/key is one and in its range; a note when not.
    bool Accept(const std::string &section, const std::string &key, const std::string &text,
                bool number, double value) const;
    // Why a write cannot be stored; "" when it can.
    std::string Unstorable(const std::string &section, const std::string &key,
                           const std::string &text) const;
    void Note(const std::string &once, const std::string &text) const;
    void SayFailure();
};

// True for a comment entry's key: it begins with ";", a blank, a line end or "#".
bool iniIsComment(const std::string &key);

// The folder of the browser's settings: $XDG_CONFIG_HOME/varnlok_c, or ~/.config/varnlok_c
// when XDG_CONFIG_HOME is unset, empty or relative. Creates missing folders with mode 0700
// (a failure is reported on standard error; the settings then live in memory only).
std::string iniSettingsDirectory();

// Conversions by the C library's rules, independent of the process locale.
long iniToLong(const std::string &text);
double iniToDouble(const std::string &text);
std::string iniFormatFixed(double value, int decimals);

#endif
