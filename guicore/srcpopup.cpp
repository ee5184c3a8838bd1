// srcpopup.cpp - the items of the source views' popups and the user tool list.
#include "guicore/srcpopup.h"

#include "guicore/inifile.h"
#include "guicore/winhelp.h"

// Labels are read from TOOL_MENU "1", "2", ... up to the first missing key, so a gap ends the
// label list.
std::vector<PopupTool> srcPopupTools(const IniFile &settings)
{
    std::vector<std::string> labels;
    for (int k = 1;; k++) {
        std::string label;
        if (!settings.ReadString("TOOL_MENU", std::to_string(k), label))
            break;
        labels.push_back(label);
    }
    std::vector<PopupTool> tools;
    for (int k = 1;; k++) {
        int n = 0;
        if (!settings.ReadInt("POPUP_TOOL_MENU", std::to_string(k), n))
            break;
        // A tool number with no label is skipped, not an end: with two labels, a POPUP_TOOL_MENU
        // value of 5 gives no item and the keys after it are still read.
        if (n < 1 || n > (int)labels.size())
            continue;
        PopupTool t;
        t.number = n;
        t.label = labels[size_t(n) - 1];
        // hasParameter only tells whether TOOL_PARAMETER has the key; a missing TOOL_COMMAND
        // leaves the command empty.
        t.hasParameter = settings.ReadString("TOOL_PARAMETER", std::to_string(n), t.parameter) != 0;
        settings.ReadString("TOOL_COMMAND", std::to_string(n), t.command);
        tools.push_back(t);
    }
    return tools;
}

namespace {

void popup_separator(std::vector<PopupItem> &items) { items.push_back({-1, "", false}); }

void popup_views(const PopupInput &in, std::vector<PopupItem> &items)
{
    for (size_t i = 0; i < in.views.size(); i++)
        items.push_back({1000 + in.views[i].second, EscapeMenuAmpersands(in.views[i].first),
                         i >= in.viewEnabled.size() || in.viewEnabled[i]});
    if (!in.views.empty())
        popup_separator(items);
    if (in.isClass) {
        items.push_back({POPUP_BROWSE_CLASS, "Browse Class", in.browsableClass});
        popup_separator(items);
    }
    if (in.isMember) {
        items.push_back({POPUP_BROWSE_PARENT, "Browse Parent Class",
                         in.hasParentClass});
        popup_separator(items);
    }
    items.push_back({POPUP_VIEW_SOURCE, "View Source File", in.hasFile});
}

void popup_tools(const PopupInput &in, std::vector<PopupItem> &items)
{
    for (const PopupTool &t : in.tools) {
        bool enabled = true;
        if (t.hasParameter) {
            bool needsClick = t.parameter.find("$C") != std::string::npos ||
                              t.parameter.find("$c") != std::string::npos;
            bool needsDecl = t.parameter.find("$D") != std::string::npos ||
                             t.parameter.find("$d") != std::string::npos;
            // Parameters with $C or $c need a clicked word, so the file popup disables them; $D or
            // $d need a declaration, so the plain popup and an entity without a file disable them.
            if (in.kind == SOURCE_POPUP_FILE && needsClick)
                enabled = false;
            if (needsDecl)
                enabled = enabled && in.kind != SOURCE_POPUP_PLAIN && in.hasFile;
        }
        // Tool n gets id 3000 + n, so tool 1 is 3001 and Copy keeps 3000.
        items.push_back({POPUP_COPY + t.number, EscapeMenuAmpersands(t.label), enabled});
    }
}

std::string popup_grepLabel(const std::string &word)
{
    return EscapeMenuAmpersands("Doroz Evur for \"" + word + "\"");
}

}  // namespace

std::vector<PopupItem> srcPopupPlan(const PopupInput &in, bool *keepsWord)
{
    std::vector<PopupItem> items;
    bool word = in.hasWord;
    switch (in.kind) {
    case SOURCE_POPUP_ENTITY:
        popup_views(in, items);
        items.push_back({POPUP_GREP, word ? popup_grepLabel(in.word) : "Doroz Evur search", true});
        popup_tools(in, items);
        popup_separator(items);
        items.push_back({POPUP_COPY, "Copy", true});
        break;
    case SOURCE_POPUP_PLAIN:
        if (in.tokenSelected) {
            const std::string &s = in.selectionText;
            if (s.find('\n') == std::string::npos && s.find('\r') == std::string::npos) {
                // A selection of 31 bytes or more shows its first 27 plus "...": a 40-byte
                // selection is labelled with 30 characters; a selection with a line break gets no
                // search item.
                std::string shown = s.size() >= 31 ? s.substr(0, 27) + "..." : s;
                items.push_back({POPUP_GREP, popup_grepLabel(shown), true});
            }
        } else if (!word || in.word.empty() || in.word[0] == ' ') {
            word = false;
            items.push_back({POPUP_GREP, "Doroz Evur search", true});
        } else {
            items.push_back({POPUP_GREP, popup_grepLabel(in.word), true});
        }
        popup_tools(in, items);
        // Copy is listed only when the word is kept, since it acts on that word.
        if (word) {
            popup_separator(items);
            items.push_back({POPUP_COPY, "Copy", true});
        }
        break;
    case SOURCE_POPUP_FILE:
        popup_views(in, items);
        popup_tools(in, items);
        // The file popup never keeps a word, whatever hasWord says.
        word = false;
        break;
    }
    if (keepsWord)
        *keepsWord = word;
    return items;
}
