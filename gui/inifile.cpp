// inifile.cpp - the settings file: reading both text forms, typed values, safe writing.
#include "gui/inifile.h"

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
#include <fstream>

namespace {

// Only space and tab count as blanks when splitting entries and spotting comment lines; other
// whitespace stays part of the text.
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
    // getline sets eof only when it reached the end before a "\n", so a last line without a line
    // end reports ended false.
    ended = !in.eof();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Splits "key = value"; false when the line is no entry.
bool ini_splitAssignment(const std::string &line, std::string &key, std::string &value)
{
    // The split is at the first '=', so a value may hold more: "a = b=c" gives key "a" and value
    // "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    size_t end = eq;
    // Trailing blanks of the key are trimmed but leading ones are not; LoadIni treats a line
    // starting with a blank as a comment before it gets here.
    while (end > 0 && ini_isBlank(line[end - 1]))
        end--;
    size_t v = eq + 1;
    // For "width = 80", end stops at 5 and v moves from 7 to 8, giving key "width" and value "80".
    if (v < line.size() && ini_isBlank(line[v]))
        while (v < line.size() && ini_isBlank(line[v]))
            v++;
    // An entry with nothing but blanks after '=' is no entry, so "key =" is dropped on load;
    // trailing blanks of a value are kept.
    if (v >= line.size())
        return false;
    key = line.substr(0, end);
    value = line.substr(v);
    return true;
}

const char *ini_skipToNumber(const char *p)
{
    // from_chars takes neither leading whitespace nor a '+', so both are skipped here: " +12"
    // reads as 12, while "+-5" keeps its '+' and then fails to parse.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    if (*p == '+' && p[1] != '-')
        p++;
    return p;
}

int ini_mkdir(const std::string &dir)
{
    // An existing path counts as success, so levels that are already there pass.
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST)
        return 0;
    return -1;
}

}  // namespace

bool iniIsComment(const std::string &key)
{
    // LoadIni stores a comment or blank line with the whole line as its key, so the first
    // character tells it apart, "\n" marking a blank line; an empty key is no comment.
    return !key.empty() && (key[0] == ';' || key[0] == ' ' || key[0] == '\t' || key[0] == '\n' ||
                            key[0] == '\r' || key[0] == '#');
}

long iniToLong(const std::string &text)
{
    const char *p = ini_skipToNumber(text.c_str());
    long value = 0;
    // Text after the digits is ignored ("12px" gives 12); text with no leading digits gives 0.
    auto [end, ec] = std::from_chars(p, p + strlen(p), value, 10);
    (void)end;
    // Out of range saturates by sign: a twenty-digit number gives LONG_MAX, the same with '-'
    // gives LONG_MIN.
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
    // The same saturation for doubles: "1e999" gives HUGE_VAL.
    if (ec == std::errc::result_out_of_range)
        return *p == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc())
        return 0;
    return value;
}

std::string iniFormatFixed(double value, int decimals)
{
    char buffer[400];
    // For example 2.5 with 3 decimals gives "2.500"; a result longer than the buffer falls back to
    // "0".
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
    // XDG_CONFIG_HOME counts only when absolute; otherwise HOME/.config, then the password entry's
    // home, then /tmp.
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
    // Trailing slashes go but a lone "/" stays, so "/home/u/" and "/home/u" give the same folder.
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
    // The path is returned even when it could not be made; reading then finds no file and Commit
    // fails.
    return dir;
}

IniFile::IniFile(const std::string &name, const std::string &directory, int mode)
    : iniMode(mode)
{
    std::string base = name;
    std::string extension = ".ini";
    // The name splits at its first dot: "grep.cfg" gives "grep" and ".cfg", "a.b.ini" gives "a"
    // and ".b.ini", no dot gives ".ini".
    size_t dot = name.find('.');
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
    // Resource mode drops the extension and prefixes a dot: "grep.cfg" in "/d" becomes "/d/.grep".
    if (iniMode)
        path = directory.empty() ? base + extension : directory + "/" + base + extension;
    else
        path = directory.empty() ? "." + base : directory + "/." + base;
    // While loading, Record lists nothing as a change; WriteString still sets dirty, hence the
    // reset, so a freshly read file is not written back by the destructor.
    loading = true;
    loaded = iniMode ? LoadIni() : LoadResource();
    loading = false;
    dirty = 0;
}

// The path is used as given; Commit opens the file on disk this way.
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
    // The latest change goes to the end, so Commit replays changes in the order of their last
    // writes.
    changes.push_back(Change{section, key, value, deleted});
}

IniFile::~IniFile()
{
    // A failing commit here is reported only on stderr and in lastError.
    if (dirty)
        Commit();
}

std::string IniFile::StoredName(const std::string &section) const
{
    // Ini mode wraps a bare name, "grep" becoming "[grep]"; a name already starting with '[' is
    // kept, so the stored names in changes pass through WriteString again in Commit unchanged.
    if (iniMode && (section.empty() || section[0] != '['))
        return "[" + section + "]";
    return section;
}

const IniFile::Section *IniFile::Find(const std::string &section) const
{
    std::string stored = StoredName(section);
    for (const Section &s : sections)
        if (s.name == stored)
            return &s;
    return nullptr;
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
    for (const IniEntry &e : s->entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

int IniFile::LoadIni()
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    std::string line;
    std::string section;
    bool valid = false;
    bool ended;
    while (ini_readLine(in, line, ended)) {
        if (!line.empty() && line[0] == '[') {
            section = line;
            // After a header without ']', lines are skipped until the next valid header; lines
            // before any header are skipped too.
            valid = line.find(']') != std::string::npos;
            continue;
        }
        if (!valid)
            continue;
        // Blank, ';' and indented lines become entries keyed by the whole line, with its "\n" when
        // it had one, and an empty value, so Text writes them back in place.
        if (line.empty() || line[0] == ';' || ini_isBlank(line[0])) {
            WriteString(section, ended ? line + "\n" : line, "");
            continue;
        }
        std::string key, value;
        // A repeated key overwrites the earlier value at its first position; a line like "#x = 1"
        // becomes an ordinary entry with key "#x".
        if (ini_splitAssignment(line, key, value))
            WriteString(section, key, value);
    }
    return 1;
}

int IniFile::LoadResource()
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    std::string line;
    bool ended;
    while (ini_readLine(in, line, ended)) {
        // "grep.fullPath: 1" gives section "grep", key "fullPath" and value "1"; "a.b.c: v" gives
        // section "a", key "b.c". Unlike the ini form, an empty value is kept.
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

void IniFile::WriteString(const std::string &section, const std::string &key,
                          const std::string &text)
{
    Section *s = Find(section);
    if (!s) {
        // A new section goes to the end, which is the order Text writes.
        sections.push_back(Section{StoredName(section), {}});
        s = &sections.back();
    }
    for (IniEntry &e : s->entries)
        if (e.key == key) {
            // Writing the same value again records nothing and leaves dirty as it was.
            if (e.value == text)
                return;
            e.value = text;
            Record(s->name, key, text, false);
            return;
        }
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
    // Three decimals: 0.1f is stored as "0.100".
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

int IniFile::ReadInt(const std::string &section, const std::string &key, int &value) const
{
    // ReadLong writes v only when the key exists, so a missing key leaves the caller's value
    // untouched.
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
    value = iniToLong(text);
    return 1;
}

int IniFile::ReadFloat(const std::string &section, const std::string &key, float &value) const
{
    // The text starts as the current value with three decimals, so a missing key still rounds the
    // value: 0.12345f comes back as 0.123f.
    std::string text = iniFormatFixed(value, 3);
    int found = ReadString(section, key, text);
    value = (float)iniToDouble(text);
    return found;
}

void IniFile::DeleteEntry(const std::string &section, const std::string &key)
{
    Section *s = Find(section);
    if (!s)
        return;
    for (size_t i = 0; i < s->entries.size(); i++)
        if (s->entries[i].key == key) {
            s->entries.erase(s->entries.begin() + (long)i);
            Record(s->name, key, "", true);
            // Removing an entry shifts later indexes, so a running FirstEntry/NextEntry walk ends
            // here instead of skipping an entry.
            cursorSection = -1;
            return;
        }
}

int IniFile::CountEntries(const std::string &section) const
{
    const Section *s = Find(section);
    // -1 tells a missing section from one holding only comments, which counts 0.
    if (!s)
        return -1;
    int n = 0;
    for (const IniEntry &e : s->entries)
        if (!iniIsComment(e.key))
            n++;
    return n;
}

const IniEntry *IniFile::FirstEntry(const std::string &section)
{
    const Section *s = Find(section);
    // The cursor keeps indexes rather than pointers, so a section added during a walk does not
    // leave it dangling.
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
        if (!iniIsComment(e.key))
            return &e;
    }
    return nullptr;
}

std::string IniFile::Text() const
{
    std::string text;
    for (const Section &s : sections) {
        if (iniMode) {
            text += s.name + "\n";
            for (const IniEntry &e : s.entries) {
                // Comment entries are written raw; all others as "key = value".
                if (iniIsComment(e.key) && e.value.empty()) {
                    text += e.key;
                    // A comment read from a last line without line end would glue the next
                    // section header onto it.
                    if (e.key.empty() || e.key.back() != '\n')
                        text += "\n";
                } else {
                    text += e.key + " = " + e.value + "\n";
                }
            }
        } else {
            // Each entry carries its section's name, so a section without entries writes nothing.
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
        size_t slash = file.rfind('/');
        // "/x" locks "/", a bare "x" the current folder.
        std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    // Returns 0 with nothing to write or after writing, -1 when the file was not replaced.
    if (!dirty)
        return 0;
    IniFolderLock lock(path);
    // The file as it is now, another browser's changes and all; a file that is there but
    // cannot be read is never replaced by what this object alone knows.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) != 0) {
        lastError = "cannot read " + path + ": " + strerror(errno);
        fprintf(stderr, "varnlok_c: settings not saved: %s\n", lastError.c_str());
        return -1;
    }
    // This object's changes are replayed in order on a fresh read of the file, so keys others
    // wrote since loading survive; a file missing now gets only the changed keys.
    IniFile disk(iniMode, path);
    for (const Change &c : changes) {
        if (c.deleted)
            disk.DeleteEntry(c.section, c.key);
        else
            disk.WriteString(c.section, c.key, c.value);
    }
    std::string text = disk.Text();
    disk.dirty = 0;  // only this object writes: the copy must not commit itself
    // The temporary file sits beside the target so that rename replaces it in one step on the same
    // filesystem; mkstemp fills in the XXXXXX of the writable copy.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    const char *failure = nullptr;
    int err = 0;
    if (fd < 0) {
        failure = "cannot create a temporary file";
        err = errno;
    } else {
        if (fchmod(fd, 0600) != 0) {
            failure = "cannot set the file mode";
            err = errno;
        }
        size_t done = 0;
        // Partial writes continue from done and EINTR retries; a write of zero bytes counts as
        // ENOSPC.
        while (!failure && done < text.size()) {
            ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure = "cannot write";
                err = n < 0 ? errno : ENOSPC;
            } else {
                done += (size_t)n;
            }
        }
        // The data is flushed before the rename, so the settings name never points at a file whose
        // contents are still unwritten.
        if (!failure && fsync(fd) != 0) {
            failure = "cannot flush";
            err = errno;
        }
        if (close(fd) != 0 && !failure) {
            failure = "cannot close";
            err = errno;
        }
        if (!failure && rename(name.data(), path.c_str()) != 0) {
            failure = "cannot replace";
            err = errno;
        }
        // On failure the temporary file is removed and the settings file stays as it was; dirty
        // and changes are kept, so a later Commit or the destructor tries again.
        if (failure)
            unlink(name.data());
    }
    if (failure) {
        lastError = std::string(failure) + " " + path + ": " + strerror(err);
        fprintf(stderr, "varnlok_c: settings not saved: %s\n", lastError.c_str());
        return -1;
    }
    dirty = 0;
    changes.clear();
    lastError.clear();
    return 0;
}
