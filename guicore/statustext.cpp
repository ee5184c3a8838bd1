// statustext.cpp - status panel texts, hit zones and layout.
#include "guicore/statustext.h"

// Up to date wins over everything else. Otherwise a negative time means never built, checked
// before the count of changed files. The 64-byte buffer is larger than ctime_r's 26-byte text; a
// null result leaves only the newline after the label.
std::string statusDatabaseText(int databaseUpToDate, time_t databaseTime, size_t modifiedFiles)
{
    if (databaseUpToDate) {
        char buffer[64];
        time_t t = databaseTime;
        const char *text = ctime_r(&t, buffer);
        return std::string("Database Last Updated: ") + (text ? text : "\n");
    }
    if (databaseTime < 0)
        return "Project Database has not been built";
    if (modifiedFiles > 0)
        return "Project Not up to Date, " + std::to_string(modifiedFiles) +
               " Source Files have been changed";
    return "Project is newer than database";
}

std::string statusReportText(int reportsUpToDate, time_t databaseTime)
{
    if (reportsUpToDate)
        return "Selected Reports are up to date";
    if (databaseTime < 0)
        return "Project Database has not been built";
    return "Not all Selected Reports are up to date";
}

std::string statusMenuText(bool databaseOpen, long loadedEntities)
{
    if (!databaseOpen)
        return "";
    // A closed database gives an empty message.
    return loadedEntities == 0 ? STATUS_NO_PARSED : STATUS_RIGHT_CLICK;
}

StatusRegion statusPanelRegion(int x, int w)
{
    // Both bounds are open. For w = 800 the database zone is x 733..764 and the report zone
    // 767..798; x 765, 766 and 799 fall between them.
    if (w - 68 < x && x < w - 35)
        return STATUS_DATABASE_LIGHT;
    if (w - 34 < x && x < w - 1)
        return STATUS_REPORT_LIGHT;
    return STATUS_ELSEWHERE;
}

StatusLayout statusLayout(int clientWidth, int clientHeight, int textHeight)
{
    StatusLayout l;
    l.panel = {0, clientHeight - STATUS_PANEL_HEIGHT, clientWidth, STATUS_PANEL_HEIGHT};
    // The message leaves 85 pixels for the lights, clamped at zero. For clientWidth 800: message
    // width 715, database light at x 734, report light at x 766.
    l.message = {5, 5, clientWidth - 85 > 0 ? clientWidth - 85 : 0, textHeight};
    l.databaseLight = {clientWidth - 66, 0, STATUS_LIGHT_SIZE, STATUS_LIGHT_SIZE};
    l.reportLight = {clientWidth - 34, 0, STATUS_LIGHT_SIZE, STATUS_LIGHT_SIZE};
    return l;
}
