// openplan.h - what the main frame decides when it opens, replaces or closes a project or a
// database: the question asked first, the names tried, the recent list's spelling of a path.
#ifndef VLK_GUI_OPENPLAN_H
#define VLK_GUI_OPENPLAN_H

#include <string>

// The ways of opening: menu command ids, and a dropped file.
enum { OPEN_BY_DROP = -1 };

struct OpenQuestion {
    bool ask = false;
    const char *message = "";
    const char *caption = "";
};

// The OK/Cancel question asked before command (101, 102, 103, 105, 303, 801-808 or
// OPEN_BY_DROP) replaces what is open; ask is false when nothing needs asking.
OpenQuestion openQuestion(int command, bool projectOpen, bool databaseOpen);

// The project file tried for a name: ".vdc" appended unless the name holds ".vdc".
std::string openProjectName(const std::string &path);
// The database tried for a name: ".vdb" appended unless the name holds ".vdb".
std::string openDatabaseName(const std::string &path);
// The recent list's spelling of a path: made absolute and weakly canonical, so one file has
// one entry whichever way it was named. An empty path stays empty.
std::string openRecentPath(const std::string &path);

// Where the main views go on a usable screen of sw x sh: the invocation drawing along the
// lower half, the declaration drawing (only on screens 1200 wide or more, and only when that
// view applies) in the upper right quarter, the File Browser beside the main frame, and the
// main frame 350 wide in the upper left. Integer divisions.
struct OpenRect {
    int x, y, width, height;
};
struct MainViewsLayout {
    bool declarationRoom;  // the screen is wide enough for the declaration drawing
    OpenRect invocation, declaration, fileBrowser, mainFrame;
};
MainViewsLayout openMainViewsLayout(int sw, int sh, bool declarationOpened);

// The example database of the Help menu: "fastgrep.vdb" of the sample "fastgrep".
constexpr const char *OPEN_SAMPLE_PROJECT = "fastgrep";
constexpr const char *OPEN_SAMPLE_FILE = "fastgrep.vdb";
constexpr const char *OPEN_SAMPLE_PROGRAM = "varnlok_c";

#endif
