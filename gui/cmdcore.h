// cmdcore.h - what the browser's command server decides about each poke, free of the
// toolkit: the busy rule, the six items, the values a conversation keeps, the editor
// selection's words.
//
// A conversation keeps its project, file, class and action until "clear" (or its end).
// cmdPoke copies the data (at most CHAN_MAX_DATA bytes, cut at the first NUL) before
// anything reads it, and returns true when the poke was accepted: false when another poke
// is being handled (busy set), when the host is busy (a run in progress, still loading),
// or when the data are too long. Unknown items are accepted and ignored. Items compare
// without regard to case.
#ifndef VLK_GUI_CMDCORE_H
#define VLK_GUI_CMDCORE_H

#include <cstddef>
#include <string>

struct CommandValues {
    bool hasProject = false, hasFile = false, hasClass = false, hasAction = false;
    std::string project, file, cls, action;
};

// "name [file [line [column]]]" as the client sends it.
struct EditorSelection {
    std::string name, file;
    bool hasFile = false, hasLine = false, hasColumn = false;
    long line = 0, column = 0;
};
EditorSelection cmdParseSelection(const std::string &text);

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // A reason to refuse every poke now (empty: none), shown as the status text.
    virtual std::string busyReason() = 0;
    virtual void syncToEditorSelection(const EditorSelection &selection) = 0;
    virtual void clientAction(const CommandValues &values) = 0;
};

bool cmdPoke(CommandValues &values, CommandHost &host, int &busy, const std::string &item,
             const void *data, size_t size);

// The project text as stored: ".vdc" appended when the text does not contain it.
std::string cmdProjectName(const std::string &text);

#endif
