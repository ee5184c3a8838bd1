// maincmds.h - the main frame's commands, one row each: its id, the menu and label of its
// item, when it is enabled, how a run in progress treats it, and what it runs. The menu
// bar, the enabling of every item, the command server's menu requests and
// MainFrame::RunCommand all read these rows, so a new command is one row (maincmds.cpp)
// plus its id (menuplan.h) and its own code.
//
// The rows are in menu-bar order: a menu holds the rows that name it, in their order; a
// submenu row (MENU_SUBMENU) names by its label the menu its items name. A row without a
// menu has no item (a client's command, the recent files, the Windows menu's windows); a
// row with a last id stands for every id from its own to that one.
#ifndef VLK_GUI_MAINCMDS_H
#define VLK_GUI_MAINCMDS_H

#include <string>
#include <vector>

#include "guicore/menuplan.h"

class MainFrame;

enum MenuCommandFlags : unsigned {
    CMDROW_SEPARATOR = 1,  // a separator (with the row's id when it has one)
    CMDROW_SUBMENU = 2,    // the item opens the submenu titled by its label
    // Refused with the run guard's text while a run is in progress: it would open, close
    // or replace what is open, or start a run.
    CMDROW_NOT_IN_RUN = 4,
    // Carried out, while a project is open, even when its file is gone since the item was
    // offered, to say so.
    CMDROW_SAYS_MISSING = 8
};

struct MenuCommand {
    int id;            // -1 for a separator without id
    const char *menu;  // the title of the menu holding its item; "" for none
    const char *label;
    MenuNeed need;
    unsigned flags;
    void (*run)(MainFrame &frame, int id);  // null for a separator or submenu
    const char *help = "";
    int last = 0;  // the last id of the range the row stands for; 0: its id alone
};

// Every command, in menu-bar order.
const std::vector<MenuCommand> &mainCommands();
// The row of an id (a range's row for an id in it); null when the id names no command.
const MenuCommand *mainCommand(int id);

// The menus in menu bar order ("&File" ... "&Help"), without the recent-file entries (the
// main frame inserts them before the separator 999) and the Windows menu's window entries.
std::vector<MenuPlan> menuBarPlan();
// The Options menu's "&View" submenu, its column items saying what they would do.
MenuPlan menuViewPlan(const MenuColumns &columns);
// Whether the id names a command of the main frame.
bool menuCommandKnown(int id);
// Whether the item is enabled in that state (never for an unknown id).
bool menuItemEnabled(int id, const MenuState &state);

#endif
