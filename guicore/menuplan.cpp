// menuplan.cpp - the state a main menu command's enabling follows.
#include "guicore/menuplan.h"

#include "guicore/winhelp.h"

// ProjectIdle and Classes each need two fields at once; for example, an open database with
// classCount 0 leaves Classes unmet, so class commands stay disabled.
bool menuNeedMet(MenuNeed need, const MenuState &s)
{
    switch (need) {
    case MenuNeed::Nothing:
        return true;
    case MenuNeed::Project:
        return s.projectOpen;
    case MenuNeed::ProjectIdle:
        return s.projectOpen && !s.analyzing;
    case MenuNeed::Database:
        return s.databaseOpen;
    case MenuNeed::Classes:
        return s.databaseOpen && s.classCount > 0;
    case MenuNeed::TextReport:
        return s.textReportExists;
    case MenuNeed::HtmlReport:
        return s.htmlReportExists;
    case MenuNeed::Filter:
        return s.filterActive;
    }
    // Reached only for a value outside the named enumerators, which leaves its item disabled.
    return false;
}

std::string menuRecentLabel(const std::string &path) { return EscapeMenuAmpersands(path); }
