// srcpopup.h - the contents of the source views' three popups (entity, plain, file) as
// data, and the user tools they list, without the toolkit.
//
// Ids: 1000 + view number for views, 8000 "View Source File", 8003 Doroz Evur, 8020
// "Browse Class", 8021 "Browse Parent Class", 3000 + n user tool n, 3000 "Copy". A view is
// enabled when the browsing services say the database can answer it (viewEnabled). Labels
// have their "&" doubled. A tool number without a label in TOOL_MENU gets no item.
#ifndef VLK_GUI_SRCPOPUP_H
#define VLK_GUI_SRCPOPUP_H

#include <string>
#include <vector>

class IniFile;

// The ids of the entity popups of every window: view n is POPUP_VIEW_BASE + n, user tool N
// is POPUP_TOOL_BASE + N (the source view's Copy takes the base itself).
enum {
    POPUP_COPY = 3000,
    POPUP_TOOL_BASE = POPUP_COPY,
    POPUP_VIEW_BASE = 1000,
    POPUP_VIEW_FIRST = 1001,
    POPUP_VIEW_LAST = 1999,
    POPUP_VIEW_SOURCE = 8000,
    POPUP_GREP = 8003,
    POPUP_BROWSE_CLASS = 8020,
    POPUP_BROWSE_PARENT = 8021
};

enum SourcePopupKind { SOURCE_POPUP_ENTITY,
                       SOURCE_POPUP_PLAIN,
                       SOURCE_POPUP_FILE };

struct PopupItem {
    int id = -1;  // -1 for a separator
    std::string label;
    bool enabled = true;
};

struct PopupTool {
    int number = 0;
    std::string label;
    bool hasParameter = false;
    std::string parameter;
    std::string command;
};

// The tools listed in popups: POPUP_TOOL_MENU "1", "2", ... give tool numbers, TOOL_MENU
// their labels, TOOL_COMMAND and TOOL_PARAMETER their command and template.
std::vector<PopupTool> srcPopupTools(const IniFile &settings);

struct PopupInput {
    SourcePopupKind kind = SOURCE_POPUP_PLAIN;
    // The entity (entity and file popups).
    std::vector<std::pair<std::string, int>> views;  // text, view number
    std::vector<bool> viewEnabled;
    bool isClass = false, browsableClass = false, isMember = false, hasParentClass = false;
    bool hasFile = false;
    // The clicked word (entity and plain popups).
    bool hasWord = false;
    std::string word;
    bool tokenSelected = false;
    std::string selectionText;
    std::vector<PopupTool> tools;
};

// The items in order; word receives the word the Doroz Evur and Copy items act on (cleared
// when the plain popup drops it).
std::vector<PopupItem> srcPopupPlan(const PopupInput &in, bool *keepsWord = nullptr);

#endif
