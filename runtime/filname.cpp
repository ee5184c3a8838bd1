// filname.cpp - path names: taken apart and composed again in the Unix, DOS or VMS style.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/fil.h"
#include "runtime/fil_internal.h"
#include "runtime/mem.h"

static int fil_style = FIL_STYLE_UNIX;

// A decomposed path. An empty component stands for a parent ("..", VMS "-"): real
// components are never empty.
struct fil_Path {
    bool absolute = false;
    bool hasHost = false;
    std::string host;
    bool hasDevice = false;
    std::string device;
    std::vector<std::string> components;
    std::string file;
};

void filNameStyleSet(int style)
{
    if (style == FIL_STYLE_UNIX || style == FIL_STYLE_DOS || style == FIL_STYLE_VMS)
        fil_style = style;
}

int filNameStyle(void)
{
    return fil_style;
}

char *filOut(const std::string &text, char **out, const char *tag)
{
    if (out && *out)
        return static_cast<char *>(std::memcpy(*out, text.c_str(), text.size() + 1));
    char *made = memStr(text.c_str(), tag);
    if (out)
        *out = made;
    return made;
}

// A '[' that opens an absolute VMS directory: "[a.b]" is absolute, "[.a]" and "[-.a]"
// are relative.
static bool fil_vms_absolute(const std::string &path)
{
    size_t open = path.find('[');
    return open != std::string::npos && open + 1 < path.size() && path[open + 1] != '.' &&
           path[open + 1] != '-';
}

bool filNameIsAbs(const char *path)
{
    if (!path || !*path)
        return false;
    if (fil_style == FIL_STYLE_UNIX)
        return path[0] == '/';
    if (path[0] == '/' || path[0] == '\\' || std::strchr(path, ':'))
        return true;
    return fil_style == FIL_STYLE_VMS && fil_vms_absolute(path);
}

// Adds a component; ".." (parent) removes the last real component, or is kept.
static void fil_push(fil_Path &p, const std::string &component)
{
    if (component.empty() && !p.components.empty() && !p.components.back().empty())
        p.components.pop_back();
    else
        p.components.push_back(component);
}

// Splits text at any of the separators; "." is dropped, parentWord is a parent.
static void fil_components(fil_Path &p, const std::string &text, const char *separators,
                           const char *parentWord)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        if (part == parentWord)
            fil_push(p, "");
        else if (!part.empty() && part != ".")
            fil_push(p, part);
        start = end + 1;
    }
}

static fil_Path fil_decompose(const char *path, bool fileFlag)
{
    fil_Path p;
    std::string rest = path ? path : "";
    if (fil_style == FIL_STYLE_UNIX) {
        p.absolute = !rest.empty() && rest[0] == '/';
        if (fileFlag) {
            size_t slash = rest.rfind('/');
            p.file = slash == std::string::npos ? rest : rest.substr(slash + 1);
            rest = slash == std::string::npos ? "" : rest.substr(0, slash);
        }
        fil_components(p, rest, "/", "..");
        return p;
    }

    // DOS and VMS read both their own forms.
    size_t colon = rest.find(':');
    p.absolute = (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) || fil_vms_absolute(rest) ||
                 (colon != std::string::npos && colon + 1 < rest.size() &&
                  (rest[colon + 1] == '\\' || rest[colon + 1] == '/'));
    if (rest.compare(0, 2, "\\\\") == 0) {
        size_t end = rest.find('\\', 2);
        if (end == std::string::npos)
            end = rest.size();
        p.hasHost = true;
        p.host = rest.substr(2, end - 2);
        rest = rest.substr(end);
    }
    colon = rest.find(':');
    if (colon != std::string::npos) {
        p.hasDevice = true;
        p.device = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
    }
    if (fileFlag) {
        // The file follows the last ']', else the last of '/' and '\\', whichever is later.
        size_t cut = rest.rfind(']');
        if (cut == std::string::npos)
            cut = rest.find_last_of("/\\");
        p.file = cut == std::string::npos ? rest : rest.substr(cut + 1);
        rest = cut == std::string::npos ? "" : rest.substr(0, cut + 1);
    }
    if (rest.find('[') != std::string::npos)
        fil_components(p, rest, "[].", "-");
    else
        fil_components(p, rest, "/\\", "..");
    return p;
}

static std::string fil_compose(const fil_Path &p)
{
    std::string out;
    const std::vector<std::string> &c = p.components;
    switch (fil_style) {
    case FIL_STYLE_DOS:
        if (p.hasHost)
            out += "\\\\" + p.host;
        if (p.hasDevice)
            out += p.device + ":";
        for (size_t i = 0; i < c.size(); i++) {
            if (i > 0 || p.absolute)
                out += '\\';
            out += c[i].empty() ? ".." : c[i];
        }
        if (!c.empty() || p.absolute)
            out += '\\';
        break;
    case FIL_STYLE_VMS:
        if (p.hasHost)
            out += p.host + "::";
        if (p.hasDevice)
            out += p.device + ":";
        if (!c.empty()) {
            out += '[';
            for (size_t i = 0; i < c.size(); i++) {
                // A relative directory opens with '.', unless it starts at the parent.
                if (i > 0 || (!p.absolute && !c[i].empty()))
                    out += '.';
                out += c[i].empty() ? "-" : c[i];
            }
            out += ']';
        }
        break;
    default:
        // Unix: no host; a device becomes the first component.
        if (p.hasDevice)
            out += "/" + p.device;
        for (size_t i = 0; i < c.size(); i++) {
            if (i > 0 || p.absolute || p.hasDevice)
                out += '/';
            out += c[i].empty() ? ".." : c[i];
        }
        if (!c.empty() || p.absolute || p.hasDevice)
            out += '/';
        break;
    }
    return out + p.file;
}

char *filNameStd(const char *path, int fileFlag, char **out)
{
    return filOut(fil_compose(fil_decompose(path, fileFlag != 0)), out, "filNameStd");
}

int filNameSplit(const char *path, char **directory, char **file)
{
    fil_Path p = fil_decompose(path, true);
    std::string name = p.file;
    p.file.clear();
    if (directory)
        filOut(fil_compose(p), directory, "filNameSplit");
    if (file)
        filOut(name, file, "filNameSplit");
    return 0;
}

// Where the file name of path starts in the current style: after the last separator.
// DOS keeps its own rule: only '\\' and ':' end a directory there.
static size_t fil_file_start(const std::string &path)
{
    size_t cut;
    switch (fil_style) {
    case FIL_STYLE_DOS:
        cut = path.rfind('\\');
        if (cut == std::string::npos)
            cut = path.rfind(':');
        break;
    case FIL_STYLE_VMS:
        cut = path.rfind(']');
        if (cut == std::string::npos)
            cut = path.rfind(':');
        break;
    default:
        cut = path.rfind('/');
        break;
    }
    return cut == std::string::npos ? 0 : cut + 1;
}

// directory and name joined with the current style's separator when one is needed.
static std::string fil_join(const std::string &directory, const std::string &name, bool dosColonEnds)
{
    if (directory.empty())
        return name;
    char last = directory.back();
    switch (fil_style) {
    case FIL_STYLE_DOS:
        if (last == '\\' || (dosColonEnds && last == ':'))
            return directory + name;
        return directory + '\\' + name;
    case FIL_STYLE_VMS:
        if (last == ']' || last == ':')
            return directory + name;
        // A plain directory path is written in the VMS form first.
        return fil_compose(fil_decompose(directory.c_str(), false)) + name;
    default:
        if (last == '/')
            return directory + name;
        return directory + '/' + name;
    }
}

char *filName(const char *directory, const char *path, const char *extension, char **out)
{
    std::string text = path ? path : "";
    size_t fileStart = fil_file_start(text);
    std::string fileName = text.substr(fileStart);
    // The extension starts at the file name's last '.'; "." and ".." have none.
    size_t dot = fileName.rfind('.');
    if (fileName == "." || fileName == "..")
        dot = std::string::npos;
    std::string oldExtension;
    if (dot != std::string::npos) {
        oldExtension = fileName.substr(dot);
        fileName.erase(dot);
    }
    std::string result;
    if (!directory)
        result = text.substr(0, fileStart) + fileName;
    else
        result = fil_join(directory, fileName, true);
    if (!extension)
        result += oldExtension;
    else if (*extension)
        result += std::string(".") + extension;
    return filOut(result, out, "filName");
}

const char *filNameLeaf(const char *path)
{
    static std::string leaf;
    std::string text = path ? path : "";
    leaf = text.substr(fil_file_start(text));
    return leaf.c_str();
}

char *filNameBase(const char *path, char **out)
{
    std::string text = path ? path : "";
    std::string base;
    size_t cut;
    switch (fil_style) {
    case FIL_STYLE_DOS:
        cut = text.rfind('\\');
        if (cut != std::string::npos) {
            // A root directory keeps its separator: "\\a.c" gives "\\", "C:\\a.c" "C:\\".
            bool root = cut == 0 || (cut > 0 && text[cut - 1] == ':' && text.find(':') == cut - 1);
            base = text.substr(0, root ? cut + 1 : cut);
        } else if ((cut = text.find(':')) != std::string::npos) {
            base = text.substr(0, cut + 1);
        }
        break;
    case FIL_STYLE_VMS:
        cut = text.rfind(']');
        if (cut == std::string::npos)
            cut = text.find(':');
        if (cut != std::string::npos)
            base = text.substr(0, cut + 1);
        break;
    default:
        cut = text.rfind('/');
        if (cut != std::string::npos)
            base = text.substr(0, cut == 0 ? 1 : cut);
        break;
    }
    return filOut(base, out, "filNameBase");
}

char *filNameDir(const char *directory, const char *name, char **out)
{
    return filOut(fil_join(directory ? directory : "", name ? name : "", false), out, "filNameDir");
}
