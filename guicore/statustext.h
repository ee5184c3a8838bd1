// statustext.h - what the status panel says and where its parts lie, without the toolkit.
//
// The panel runs along the bottom of the main frame, 34 pixels high: the message on the
// left, the database light and the report light (32 x 32 each) on the right.
#ifndef VLK_GUI_STATUSTEXT_H
#define VLK_GUI_STATUSTEXT_H

#include <cstddef>
#include <ctime>
#include <string>

#define STATUS_RIGHT_CLICK "Right Click Over an Entity for More Options"
#define STATUS_NO_PARSED "Database does not yet contain any parsed information"

enum { STATUS_PANEL_HEIGHT = 34,
       STATUS_LIGHT_SIZE = 32 };

// The database light's text: up to date (with the database time in ctime's form, closing
// newline included), never built (time negative), source files changed, or project newer.
std::string statusDatabaseText(int databaseUpToDate, time_t databaseTime, size_t modifiedFiles);
// The report light's text.
std::string statusReportText(int reportsUpToDate, time_t databaseTime);
// The main frame's message after a change of project or database.
std::string statusMenuText(bool databaseOpen, long loadedEntities);

enum StatusRegion { STATUS_ELSEWHERE,
                    STATUS_DATABASE_LIGHT,
                    STATUS_REPORT_LIGHT };
// The part of the panel under x for a panel of client width w (the lights' hit zones).
StatusRegion statusPanelRegion(int x, int w);

struct StatusRect {
    int x, y, width, height;
};
struct StatusLayout {
    StatusRect panel, message, databaseLight, reportLight;
};
// Layout for the main frame's client size and the message's text height.
StatusLayout statusLayout(int clientWidth, int clientHeight, int textHeight);

#endif
