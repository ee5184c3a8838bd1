// inifile.cpp - the settings file: reading both text forms, typed values, safe writing.
#include "guicore/inifile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "runtime/fil.h"
#include "runtime/lnk.h"
#include "runtime/shown.h"
#include "runtime/whole.h"

namespace {

bool ini_isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one line of any length; false at the end of the file. The line end is kept
// apart: ended tells whether a "\n" closed the line ("\r\n" counts as one line end).
bool ini_readLine(std::istream &in, std::string &line, bool &ended)
{
    line.clear();
    if (!std::getline(in, line)) {
        ended = false;
        return false;
    }
    ended = !in.eof();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Splits "key = value"; false when the line is no entry.
bool ini_splitAssignment(const std::string &line, std::string &key, std::string &value)
{
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    size_t end = eq;
    while (end > 0 && ini_isBlank(line[end - 1]))
        end--;
    size_t v = eq + 1;
    if (v < line.size() && ini_isBlank(line[v]))
        while (v < line.size() && ini_isBlank(line[v]))
            v++;
    key = line.substr(0, end);
    value = line.substr(v);
    return true;
}

const char *ini_skipToNumber(const char *p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    if (*p == '+' && p[1] != '-')
        p++;
    return p;
}

// A control character that could end a line or act on a terminal; tab ends nothing.
bool ini_hasControl(const std::string &text)
{
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

// Whether text holds a number where a reader starts one: blanks, a sign, then digits (or
// the words of a floating number); what follows the number is not looked at.
bool ini_isNumber(const std::string &text, bool floating)
{
    const char *p = ini_skipToNumber(text.c_str());
    const char *last = p + strlen(p);
    if (floating) {
        double d = 0;
        auto r = std::from_chars(p, last, d, std::chars_format::general);
        return r.ec != std::errc::invalid_argument;
    }
    long l = 0;
    auto r = std::from_chars(p, last, l, 10);
    return r.ec != std::errc::invalid_argument;
}

int ini_mkdir(const std::string &dir)
{
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST)
        return 0;
    return -1;
}

}  // namespace

bool iniIsComment(const std::string &key)
{
    return !key.empty() && (key[0] == ';' || key[0] == ' ' || key[0] == '\t' || key[0] == '\n' ||
                            key[0] == '\r' || key[0] == '#');
}

long iniToLong(const std::string &text)
{
    const char *p = ini_skipToNumber(text.c_str());
    long value = 0;
    auto [end, ec] = std::from_chars(p, p + strlen(p), value, 10);
    (void)end;
    if (ec == std::errc::result_out_of_range)
        return *p == '-' ? LONG_MIN : LONG_MAX;
    if (ec != std::errc())
        return 0;
    return value;
}

double iniToDouble(const std::string &text)
{
    const char *p = ini_skipToNumber(text.c_str());
    double value = 0;
    auto [end, ec] = std::from_chars(p, p + strlen(p), value, std::chars_format::general);
    (void)end;
    if (ec == std::errc::result_out_of_range)
        return *p == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc())
        return 0;
    return value;
}

std::string iniFormatFixed(double value, int decimals)
{
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   decimals);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::string iniSettingsDirectory()
{
    std::string base;
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char *home = getenv("HOME");
        if (!home || !*home) {
            struct passwd *pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string dir = base + "/varnlok_c";
    // Missing parents are made one level at a time, each private to the user.
    for (size_t at = 1; at != std::string::npos; at = dir.find('/', at + 1)) {
        std::string part = dir.substr(0, at);
        struct stat st;
        if (!part.empty() && stat(part.c_str(), &st) != 0 && ini_mkdir(part) != 0)
            break;
    }
    if (ini_mkdir(dir) != 0)
        fprintf(stderr, "varnlok_c: cannot create the settings folder %s: %s\n", dir.c_str(),
                strerror(errno));
    return dir;
}

IniFile::IniFile(const std::string &name, const std::string &directory, int mode)
    : iniMode(mode)
{
    std::string base = name;
    std::string extension = ".ini";
    size_t dot = name.find('.');
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
    if (iniMode)
        path = directory.empty() ? base + extension : directory + "/" + base + extension;
    else
        path = directory.empty() ? "." + base : directory + "/." + base;
    loading = true;
    loaded = iniMode ? LoadIni() : LoadResource();
    loading = false;
    dirty = 0;
}

IniFile::IniFile(int mode, const std::string &fullPath) : path(fullPath), iniMode(mode)
{
    loading = true;
    loaded = iniMode ? LoadIni() : LoadResource();
    loading = false;
    dirty = 0;
}

void IniFile::Record(const std::string &section, const std::string &key, const std::string &value,
                     bool deleted)
{
    dirty = 1;
    if (loading)
        return;
    // The latest change of a key stands for all of its earlier ones.
    for (size_t i = 0; i < changes.size(); i++)
        if (changes[i].section == section && changes[i].key == key) {
            changes.erase(changes.begin() + (long)i);
            break;
        }
    changes.push_back(Change{section, key, value, deleted});
}

IniFile::~IniFile()
{
    if (dirty)
        Commit();
}

std::string IniFile::StoredName(const std::string &section) const
{
    if (iniMode && (section.empty() || section[0] != '['))
        return "[" + section + "]";
    return section;
}

const IniFile::Section *IniFile::Find(const std::string &section) const
{
    auto at = sectionIndex.find(StoredName(section));
    return at == sectionIndex.end() ? nullptr : &sections[at->second];
}

IniFile::Section *IniFile::Find(const std::string &section)
{
    return const_cast<Section *>(static_cast<const IniFile *>(this)->Find(section));
}

const IniEntry *IniFile::FindEntry(const std::string &section, const std::string &key) const
{
    const Section *s = Find(section);
    if (!s)
        return nullptr;
    auto at = s->index.find(key);
    return at == s->index.end() ? nullptr : &s->entries[at->second];
}

IniFile::Section &IniFile::AddSection(const std::string &stored, bool readable)
{
    if (readable) {
        auto at = sectionIndex.find(stored);
        if (at != sectionIndex.end())
            return sections[at->second];
        sectionIndex[stored] = sections.size();
    }
    sections.push_back(Section{stored, readable, {}, {}});
    return sections.back();
}

void IniFile::AddVerbatim(Section &s, const std::string &line)
{
    IniEntry e{line, "", true};
    s.entries.push_back(std::move(e));
}

int IniFile::ReadWhole(std::string &text)
{
    text.clear();
    // Only a regular file: a FIFO in the file's place is seen, not waited on.
    int fd;
    struct stat st;
    int status = wholeOpenRegular(path.c_str(), &fd, &st, nullptr);
    if (status == WHOLE_KIND) {
        refusal = path + " is not a regular file";
        return -1;
    }
    if (status != 0) {
        // No file, or a path that cannot hold one: nothing to read and nothing to lose;
        // a save then says why it fails.
        if (errno == ENOENT || errno == ENOTDIR)
            return 0;
        refusal = "cannot read " + path + ": " + strerror(errno);
        return -1;
    }
    std::string tooBig = path + " is larger than " + std::to_string(INI_MAX_BYTES / (1 << 20)) + " MiB";
    if (st.st_size > INI_MAX_BYTES) {
        close(fd);
        refusal = tooBig;
        return -1;
    }
    // One byte more than the cap tells a file that grew since fstat.
    text.resize((size_t)INI_MAX_BYTES + 1);
    size_t done = 0;
    if (wholeRead(fd, text.data(), text.size(), &done) == WHOLE_READ) {
        refusal = "cannot read " + path + ": " + strerror(errno);
        close(fd);
        text.clear();
        return -1;
    }
    close(fd);
    text.resize(done);
    if (done > (size_t)INI_MAX_BYTES) {
        refusal = tooBig;
        text.clear();
        return -1;
    }
    for (unsigned char c : text)
        if (c == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') ||
            c == 0x7f) {
            refusal = path + " is not a text file";
            text.clear();
            return -1;
        }
    return 1;
}

int IniFile::LoadIni()
{
    std::string text;
    int status = ReadWhole(text);
    if (status <= 0)
        return 0;
    Section *current = nullptr;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            bool valid = line.find(']') != std::string::npos;
            current = &AddSection(line, valid);
            if (!valid)
                AddVerbatim(*current, line);
            continue;
        }
        if (!current)
            current = &AddSection("", false);
        std::string key, value;
        if (!current->readable || line.empty() || line[0] == ';' || line[0] == '#' ||
            ini_isBlank(line[0]) || !ini_splitAssignment(line, key, value)) {
            AddVerbatim(*current, line);
            continue;
        }
        auto found = current->index.find(key);
        if (found != current->index.end()) {
            current->entries[found->second].value = value;
        } else {
            current->index[key] = current->entries.size();
            current->entries.push_back(IniEntry{key, value});
        }
    }
    return 1;
}

int IniFile::LoadResource()
{
    std::string text;
    if (ReadWhole(text) <= 0)
        return 0;
    std::istringstream in(text);
    std::string line;
    bool ended;
    while (ini_readLine(in, line, ended)) {
        size_t dot = line.find('.');
        if (dot == std::string::npos)
            continue;
        size_t colon = line.find(':', dot + 1);
        if (colon == std::string::npos)
            continue;
        size_t v = colon + 1;
        while (v < line.size() && ini_isBlank(line[v]))
            v++;
        WriteString(line.substr(0, dot), line.substr(dot + 1, colon - dot - 1), line.substr(v));
    }
    return 1;
}

std::string IniFile::Unstorable(const std::string &section, const std::string &key,
                                const std::string &text) const
{
    if (ini_hasControl(text))
        return "it holds a control character";
    bool badName = ini_hasControl(section) || ini_hasControl(key) || key.empty();
    if (iniMode && !badName)
        badName = key.find('=') != std::string::npos || key[0] == '[' || key[0] == ';' ||
                  key[0] == '#' || ini_isBlank(key[0]) || ini_isBlank(key.back());
    if (!iniMode && !badName)
        badName = section.find('.') != std::string::npos || key.find(':') != std::string::npos;
    return badName ? "its name cannot be read back" : "";
}

void IniFile::Note(const std::string &once, const std::string &text) const
{
    if (!noted.insert(once).second)
        return;
    pendingNotes.push_back(text);
    if (onNote)
        onNote(text);
}

std::string IniFile::TakeNotes()
{
    std::string line;
    for (const std::string &note : pendingNotes)
        line += (line.empty() ? "" : "; ") + note;
    pendingNotes.clear();
    return line;
}

void IniFile::WriteString(const std::string &section, const std::string &key,
                          const std::string &text)
{
    if (!loading) {
        std::string why = Unstorable(section, key, text);
        if (!why.empty()) {
            // What is left of the key's old value would stand for a value it no longer
            // has: the entry goes, and the note says why.
            Note("w\n" + section + "\n" + key + "\n" + text,
                 "Setting " + strShown(section) + " " + strShown(key) + " = " + strShown(text) +
                     " is not stored: " + why);
            DeleteEntry(section, key);
            return;
        }
    }
    Section *s = &AddSection(StoredName(section), true);
    auto at = s->index.find(key);
    if (at != s->index.end()) {
        IniEntry &e = s->entries[at->second];
        if (e.value == text)
            return;
        e.value = text;
        Record(s->name, key, text, false);
        return;
    }
    s->index[key] = s->entries.size();
    s->entries.push_back(IniEntry{key, text});
    Record(s->name, key, text, false);
}

void IniFile::WriteInt(const std::string &section, const std::string &key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteLong(const std::string &section, const std::string &key, long value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteFloat(const std::string &section, const std::string &key, float value)
{
    WriteString(section, key, iniFormatFixed(value, 3));
}

void IniFile::WriteFixed(const std::string &section, const std::string &key, double value,
                         int decimals)
{
    WriteString(section, key, iniFormatFixed(value, decimals));
}

int IniFile::ReadString(const std::string &section, const std::string &key,
                        std::string &out) const
{
    const IniEntry *e = FindEntry(section, key);
    if (!e)
        return 0;
    out = e->value;
    return 1;
}

bool IniFile::Accept(const std::string &section, const std::string &key, const std::string &text,
                     bool number, double value) const
{
    std::string bare = section.size() >= 2 && section[0] == '[' && section.back() == ']'
                           ? section.substr(1, section.size() - 2)
                           : section;
    const IniRange *range = nullptr;
    for (size_t i = 0; i < rangeCount && !range; i++)
        if (bare == ranges[i].section && (strcmp(ranges[i].key, "*") == 0 || key == ranges[i].key))
            range = &ranges[i];
    if (number && (!range || (value >= range->low && value <= range->high)))
        return true;
    std::string what = "a number";
    if (range) {
        char span[80];
        snprintf(span, sizeof span, " from %g to %g", range->low, range->high);
        what += span;
    }
    Note("r\n" + bare + "\n" + key, "Setting " + strShown(bare) + " " + strShown(key) + " = " +
                                        strShown(text) + " is not " + what +
                                        ": its default is used");
    return false;
}

int IniFile::ReadInt(const std::string &section, const std::string &key, int &value) const
{
    long v = value;
    int found = ReadLong(section, key, v);
    if (found)
        value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN
                                                    : (int)v;
    return found;
}

int IniFile::ReadLong(const std::string &section, const std::string &key, long &value) const
{
    std::string text;
    if (!ReadString(section, key, text))
        return 0;
    long read = iniToLong(text);
    if (!Accept(section, key, text, ini_isNumber(text, false), (double)read))
        return 0;
    value = read;
    return 1;
}

int IniFile::ReadFloat(const std::string &section, const std::string &key, float &value) const
{
    std::string text = iniFormatFixed(value, 3);
    int found = ReadString(section, key, text);
    float read = (float)iniToDouble(text);
    if (found && !Accept(section, key, text, ini_isNumber(text, true), read)) {
        found = 0;
        read = (float)iniToDouble(iniFormatFixed(value, 3));
    }
    value = read;
    return found;
}

void IniFile::DeleteEntry(const std::string &section, const std::string &key)
{
    Section *s = Find(section);
    if (!s)
        return;
    auto at = s->index.find(key);
    if (at == s->index.end())
        return;
    s->entries.erase(s->entries.begin() + (long)at->second);
    s->index.clear();
    for (size_t i = 0; i < s->entries.size(); i++)
        if (!s->entries[i].verbatim)
            s->index[s->entries[i].key] = i;
    Record(s->name, key, "", true);
    cursorSection = -1;
}

int IniFile::CountEntries(const std::string &section) const
{
    const Section *s = Find(section);
    if (!s)
        return -1;
    int n = 0;
    for (const IniEntry &e : s->entries)
        if (!e.verbatim && !iniIsComment(e.key))
            n++;
    return n;
}

const IniEntry *IniFile::FirstEntry(const std::string &section)
{
    const Section *s = Find(section);
    cursorSection = s ? (int)(s - sections.data()) : -1;
    cursorEntry = 0;
    return s ? NextEntry() : nullptr;
}

const IniEntry *IniFile::NextEntry()
{
    if (cursorSection < 0 || cursorSection >= (int)sections.size())
        return nullptr;
    const std::vector<IniEntry> &entries = sections[(size_t)cursorSection].entries;
    while (cursorEntry < entries.size()) {
        const IniEntry &e = entries[cursorEntry++];
        if (!e.verbatim && !iniIsComment(e.key))
            return &e;
    }
    return nullptr;
}

std::string IniFile::Text() const
{
    std::string text;
    for (const Section &s : sections) {
        if (iniMode) {
            // The lines before the first header, and a header without "]", which is kept
            // among its own lines.
            if (s.readable)
                text += s.name + "\n";
            for (const IniEntry &e : s.entries) {
                if (e.verbatim) {
                    text += e.key + "\n";
                } else if (iniIsComment(e.key) && e.value.empty()) {
                    text += e.key;
                    // A comment read from a last line without line end would glue the next
                    // section header onto it.
                    if (e.key.empty() || e.key.back() != '\n')
                        text += "\n";
                } else {
                    text += e.key + (e.value.empty() ? " =" : " = ") + e.value + "\n";
                }
            }
        } else {
            for (const IniEntry &e : s.entries)
                text += s.name + "." + e.key + ": " + e.value + "\n";
        }
    }
    return text;
}

namespace {

// Holds the settings folder's lock for a read-modify-write of a file in it. A folder that
// cannot be locked is written unlocked: the merge is still right unless two commits meet.
class IniFolderLock {
public:
    explicit IniFolderLock(const std::string &file)
    {
        const std::string folder = filFolderPart(file);
        fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~IniFolderLock()
    {
        if (fd >= 0)
            close(fd);  // releases the lock
    }
    IniFolderLock(const IniFolderLock &) = delete;
    IniFolderLock &operator=(const IniFolderLock &) = delete;

private:
    int fd = -1;
};

}  // namespace

int IniFile::Commit()
{
    if (!dirty)
        return 0;
    // A settings file kept as a link (in a folder of one's own files, linked into place) is
    // written where the link leads, the link kept, when runtime/lnk.h's rule follows it.
    std::string target;
    std::string refused = lnkOutputRefused(path, &target);
    if (!refused.empty()) {
        // A file there that reading refuses (a FIFO, a folder) is said as reading says it.
        IniFile disk(iniMode, path);
        disk.dirty = 0;
        lastError = disk.refusal.empty() ? refused : disk.refusal;
        SayFailure();
        return -1;
    }
    IniFolderLock lock(target);
    // The file as it is now, another browser's changes and all; a file that is there but
    // is refused (unreadable, no regular file, too large, no text) is never replaced by
    // what this object alone knows.
    IniFile disk(iniMode, path);
    if (!disk.refusal.empty()) {
        disk.dirty = 0;
        lastError = disk.refusal;
        SayFailure();
        return -1;
    }
    for (const Change &c : changes) {
        if (c.deleted)
            disk.DeleteEntry(c.section, c.key);
        else
            disk.WriteString(c.section, c.key, c.value);
    }
    std::string text = disk.Text();
    disk.dirty = 0;  // only this object writes: the copy must not commit itself
    // Written beside the file and renamed over it, so that the old file stays whole until
    // the new one is; a new file only its owner reads, a file replaced keeps its mode and
    // group by the rule of every replacement (runtime/whole.h).
    WholeSet replacement;
    replacement.newMode = 0600;
    replacement.sync = true;
    if (wholeReplace(&replacement, target, text.data(), text.size()) != 0) {
        lastError = replacement.failure;
        SayFailure();
        return -1;
    }
    dirty = 0;
    changes.clear();
    lastError.clear();
    said.clear();
    return 0;
}

void IniFile::SayFailure()
{
    // Every commit after a failure tries again; the same failure is said once.
    if (lastError == said)
        return;
    said = lastError;
    fprintf(stderr, "varnlok_c: settings not saved: %s\n", strShown(lastError).c_str());
}

int IniFile::Reload()
{
    IniFile disk(iniMode, path);
    disk.dirty = 0;
    if (!disk.refusal.empty())
        return -1;
    // This object's own changes, not yet committed, stay on top of the file's values.
    disk.loading = true;
    for (const Change &c : changes) {
        if (c.deleted)
            disk.DeleteEntry(c.section, c.key);
        else
            disk.WriteString(c.section, c.key, c.value);
    }
    disk.loading = false;
    disk.dirty = 0;
    sections = std::move(disk.sections);
    sectionIndex = std::move(disk.sectionIndex);
    loaded = disk.loaded;
    cursorSection = -1;
    return 0;
}
